/*
 * Turns button titles into device strings and splits them between an init's argument list and
 * buttons added later.
 */
#include "ButtonTitleList.h"

ButtonTitleList::ButtonTitleList(const std::vector<std::string>& titles) {
  titles_.reserve(titles.size());
  for (const std::string& title : titles) {
    // A nil would end the list early and move the indices of the buttons after it.
    Ref<NSString> text = NSString::stringWithUTF8String(title);
    titles_.push_back(text != nullptr ? std::move(text) : NSString::stringWithUTF8String(""));
  }
}

// With 3 titles, listed(3) is nil and ends the list. With 10, indices 0 to 7 are listed, and
// addUnlisted adds 8 and 9.
id ButtonTitleList::listed(std::size_t index) const {
  return index < titles_.size() && index < kListed ? titles_[index].get() : nullptr;
}

void ButtonTitleList::addUnlisted(id dialog) const {
  static SEL selector = sel_registerName("addButtonWithTitle:");
  for (std::size_t i = kListed; i < titles_.size(); ++i) {
    objc::send<NSInteger>(dialog, selector, titles_[i].get());
  }
}

Ref<NSString> ButtonTitleList::optional(const std::string& text) {
  return text.empty() ? nullptr : NSString::stringWithUTF8String(text);
}
