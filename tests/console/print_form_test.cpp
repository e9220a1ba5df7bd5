// SPDX-License-Identifier: MIT
#include "console/print_form.h"

#include <gtest/gtest.h>

#include <utility>

namespace console {
namespace {

TEST(PrintForm, SevenDigitsPlainOrExponentForm) {
  // Plain form needs at most seven digits: 1e-7 fits as .0000001, but 1.5e-7 would need eight
  // decimals and takes the exponent form. A number that is not negative gets a blank in the sign's
  // place, and so does negative zero.
  const std::pair<float, const char*> cases[] = {
      {5.0f, " 5"},
      {-3.0f, "-3"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {1200.0f, " 1200"},
      {12.5f, " 12.5"},
      {1000000.0f, " 1000000"},
      {9999999.0f, " 9999999"},
      {1e7f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {1e8f, " 1E+08"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {0.001f, " .001"},
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},
      {0.01234567f, " 1.234567E-02"},
      {-3.4e38f, "-3.4E+38"},
      {1.1754944e-38f, " 1.175494E-38"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(printForm(value), text) << value;
}

}  // namespace
}  // namespace console
