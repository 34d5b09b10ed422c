// Test support: the text a converter's reading functions give, with the originals of folded
// characters taken out as the converter does before it hands its block out (what gets indexed).
#pragma once

#include <string>
#include <string_view>

#include "platform/original_text.h"

namespace qx::test {

inline std::string PlainText(std::string_view marked) {
  TOriginals ignored;
  return TakeOriginals(marked, ignored);
}

}  // namespace qx::test
