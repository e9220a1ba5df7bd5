// SPDX-License-Identifier: MIT
#include "console/text.h"

#include <algorithm>

#include "console/errors.h"

namespace console {

int charCode(std::string_view text) {
  if (text.empty()) fail(message::illegalFunctionCall);
  // Going through unsigned char keeps bytes from 128 up positive where char is signed.
  return static_cast<unsigned char>(text.front());
}

Text charText(int code) {
  if (code < 0 || code > 255) fail(message::illegalFunctionCall);
  return Text(1, static_cast<char>(static_cast<unsigned char>(code)));
}

Text rightText(std::string_view text, int count) {
  // Checked before the cast to size_t, which would turn -1 into a huge count and return the whole
  // text.
  if (count < 0) fail(message::illegalFunctionCall);
  const auto kept = std::min(text.size(), static_cast<std::size_t>(count));
  return Text(text.substr(text.size() - kept));
}

}  // namespace console
