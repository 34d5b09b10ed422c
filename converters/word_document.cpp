#include "converters/word_document.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/coding.h"
#include "convkit/code_page_decoder.h"
#include "converters/code_tables.h"
#include "convkit/compound_file.h"
#include "convkit/document_file.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// File information block fields, Word 6/95 layout (offsets from the start of the stream).
constexpr int64_t kFibVersion = 0x02;  // nFib
constexpr int64_t kFibFlags = 0x0A;
constexpr int64_t kFibFcMin = 0x18;
constexpr int64_t kFibFcMac = 0x1C;
constexpr int64_t kFibCcpText = 0x34;
constexpr int64_t kFibOtherCcps = 0x38;  // footnotes, headers, macros, annotations, endnotes,
constexpr int kOtherCcpCount = 7;        // text boxes and header text boxes
constexpr int64_t kFibFcClx = 0x160;
constexpr int64_t kFibLcbClx = 0x164;
constexpr uint16_t kFastSavedFlag = 0x0004;
// Word 97 and later write this version or a higher one; their 8-bit text is Windows-1252 whatever
// the system's code page, while Word 6 and 95 wrote the system's code page.
constexpr uint16_t kWord97Version = 0x00C1;
constexpr int32_t kWord97EightBitCodePage = 1252;

// Entries of the complex part.
constexpr unsigned char kPropertyModifierEntry = 1;
constexpr unsigned char kPieceTableEntry = 2;
constexpr int64_t kPieceDescriptorSize = 8;
constexpr int64_t kPieceOffsetInDescriptor = 2;

constexpr std::string_view kWordDocumentStream = "WordDocument";

// The marks Word puts around a field: begin, instruction, separator, result, end.
constexpr unsigned char kFieldBegin = 0x13;
constexpr unsigned char kFieldSeparator = 0x14;
constexpr unsigned char kFieldEnd = 0x15;
constexpr size_t kMaxFieldDepth = 32;  // deeper begin marks are taken as text

bool IsFieldMark(unsigned char c) { return c >= kFieldBegin && c <= kFieldEnd; }

// A UTF-16 unit that belongs to a run of text: a character below U+0700 other than the zero byte
// in the low half, or a typographic double quote (U+201C, U+201D).
bool IsTextUnit(unsigned char low, unsigned char high) {
  return (high < 7 && low != 0) || (high == 0x20 && (low == 0x1C || low == 0x1D));
}

// A unit that is no text unit (CJK and other characters beyond U+06FF) still belongs to the
// UTF-16 run that started at `start` when the run has five units already and text units resume
// within kForeignUnitsInRun units, no zero unit coming first. Without this, the bytes of such
// characters would be read as 8-bit text and leave letters that the document never had.
constexpr int64_t kForeignUnitsInRun = 8;
bool IsForeignUnitOfRun(const unsigned char* b, int64_t n, int64_t start, int64_t at) {
  if (at - start <= 8 || (b[at] == 0 && b[at + 1] == 0)) return false;
  for (int64_t k = at + 2; k < n - 1 && k <= at + 2 * kForeignUnitsInRun; k += 2) {
    if (b[k] == 0 && b[k + 1] == 0) return false;
    if (IsTextUnit(b[k], b[k + 1])) return true;
  }
  return false;
}

// Converts the UTF-16 run to ANSI (letters the page lacks folded, other characters blanks) and
// makes its control characters spaces, TAB, CR and the field marks excepted.
std::string ConvertUnicodeRun(std::string_view units) {
  std::string out = Utf16LeToAnsi(units, FoldedOriginal::Mark);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 && c != '\t' && c != '\r' && !IsFieldMark(byte)) c = ' ';
  }
  return out;
}

}  // namespace

