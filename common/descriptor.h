// Document descriptors and document keys: the identity of a document everywhere.
//
// A descriptor is "first token|number|path": the first token belongs to the data source, the
// number is a decimal integer whose low 16 bits are the file's DOS date, and the path is the
// document's full file path (which may itself hold "|"). The document key is a text of at most
// 22 upper-case characters derived from a descriptor; the engine, the converters and the data
// source all make it with MakeDocumentKey, so equal descriptors give equal keys in every module.
// Texts are ANSI bytes; any bytes are accepted, and every function is pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// Takes the text up to the first "|" and removes it, with the bar, from `text`. A text without a
// bar yields its first 1000 characters (all of it when shorter) and stays unchanged.
std::string NextField(std::string& text);

struct DescriptorParts {
  std::string FirstToken;
  int32_t Number = 0;  // 0 when the number token is not a 32-bit decimal integer
  std::string Path;    // everything after the second "|"
};

// Splits a descriptor. With one bar the second part serves as both number text and path; without
// a bar the text (up to its first 1000 characters) is first token, number text and path at once.
DescriptorParts ParseDescriptor(std::string_view descriptor);
// The `Path` that ParseDescriptor gives, as a view into the descriptor.
std::string_view DescriptorPath(std::string_view descriptor);

// The first two characters of the first token, the decimal number and the file name part of the
// path, cut to 22 characters, inner spaces made "_", upper-cased with the code page table and
// trimmed of characters up to 32 at both ends.
std::string MakeDocumentKey(std::string_view descriptor);

}  // namespace qx
