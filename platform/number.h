// The platform's text-to-integer conversion: an optional sign and decimal digits within the 32-bit
// range, nothing else. "12abc", "", " 7" and "2147483648" fail; "+7" is 7; "-2147483648" is valid.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace qx
