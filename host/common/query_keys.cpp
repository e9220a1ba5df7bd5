// SPDX-License-Identifier: MIT
#include "host/common/query_keys.h"

#include "host/pc_codes.h"

namespace host {

// Works out which question a function key asks, from its name or its keystroke, and fetches the
// answer from the narration log.
int functionKeyNumber(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
  int number = 0;
  for (const char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  // The test of name[1] refuses leading zeros: "F12" gives 12, while "F01", "F0" and "F13" give 0.
  return number >= 1 && number <= 12 && name[1] != '0' ? number : 0;
}

std::optional<NarrationQuery> queryOfKeystroke(BiosKey key) {
  // The scan codes from f1Scan on become 1 to 10, and queryOfFunctionKey then answers only 1 to 4.
  if (key.charCode != 0 || key.scanCode < pc::f1Scan || key.scanCode > pc::f1Scan + 9) return std::nullopt;
  return queryOfFunctionKey(key.scanCode - pc::f1Scan + 1);
}

std::string queryAnswer(const NarrationLog& log, NarrationQuery query) {
  switch (query) {
    case NarrationQuery::repeat: return log.repeatAnswer();
    case NarrationQuery::where: return log.whereAnswer();
    case NarrationQuery::keys: return log.keysAnswer();
    case NarrationQuery::ahead: return log.aheadAnswer();
  }
  return {};
}

}  // namespace host
