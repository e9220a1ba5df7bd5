// SPDX-License-Identifier: MIT
// What a service failed with, for tests of the error paths.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "console/errors.h"

namespace testing_support {

// The message of the ServiceError that `operation` throws, or "no error".
inline std::string errorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const console::ServiceError& error) {
    return error.message;
  }
  return "no error";
}

inline void expectIllegal(const std::function<void()>& operation) {
  EXPECT_EQ(errorOf(operation), console::message::illegalFunctionCall);
}

}  // namespace testing_support
