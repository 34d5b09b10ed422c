#include "converters/txt_converter.h"

#include <algorithm>

#include "common/descriptor.h"
#include "common/extension_list.h"
#include "converters/class_ids.h"
#include "converters/code_tables.h"
#include "convkit/document_file.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// Plain text, source code, markup, data and configuration files.
constexpr std::string_view kTextExtensions =
    ".TXT|.TEXT|.MD|.RST|.LOG|.CSV|.TSV|.JSON|.XML|.YAML|.YML|.TOML|.INI|.CONF|.CFG|.TEX|.BIB|.SH|"
    ".BASH|.PY|.PL|.RB|.PHP|.LUA|.C|.H|.CC|.CPP|.CXX|.HPP|.HH|.JAVA|.KT|.GO|.RS|.CS|.JS|.CSS|"
    ".SCSS|.SQL|.CMAKE|.MK|.PAS|.BAS|.BAT|.ASM|.DIFF|.PATCH|.PO|.SRT|.VTT";

constexpr size_t kTextSniffSize = 8192;      // the head LooksLikeText judges
constexpr size_t kBytesPerControlChar = 100;  // at most one control character per 100 bytes

constexpr TConverterIdentity kIdentity{.ProgId = kTTxtConvProgId,
                                       .Name = "TxtConv",
                                       .Title = "Plain Text Converter",
                                       .Extensions = kTextExtensions,
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = ""};

constexpr int64_t kSampleOffset = 1280;  // from this byte when the file has twice as many
constexpr int64_t kSampleSize = 8192;
constexpr size_t kSequencesPerInvalidUtf8 = 100;  // fewer invalid bytes than 1% of the sequences

ClassEnvironment environment;  // the class's Environment

// How often each letter of the Russian alphabet (а..я, ё counted as е) occurs in Russian
// text, per thousand letters.
constexpr int kRussianLetterFrequency[32] = {80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35,
                                             44, 32, 67, 110, 28, 47, 55, 63, 26, 3,  10,
                                             5,  14, 7,  4,  0,  19, 17, 3,  6,  20};

// Quotes, dashes, the ellipsis and the like of Windows texts. In DOS 866 these bytes are letters
// too, but a letter stands among letters, while a mark next to an ASCII character is a mark.
bool IsWindowsMark(unsigned char c) {
  return c == 0x82 || c == 0x84 || c == 0x85 || c == 0x8B || (c >= 0x91 && c <= 0x97) ||
         c == 0x99 || c == 0x9B || c == 0xA0 || c == 0xAB;
}

bool NextToAscii(std::string_view text, size_t i) {
  return (i > 0 && static_cast<unsigned char>(text[i - 1]) < 0x80) ||
         (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80);
}

// The part of the file the code page decision looks at.
std::string_view DecisionSample(std::string_view file) {
  const int64_t n = static_cast<int64_t>(file.size());
  const int64_t start = n >= 2 * kSampleOffset ? kSampleOffset : 0;
  return file.substr(static_cast<size_t>(start),
                     static_cast<size_t>(std::min(n - start, kSampleSize)));
}

// The sum of the Russian frequencies of the letters the sample's bytes 0xC0-0xFF are when read
// through `table` (a table into Windows-1251), or as Windows-1251 itself when `table` is null.
int64_t RussianLetterScore(std::string_view sample, const TCodeTable* table) {
  int64_t score = 0;
  for (const char c : sample) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0xC0) continue;
    const unsigned char ansi = table ? (*table)[byte] : byte;
    if (ansi >= 0xC0) score += kRussianLetterFrequency[(ansi - 0xC0) % 32];
  }
  return score;
}

}  // namespace

TTTxtConvImpl::TTTxtConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTTxtConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  if (ExtensionListHolds(ConvInfo.Extensions, UpperExtension(DataDesc))) return 1;
  std::string head;
  if (!ReadDocumentPrefix(ParseDescriptor(DataDesc).Path, kTextSniffSize, head)) return 0;
  return LooksLikeText(head) ? 1 : 0;
}

