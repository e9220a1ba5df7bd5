// SPDX-License-Identifier: MIT
// The program's fixed list of texts (its tunes), read one after another.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace console {

class ItemList {
 public:
  explicit ItemList(std::vector<std::string> items) : items_(std::move(items)) {}
  // The next item; after the last one, fails with "Out of DATA".
  std::string next();
  std::size_t position() const { return position_; }

 private:
  std::vector<std::string> items_;
  std::size_t position_ = 0;  // items read so far
};

}  // namespace console
