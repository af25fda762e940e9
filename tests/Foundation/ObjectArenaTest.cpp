#include "Foundation/ObjectArena.h"
#include "Foundation/NSString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its destruction.
class Recorded : public NSObject {
public:
  Recorded(std::vector<int>* destroyed, int number) : destroyed_(destroyed), number_(number) {}
  ~Recorded() override { destroyed_->push_back(number_); }
  int number() const { return number_; }

  char payload[200] = {}; // so that objects fill blocks

private:
  std::vector<int>* destroyed_;
  int number_;
};

} // namespace

// Objects outlive the arena's own references and go, newest first, with the last reference to
// any of them, across the arena's own room and the blocks after it.
TEST(ObjectArena, ObjectsLiveAsLongAsAnyReference) {
  for (int count : {1, 3, 4, 40, 2000}) {
    std::vector<int> destroyed;
    Ref<Recorded> kept;
    {
      auto arena = std::make_shared<ObjectArena>(64);
      std::vector<Ref<Recorded>> made;
      for (int i = 0; i < count; ++i) {
        made.push_back(ObjectArena::make<Recorded>(arena, &destroyed, i));
      }
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(made[i].get()->number(), i) << count;
      }
      kept = made[count / 2];
    }
    EXPECT_TRUE(destroyed.empty()) << count;
    EXPECT_EQ(kept.get()->number(), count / 2);
    kept = nullptr;
    ASSERT_EQ(destroyed.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(destroyed[i], count - 1 - i) << count;
    }
  }
}

// Strings made in an arena own their text like any other.
TEST(ObjectArena, StringsKeepTheirText) {
  auto arena = std::make_shared<ObjectArena>(0);
  const std::string text(5000, 'x');
  Ref<NSString> made = ObjectArena::make<NSString>(arena, text);
  arena.reset();
  EXPECT_EQ(made->string(), text);
  EXPECT_TRUE(made->isEqualToString(NSString::stringWithUTF8String(text)));
}
