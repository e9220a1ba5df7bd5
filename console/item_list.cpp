// SPDX-License-Identifier: MIT
#include "console/item_list.h"

#include "console/errors.h"

namespace console {

// Returns a copy, then advances; a call past the end leaves position_ unchanged.
std::string ItemList::next() {
  if (position_ >= items_.size()) fail(message::outOfData);
  return items_[position_++];
}

}  // namespace console
