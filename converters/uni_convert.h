// The universal conversion: the readable runs of characters of any file, as one text.
//
// `UniConvert` pulls runs of ASCII characters out of a file the way a strings extractor does
// (accented Latin letters of UTF-16 text folded to their base letters),
// keeps those that look like words rather than noise (`IsGoodRun`), and returns them separated by
// spaces after the marker line "UNICONV_AUTOHEADER" and CR LF; the results browser recognises
// such text by the marker. The file's type (`DetectFileType`) decides how characters are read:
// single bytes of a DOS text, bytes or UTF-16 units of everything else, and tags skipped in HTML
// pages. The runs are collected in memory; no temporary file is written.
//
// Every function accepts any bytes: reads are bounded by the source, runs by their buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

// File type codes of DetectFileType.
inline constexpr int kUniUnreadable = 0;
inline constexpr int kUniDosText = 1;
inline constexpr int kUniSingleByteText = 2;
inline constexpr int kUniWordDocument = 3;
inline constexpr int kUniExcelWorkbook = 4;
inline constexpr int kUniHtmlPage = 5;

inline constexpr std::string_view kUniConvHeader = "UNICONV_AUTOHEADER";

// A run holds fewer than kMaxRunLength characters; the buffer has room for the terminating zero.
inline constexpr int kMaxRunLength = 60;
inline constexpr size_t kRunBufferSize = kMaxRunLength + 1;

// The open file of a conversion: its bytes, read one at a time, with one byte of put-back.
// The bytes are not owned and must outlive the source.
class TUniSource {
 public:
  explicit TUniSource(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  // The next byte (0..255), or -1 at the end.
  int Get() { return AtEnd() ? -1 : static_cast<unsigned char>(bytes_[pos_++]); }
  // Gives back the byte the last Get returned.
  void PutBack() {
    if (pos_ > 0) --pos_;
  }
  // Whether the character read last was a UTF-16 unit (ReadWideChar keeps it).
  bool AfterUtf16Unit() const { return after_utf16_unit_; }
  void SetAfterUtf16Unit(bool after) { after_utf16_unit_ = after; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  bool after_utf16_unit_ = false;
};

// The marker line and the accepted runs of the file, each followed by one space; the empty text
// when the file cannot be read (missing, not a regular file, larger than the converters' size
// limit).
std::string UniConvert(const std::string& path);

// The same conversion on bytes already read, for a type from DetectFileType (not 0).
std::string UniConvertBytes(std::string_view bytes, int type);

// The type code of a file, from its extension (letter case kept) and its first 1000 bytes;
// kUniUnreadable when it cannot be read.
int DetectFileType(const std::string& path);
// The same from the extension with its dot and the first bytes (up to 1000 are examined).
int DetectFileTypeOf(std::string_view extension, std::string_view head);

// The length of the next accepted run, written zero-terminated into the buffer; 0 when the file
// ends first.
int ReadNextRun(TUniSource& file, int type, char (&buffer)[kRunBufferSize]);

// One character of a DOS text: printable ASCII as it is, a Cyrillic letter as its Windows-1251
// byte (which ends a run), anything else and the end of the file 0.
unsigned char ReadDosChar(TUniSource& file);
// One character of a byte or UTF-16 text, as the ASCII characters it gives: a byte followed by a
// byte above 4 stands alone (the second is put back); a byte followed by 0 to 4 is one UTF-16
// unit. Latin-1 letters (U+0080 to U+00FF), and Latin Extended letters (U+0100 to U+02FF) right
// after another UTF-16 unit, give their ASCII form through the code page's AppendAnsiOf
// (u-umlaut -> "u", sharp s -> "ss"); the condition keeps the byte pairs of binary numbers
// ("e" followed by 0x01) from turning into letters. A byte of 0x80 and above alone, other units
// (Greek, Cyrillic), units without an ASCII letter or sign and the end give "". A last byte alone
// is a character.
std::string ReadWideChar(TUniSource& file);

// True for control bytes other than CR and LF, and for every byte of 0x80 and above.
bool IsBreakChar(unsigned char c);

// Whether a run of `length` characters is plausible text for the file type.
bool IsGoodRun(const char* run, int type, int length);

}  // namespace qx