std::string DecodeWordText(char* bytes, int32_t count, const CodePageDecoder* eight_bit) {
  auto* b = reinterpret_cast<unsigned char*>(bytes);
  const int64_t n = count;
  const TCodeTable& word_table = *CodeTables[kWordCodeTable];
  std::string text;
  int64_t p = 0;
  bool joined = false;  // the text goes on from the previous run without a gap
  while (p < n - 4) {
    if ((b[p] >= 0xFE && b[p + 1] >= 0xFE) || (b[p] == 0 && b[p + 1] == 0)) {
      joined = false;
      p += 2;
      continue;
    }
    // Two small bytes two apart: step back one, to stay aligned with UTF-16 units whose high
    // bytes are small.
    if (b[p] < 7 && b[p + 2] < 7 && p > 0) --p;

    if ((b[p + 1] < 7 && b[p + 3] < 7) || (b[p + 1] == 0x20 && (b[p] == 0x1C || b[p] == 0x1D))) {
      int64_t j = p;
      while (j < n - 1 && (IsTextUnit(b[j], b[j + 1]) || IsForeignUnitOfRun(b, n, p, j))) j += 2;
      if (j - p <= 8) {
        joined = false;
        p += 2;
      } else {
        if (!joined) text += ' ';
        joined = true;
        text += ConvertUnicodeRun(std::string_view(bytes + p, static_cast<size_t>(j - p)));
        if (j < n && b[j] == 0) text += '\r';
        p = j;
      }
    }

    // An 8-bit run: every byte the Word table knows as text, mapped in place (field marks are
    // kept for BlankFieldInstructions), up to a stop byte.
    const int64_t start = p;
    while (p < n && word_table[b[p]] != 0) {
      if (!IsFieldMark(b[p])) b[p] = word_table[b[p]];
      ++p;
    }
    const int64_t stop = p++;
    if (joined || stop - start >= 4) {
      joined = true;
      const std::string_view run(bytes + start, static_cast<size_t>(stop - start));
      if (eight_bit != nullptr) {
        eight_bit->AppendAnsi(run, text);
      } else {
        text += run;
      }
      if (stop < n && b[stop] != 0) text += static_cast<char>(b[stop]);
    }
  }
  return text;
}

bool TSDoc::ReadI16(int64_t offset, int16_t& out) const {
  if (offset < 0 || offset + 2 > Size) return false;
  out = static_cast<int16_t>(DecodeFixed16(Bytes + offset));
  return true;
}

bool TSDoc::ReadI32(int64_t offset, int32_t& out) const {
  if (offset < 0 || offset + 4 > Size) return false;
  out = static_cast<int32_t>(DecodeFixed32(Bytes + offset));
  return true;
}

std::string TSDoc::GetRange(int64_t first, int64_t last) {
  if (first < 0 || first >= Size || last >= Size || first >= last) return {};
  std::string text =
      DecodeWordText(Bytes + first, static_cast<int32_t>(last - first + 1), EightBitText.get());
  if (last + 1 < Size && Bytes[last + 1] == '\r') text += '\r';
  return text;
}

int32_t TSDoc::FindPieceTable() {
  int32_t fc_clx = 0;
  if (!ReadI32(kFibFcClx, fc_clx)) return 0;
  int64_t p = static_cast<uint32_t>(fc_clx);
  if (p == 0 || p >= Size) return 0;
  // Property-modifier entries come first; each names its own length, which must move us on.
  while (p < Size && static_cast<unsigned char>(Bytes[p]) == kPropertyModifierEntry) {
    int16_t length = 0;
    if (!ReadI16(p + 1, length) || length + 3 <= 0) return 0;
    p += length + 3;
  }
  if (p >= Size || static_cast<unsigned char>(Bytes[p]) != kPieceTableEntry) return 0;
  int32_t plc_size = 0;
  if (!ReadI32(p + 1, plc_size) || plc_size < 0) return 0;
  p += 5;
  if (p + plc_size > Size) return 0;
  PlcSize = plc_size;
  PlcStart = static_cast<int32_t>(p);
  PlcEnd = static_cast<int32_t>(p + plc_size);

  // The character positions run up to the end of the main text, or, when the document has other
  // stories, past all of them.
  int32_t ccp_text = 0;
  ReadI32(kFibCcpText, ccp_text);
  int64_t others = 0;
  for (int i = 0; i < kOtherCcpCount; ++i) {
    int32_t ccp = 0;
    ReadI32(kFibOtherCcps + 4 * i, ccp);
    others += ccp;
  }
  const int64_t last = others != 0 ? ccp_text + others + 1 : ccp_text;
  if (PlcSize == 0) return 0;

  int32_t cp = 0;
  while (p + 4 <= PlcEnd && ReadI32(p, cp) && cp < last) p += 4;
  if (p + 4 > PlcEnd) return 0;
  PcdStart = static_cast<int32_t>(p + 4);
  return PcdStart;
}