bool TTTxtConvImpl::LooksLikeText(std::string_view head) {
  const UnicodeForm form = DetectByteOrderMark(head).form;
  if (form == UnicodeForm::Utf16Le || form == UnicodeForm::Utf16Be) return true;
  size_t controls = 0;
  for (const char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return false;
    const bool allowed = byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == 0x1B;
    controls += (byte < 0x20 || byte == 0x7F) && !allowed;
  }
  return controls * kBytesPerControlChar <= head.size();
}

bool TTTxtConvImpl::IsWindowsSample(std::string_view file) {
  const std::string_view sample = DecisionSample(file);
  const auto n = static_cast<int64_t>(file.size());
  int64_t windows = 0;
  int64_t dos = 0;
  int64_t zeros = 0;
  for (size_t i = 0; i < sample.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sample[i]);
    windows += byte >= 0xC0;
    dos += byte >= 0x80 && byte <= 0xAF && !(IsWindowsMark(byte) && NextToAscii(sample, i));
    zeros += byte == 0;
  }
  return dos <= windows / 2 || zeros > n / 10 || (dos == 0 && windows == 0);
}

bool TTTxtConvImpl::IsKoi8Sample(std::string_view file) {
  const std::string_view sample = DecisionSample(file);
  return RussianLetterScore(sample, CodeTables[kKoi8CodeTable]) >
         RussianLetterScore(sample, nullptr);
}

bool TTTxtConvImpl::IsMostlyUtf8(std::string_view file) {
  const Utf8Census census = CountUtf8(file);
  return census.MultiByte > 0 && census.Invalid <= census.MultiByte &&
         (census.Invalid <= 1 || census.Invalid * kSequencesPerInvalidUtf8 < census.Sequences);
}

TTTxtConvImpl::EightBitPage TTTxtConvImpl::DecidePage(std::string_view file) {
  if (!IsWindowsSample(file)) return EightBitPage::Dos;
  return IsKoi8Sample(file) ? EightBitPage::Koi8 : EightBitPage::Windows;
}

bool TTTxtConvImpl::ReadDocument(const std::string& path) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return false;
  FileSize = static_cast<int64_t>(bytes.size());
  const ByteOrderMark mark = DetectByteOrderMark(bytes);
  if (mark.form != UnicodeForm::None) {
    Unicode = mark.form;
    bytes.erase(0, mark.size);
  } else {
    Unicode = IsMostlyUtf8(bytes) ? UnicodeForm::Utf8 : UnicodeForm::None;
  }
  Page = Unicode != UnicodeForm::None ? EightBitPage::Windows : DecidePage(bytes);
  DocText = std::move(bytes);
  return true;
}

std::string TTTxtConvImpl::TextValue() const {
  // A stray byte in a UTF-8 document is a separator, never a letter.
  if (Unicode == UnicodeForm::Utf8) {
    return Utf8ToAnsi(DocText, InvalidUtf8::Blank, FoldedOriginal::Mark);
  }
  if (Unicode != UnicodeForm::None) return UnicodeToAnsiText(Unicode, DocText);
  switch (Page) {
    case EightBitPage::Windows: return DocText;
    case EightBitPage::Koi8: return Koi8ToAnsi(DocText);
    case EightBitPage::Dos: break;
  }
  return OemToAnsi(std::string_view(DocText).substr(0, DocText.find('\0')));
}

std::string TTTxtConvImpl::Koi8ToAnsi(std::string_view text) {
  const TCodeTable& table = *CodeTables[kKoi8CodeTable];
  std::string out(text);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

void TTTxtConvImpl::AddDataFields(TRecBlock& block) { AddTextField(block, TextValue()); }

void TTTxtConvImpl::ReleaseDocument() {
  DocText.clear();
  DocText.shrink_to_fit();
  FileSize = 0;
  Page = EightBitPage::Windows;
  Unicode = UnicodeForm::None;
}

}  // namespace qx
