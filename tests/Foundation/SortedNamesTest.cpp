/*
 * Checks that SortedNames hands names back in the order std::sort gives them. Each case generates
 * names, removes duplicates, sorts a reference copy, adds a shuffled copy to SortedNames and
 * compares the two. The name generators and the shuffle share one random engine, so the order of
 * the cases affects the data.
 */
#include "Foundation/SortedNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes the names by value, so the caller can move them in, and copies each view into a string
// that outlives them.
std::vector<std::string> sortedBy(SortedNames names) {
  std::vector<std::string> out;
  names.forEach([&](std::string_view name) { out.emplace_back(name); });
  return out;
}

// Sets large enough for the radix passes, with the prefixes that make them go deeper.
TEST(SortedNames, OrdersAsStdStringDoes) {
  // The fixed seed makes a failing set come back on the next run.
  std::mt19937 random(7);
  auto byte = [&](int low, int high) {
    return static_cast<char>(std::uniform_int_distribution<int>(low, high)(random));
  };
  struct Case {
    const char* what;
    std::function<std::string(int)> name;
    int count;
  };
  const std::string shared30(30, 's');
  const Case cases[] = {
      {"short, any byte", [&](int) { return std::string(1 + random() % 12, '\0') + byte(1, 255); },
       3000},
      {"themes people name",
       [&](int i) {
         static const char* const words[] = {"Autumn Beach ", "Spring Lake ", "Misty "};
         return words[i % 3] + std::to_string(i * 7919 % 100000);
       },
       5000},
      {"ends at a chunk's edge, or just past it",
       [&](int i) {
         std::string base = "abcdefgh" + std::string(1 + i % 3, 'x');
         return base.substr(0, 8 + i % 4) + (i % 5 == 0 ? "" : std::string(1, byte(1, 255)));
       },
       400},
      {"thirty shared bytes", [&](int i) { return shared30 + std::to_string(i); }, 2000},
      {"a few", [&](int i) { return std::string(1, static_cast<char>('z' - i)); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> expected;
    for (int i = 0; i < c.count; ++i) {
      std::string name = c.name(i);
      std::replace(name.begin(), name.end(), '\0', 'n'); // a name holds no NUL
      expected.push_back(name);
    }
    // std::string compares bytes as unsigned, so a byte such as 0xE9 sorts after 'z'.
    std::sort(expected.begin(), expected.end());
    // Generators can repeat a name; with duplicates gone, size() must equal the number of names
    // added.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::vector<std::string> shuffled = expected;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    SortedNames names;
    for (const std::string& name : shuffled) {
      names.add(name);
    }
    EXPECT_EQ(names.size(), expected.size());
    // The move comes last because names must not be used after it.
    EXPECT_EQ(sortedBy(std::move(names)), expected);
  }
}

} // namespace