std::string TSDoc::GetText() {
  int16_t version = 0;
  if (ReadI16(kFibVersion, version) && static_cast<uint16_t>(version) >= kWord97Version)
    EightBitText = std::make_unique<CodePageDecoder>(kWord97EightBitCodePage);
  int16_t flags = 0;
  int32_t fc_clx = 0;
  int32_t lcb_clx = 0;
  const bool fast_saved = ReadI16(kFibFlags, flags) && (flags & kFastSavedFlag) != 0 &&
                          ReadI32(kFibFcClx, fc_clx) && ReadI32(kFibLcbClx, lcb_clx) &&
                          lcb_clx != 0 &&
                          static_cast<uint32_t>(fc_clx) < static_cast<uint32_t>(Size);
  if (!fast_saved) {
    int32_t fc_min = 0;
    int32_t fc_mac = 0;
    if (!ReadI32(kFibFcMin, fc_min) || !ReadI32(kFibFcMac, fc_mac)) return {};
    return GetRange(fc_min, fc_mac);
  }

  std::string text;
  if (FindPieceTable() == 0) return text;
  // A piece holds characters of the stream, so all pieces together hold at most Size of them;
  // a table that claims more is damaged, and is read no further than that.
  int64_t characters_left = Size;
  for (int64_t k = 0, descriptor = PcdStart; descriptor < PlcEnd;
       ++k, descriptor += kPieceDescriptorSize) {
    int32_t fc = 0;
    int32_t cp0 = 0;
    int32_t cp1 = 0;
    if (!ReadI32(descriptor + kPieceOffsetInDescriptor, fc) || !ReadI32(PlcStart + 4 * k, cp0) ||
        !ReadI32(PlcStart + 4 * (k + 1), cp1)) {
      break;
    }
    const int64_t length = int64_t{cp1} - cp0;
    if (length > characters_left) break;
    if (length > 0) characters_left -= length;
    text += GetRange(fc, fc + length - 1);
  }
  return text;
}

void StripFieldCodes(std::string& text, std::string_view keyword) {
  if (keyword.empty()) return;
  const size_t length = text.size();
  size_t from = 0;
  for (;;) {
    const size_t i = text.find(keyword, from);
    if (i == std::string::npos) return;
    // The argument starts after the separator; its end is the first space or CR.
    size_t end = i + keyword.size() + 2;
    while (end < length && text[end] != ' ' && text[end] != '\r') ++end;
    const size_t last = std::min(end, length - 1);
    std::fill(text.begin() + static_cast<ptrdiff_t>(i),
              text.begin() + static_cast<ptrdiff_t>(last) + 1, ' ');
    // Blanks hold no keyword, so the next occurrence lies after them.
    from = last + 1;
  }
}

void BlankFieldInstructions(std::string& text) {
  struct OpenField {
    size_t begin;
    size_t separator;
  };
  const auto blank = [&text](size_t from, size_t through) {
    std::fill(text.begin() + static_cast<ptrdiff_t>(from),
              text.begin() + static_cast<ptrdiff_t>(through) + 1, ' ');
  };
  std::vector<OpenField> open;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == kFieldBegin && open.size() < kMaxFieldDepth) {
      open.push_back({i, std::string::npos});
    } else if (c == kFieldSeparator && !open.empty() &&
               open.back().separator == std::string::npos) {
      open.back().separator = i;
    } else if (c == kFieldEnd && !open.empty()) {
      const OpenField field = open.back();
      open.pop_back();
      blank(field.begin, field.separator != std::string::npos ? field.separator : i);
    }
  }
  for (const OpenField& field : open)
    if (field.separator != std::string::npos) blank(field.begin, field.separator);
  const TCodeTable& word_table = *CodeTables[kWordCodeTable];
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsFieldMark(byte)) c = static_cast<char>(word_table[byte]);
  }
}

bool ReadWordDocumentBytes(std::string_view file_bytes, std::string& text) {
  text.clear();
  TCompoundFile file;
  if (file.Open(file_bytes) != CompoundResult::Ok) return false;
  std::string stream;
  if (file.ReadStreamByName(kWordDocumentStream, stream) != CompoundResult::Ok) return false;
  if (stream.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  TSDoc doc(stream.data(), static_cast<int32_t>(stream.size()));
  text = doc.GetText();
  BlankFieldInstructions(text);
  return true;
}

bool ReadWordDocument(const std::string& path, std::string& text) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) {
    text.clear();
    return false;
  }
  return ReadWordDocumentBytes(bytes, text);
}

}  // namespace qx
