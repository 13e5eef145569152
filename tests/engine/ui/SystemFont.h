// The system's CJK font for the text tests, loaded once per test program, and the check that
// stops a test when the machine has none.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Font.h"

namespace cubby::testing {

inline std::shared_ptr<Font> TheFont() {
  static std::shared_ptr<Font> font = Font::Default();
  return font;
}

}  // namespace cubby::testing

#define REQUIRE_FONT()                            \
  ASSERT_NE(::cubby::testing::TheFont(), nullptr) \
      << "no CJK font found (install fonts-wqy-microhei)"
