// Globally unique identifiers of component classes (CLSID), interfaces (IID) and type libraries.
//
// A GUID is a plain 16-byte value with the usual binary layout (a 32-bit, two 16-bit and eight
// 8-bit fields), so that it can cross a library boundary by reference. Its text form is
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex digits, as the registry keeps it.
// ParseGuid takes any bytes: it accepts exactly that form (lower-case digits too) and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend bool operator==(const GUID&, const GUID&) = default;
};
using CLSID = GUID;
using IID = GUID;

// The text form with braces and upper-case hex digits (38 characters).
std::string FormatGuid(const GUID& guid);

// Strict parse of the text form: braces, hyphens after 8, 4, 4 and 4 digits, 32 hex digits, no
// spaces or anything around. False leaves out unchanged.
bool ParseGuid(std::string_view text, GUID& out);

}  // namespace qx
