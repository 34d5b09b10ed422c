// Reading the text of a Word document: the "WordDocument" stream and its decoding.
//
// `ReadWordDocument` opens a compound file (convkit/compound_file.h), reads its "WordDocument"
// stream whole and lets a `TSDoc` find the text through the stream's file information block: the
// range fcMin..fcMac of a normally saved document, or the pieces of the piece table of a
// fast-saved one. Every document is read with the Word 6/95 layout of the block, whatever its
// version. `DecodeWordText` turns a byte range that mixes 8-bit and UTF-16 text into ANSI text,
// `BlankFieldInstructions` blanks the instruction of every field, and `StripFieldCodes` blanks
// the instructions of given keywords wherever they stand.
//
// The stream's bytes are outside input: every offset, count and character position read from it
// is checked against the stream's size with 64-bit arithmetic, every search must make progress,
// and the pieces together can never decode more characters than the stream has bytes. A damaged
// document gives an empty or partial text, never a crash or a hang.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "convkit/code_page_decoder.h"

namespace qx {

// The stream reader, made on one stream's bytes for one GetText. The bytes are not owned; decoding
// rewrites them in place (each byte through the Word code table), so they must be writable.
// The file information block is the start of the stream; its fields are read by offset.
class TSDoc {
 public:
  TSDoc(char* bytes, int32_t size) : Bytes(bytes), Size(size < 0 ? 0 : size) {}

  // The document's text: the pieces of a fast-saved document, else the range fcMin..fcMac.
  // A document of Word 97 or later (nFib 0xC1 and above) has its 8-bit text in Windows-1252,
  // recoded through EightBitText; older ones in the system's code page, taken as it is.
  std::string GetText();
  // The decoded text of the inclusive byte range first..last, followed by a CR when the byte after
  // it is one; empty when the range is not inside the stream or holds fewer than two bytes.
  std::string GetRange(int64_t first, int64_t last);
  // The offset of the first piece descriptor of the piece table in the complex part, 0 when there
  // is none or it cannot be right. Sets PlcStart, PlcSize, PlcEnd and PcdStart.
  int32_t FindPieceTable();

  char* Bytes;
  int32_t Size;
  int32_t PlcStart = 0;  // offset of the piece table's first character position
  int32_t PlcSize = 0;   // byte size of the piece table
  int32_t PcdStart = 0;  // offset of the first piece descriptor
  int32_t PlcEnd = 0;    // offset just past the piece table
  std::unique_ptr<CodePageDecoder> EightBitText;  // set by GetText for Word 97 and later

 private:
  bool ReadI16(int64_t offset, int16_t& out) const;
  bool ReadI32(int64_t offset, int32_t& out) const;
};

// Decodes `count` bytes of Word text: UTF-16 runs of more than four units become ANSI through
// Utf16LeToAnsi (letters the page lacks folded and marked, so no run is lost), 8-bit runs go through the
// Word code table (rewriting the bytes), runs of fewer than four text bytes standing alone are
// dropped as noise. Field marks (0x13, 0x14, 0x15) are kept as they are for
// BlankFieldInstructions. The bytes of 8-bit runs are in the system's code page, or recoded
// through `eight_bit` when it is given.
std::string DecodeWordText(char* bytes, int32_t count, const CodePageDecoder* eight_bit = nullptr);

// Blanks the instruction of every field of a decoded text, whatever its keyword (HYPERLINK and
// its URL, INCLUDEPICTURE and its path, MERGEFIELD and its name ...): from the begin mark through
// the separator, or through the end mark when the field has no result. Fields nested inside an
// instruction go with it; the result stays. A begin mark that is never separated or ended blanks
// nothing, so a stray byte cannot swallow the text after it; begin marks nested deeper than 32
// count as text. The marks left become what the Word code table makes of them (begin and end
// CR, separator TAB). Linear in the text's length times the nesting depth.
void BlankFieldInstructions(std::string& text);

// Blanks every occurrence of `keyword` in `text` with what follows it up to the end of the field
// argument (the first space or CR after the character following the separator), or up to the end.
void StripFieldCodes(std::string& text, std::string_view keyword);

// The text of the Word document held in `file_bytes` (a compound file), its field instructions
// blanked. False when it is not a compound file or its "WordDocument" stream is missing or
// cannot be read; true, with whatever text was found, otherwise.
bool ReadWordDocumentBytes(std::string_view file_bytes, std::string& text);
// The same for a file (regular files within the converters' size limit only).
bool ReadWordDocument(const std::string& path, std::string& text);

}  // namespace qx
