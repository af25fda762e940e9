/*
 * Checks that quoting keeps quotes, backslashes, newlines and tabs from breaking up a script line,
 * and that a built line is the bare command, its quoted arguments and one newline.
 */
#include "EventScriptWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(EventScriptWriter, QuotesWhatWouldEndTheStringOrTheLine) {
  // The two characters \n in an input get their backslash doubled, whereas a real newline becomes
  // \n.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Mail", R"("Mail")"},
      {"", R"("")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(back\slash\n)", R"("back\\slash\\n")"},
      {"two\nlines\tand tab", R"("two\nlines\tand tab")"},
      {"# not a comment", R"("# not a comment")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(EventScriptWriter::quote(text), quoted);
  }
}

TEST(EventScriptWriter, LineEndsInNewline) {
  EXPECT_EQ(EventScriptWriter::line("dump"), "dump\n");
  EXPECT_EQ(EventScriptWriter::line("banner", {"T", "a b"}), "banner \"T\" \"a b\"\n");
}

} // namespace
