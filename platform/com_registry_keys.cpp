/*
 * Builds the registry key paths of component classes and decides which ProgIDs may stand in one.
 * The path builders check nothing, so IsValidProgId must pass first.
 */
#include "platform/com_registry_keys.h"

#include "platform/codepage.h"

namespace qx {
namespace {

constexpr size_t kMaxProgIdLength = 255;

// Explicit ranges keep the answer independent of the C locale and refuse the backslash that
// separates keys.
bool IsProgIdCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string ClassKeyPath(const CLSID& clsid) { return "CLSID\\" + FormatGuid(clsid); }

std::string InprocServerKeyPath(const CLSID& clsid) {
  return ClassKeyPath(clsid) + "\\InprocServer32";
}

std::string ProgIdClassKeyPath(std::string_view prog_id) {
  return std::string(prog_id) + "\\CLSID";
}

bool IsValidProgId(std::string_view prog_id) {
  if (prog_id.empty() || prog_id.size() > kMaxProgIdLength) return false;
  for (char c : prog_id) {
    if (!IsProgIdCharacter(c)) return false;
  }
  return !AnsiSameText(prog_id, "CLSID");
}

}  // namespace qx
