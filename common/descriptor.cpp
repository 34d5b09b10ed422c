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

namespace {

// NextField on a view: the field, with `text` moved past it and its bar (unchanged without one).
std::string_view TakeField(std::string_view& text) {
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return text.substr(0, kLastFieldLimit);
  const std::string_view field = text.substr(0, bar);
  text.remove_prefix(bar + 1);
  return field;
}

}  // namespace

std::string NextField(std::string& text) {
  std::string_view rest(text);
  std::string field(TakeField(rest));
  text.erase(0, text.size() - rest.size());
  return field;
}

DescriptorParts ParseDescriptor(std::string_view descriptor) {
  DescriptorParts parts;
  std::string_view rest = descriptor;
  parts.FirstToken = TakeField(rest);
  // A path is a file path: it keeps every "|" it holds and its full length.
  const bool path_follows = rest.find('|') != std::string_view::npos;
  parts.Number = ParseInt32(TakeField(rest)).value_or(0);
  parts.Path = path_follows ? rest : TakeField(rest);
  return parts;
}

std::string_view DescriptorPath(std::string_view descriptor) {
  std::string_view rest = descriptor;
  TakeField(rest);
  const bool path_follows = rest.find('|') != std::string_view::npos;
  TakeField(rest);
  return path_follows ? rest : TakeField(rest);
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
