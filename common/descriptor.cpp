#include "common/descriptor.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/number.h"

namespace qx {

namespace {

// NextField of a text without a bar yields at most this many characters.
constexpr size_t kLastFieldLimit = 1000;
constexpr size_t kDocumentKeyLength = 22;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string TrimBlanksAndControls(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string NextField(std::string& text) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return text.substr(0, kLastFieldLimit);
  std::string field = text.substr(0, bar);
  text.erase(0, bar + 1);
  return field;
}

DescriptorParts ParseDescriptor(std::string_view descriptor) {
  DescriptorParts parts;
  std::string rest(descriptor);
  parts.FirstToken = NextField(rest);
  // A path is a file path: it keeps every "|" it holds and its full length.
  const bool path_follows = rest.find('|') != std::string::npos;
  parts.Number = ParseInt32(NextField(rest)).value_or(0);
  parts.Path = path_follows ? std::move(rest) : NextField(rest);
  return parts;
}

std::string MakeDocumentKey(std::string_view descriptor) {
  const DescriptorParts parts = ParseDescriptor(descriptor);
  std::string key = parts.FirstToken.substr(0, 2);
  key += std::to_string(parts.Number);
  if (!parts.Path.empty()) key += FileNamePart(parts.Path);
  if (key.size() > kDocumentKeyLength) key.resize(kDocumentKeyLength);
  // A space in the last place stays; trimming removes it below.
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    if (key[i] == ' ') key[i] = '_';
  }
  AnsiUpperCaseInPlace(key);
  return TrimBlanksAndControls(key);
}

}  // namespace qx
