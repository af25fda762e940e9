// The plain values of one XML property list, as both XML readers make them: numbers, strings,
// data and dates share one arena (its own room holds a theme description's nine numbers), each
// charged to the budget. Containers are not made here: a reference from inside the arena to one
// would keep the arena forever.
// Private to Foundation.
#pragma once

#include "ObjectArena.h"
#include "PropertyListBudget.h"
#include "PropertyListResult.h"

#include <cstddef>
#include <memory>
#include <string_view>

class XMLPropertyListValues {
public:
  XMLPropertyListValues(std::size_t documentBytes, PropertyListBudget& budget)
      : documentBytes_(documentBytes), budget_(budget) {}

  // <true/> or <false/>.
  PropertyListResult boolean(bool value);
  // The element named tag holding text: string, integer, real, data or date; else malformed.
  PropertyListResult scalar(std::string_view tag, std::string_view text);

private:
  template <class T, class... A> PropertyListResult made(std::size_t bytes, A&&... args);

  std::size_t documentBytes_;
  PropertyListBudget& budget_;
  std::shared_ptr<ObjectArena> arena_;
};
