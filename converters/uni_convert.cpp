/*
 * Turns arbitrary bytes into a marker line followed by the runs that pass as text, in one scan
 * from start to end. The path-based entry picks a type from a sample, reads the file whole and
 * loops over ReadNextRun. That scanner chooses a character reader by type, cuts runs at break
 * characters and asks IsGoodRun about those short enough, going on until one passes or the bytes
 * run out. TUniSource carries the position and the UTF-16 flag between calls, so one source must
 * serve a whole conversion.
 */
#include "converters/uni_convert.h"

#include <algorithm>
#include <cstring>

#include "converters/code_tables.h"
#include "convkit/document_file.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace qx {
namespace {

constexpr size_t kTypeSampleSize = 1000;
constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(const char* run, int length, std::string_view prefix) {
  return static_cast<size_t>(length) >= prefix.size() &&
         std::memcmp(run, prefix.data(), prefix.size()) == 0;
}

// 1 + the number of positions from `first` on that hold the character `c`.
int Occurrences(const char* run, int length, int first, char c) {
  return 1 + static_cast<int>(std::count(run + first, run + length, c));
}

// An "@" needs a "." after it; the first "@" ends these checks. Five equal characters in a row
// are never text.
bool PassesCharacterChecks(const char* run, int length) {
  for (int i = 0; i < length; ++i) {
    if (run[i] == '@') return std::memchr(run + i + 1, '.', length - i - 1) != nullptr;
    if (i + 4 < length &&
        std::all_of(run + i + 1, run + i + 5, [&](char c) { return c == run[i]; }))
      return false;
  }
  return true;
}

// Word documents and workbooks are full of field instructions, scanner marks and filler: runs
// such as TOC1, REF2 or OCRUNCERTAIN001 are instructions, and a run made mostly of its first or
// second character is filler.
bool PassesDocumentChecks(const char* run, int length) {
  if (length > 4 && IsDigit(run[3]) &&
      (StartsWith(run, length, "TOC") || StartsWith(run, length, "REF")))
    return false;
  if (length > 12 && IsDigit(run[12]) && StartsWith(run, length, "OCRUNCERTAIN")) return false;
  if (length <= 3) return true;
  // The limit is 4 for lengths 4 to 9, then a third of the length: 3 at length 10, 10 at length
  // 30. So "aabaaa" fails, with five "a" against 4.
  const int most = length < 10 ? 4 : length / 3;
  return Occurrences(run, length, 1, run[0]) <= most && Occurrences(run, length, 2, run[1]) <= most;
}

}  // namespace

// CR and LF do not break, so a run can span lines, while a TAB ends it. Zero counts as a break
// here, but ReadNextRun skips zeros before asking.
bool IsBreakChar(unsigned char c) { return (c < 32 && c != '\r' && c != '\n') || c >= 128; }

unsigned char ReadDosChar(TUniSource& file) {
  const int c = file.Get();
  if (c >= 0x20 && c <= 0x7A) return static_cast<unsigned char>(c);
  if ((c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1)) return (*CodeTables[kDosCodeTable])[c];
  return 0;
}

std::string ReadWideChar(TUniSource& file) {
  const bool after_unit = file.AfterUtf16Unit();
  // Cleared up front so that every early return leaves it false; a unit accepted below sets it
  // again.
  file.SetAfterUtf16Unit(false);
  const int c1 = file.Get();
  if (c1 < 0) return {};
  const int c2 = file.Get();
  if (c2 > 4 || c2 < 0) {
    // At the end of the bytes nothing was taken for c2, so a put-back there would return c1 and
    // the caller would read it forever.
    if (c2 > 4) file.PutBack();  // c1 stands alone
    return c1 >= 0x80 ? std::string() : std::string(1, static_cast<char>(c1));
  }
  const auto unit = static_cast<char32_t>(c1 | (c2 << 8));
  // Bytes 65 01 form U+0165, which is dropped unless a unit came just before. Both bytes stay
  // consumed.
  if (unit > 0x2FF || (unit > 0xFF && !after_unit)) return {};
  file.SetAfterUtf16Unit(true);
  if (unit < 0x80) return std::string(1, static_cast<char>(c1));
  std::string folded;
  AppendAnsiOf(unit, folded);
  const bool ascii_form = std::all_of(folded.begin(), folded.end(), [](char c) {
    return c > ' ' && static_cast<unsigned char>(c) < 0x80;
  });
  return ascii_form ? folded : std::string();
}

bool IsGoodRun(const char* run, int type, int length) {
  // A run that ends before its first character arrives here with length 0. Rejecting it keeps
  // ReadNextRun from returning 0, its end signal, too early.
  if (length < 1) return false;
  if (!PassesCharacterChecks(run, length)) return false;
  if (type != kUniWordDocument && type != kUniExcelWorkbook) return true;
  return PassesDocumentChecks(run, length);
}

int ReadNextRun(TUniSource& file, int type, char (&buffer)[kRunBufferSize]) {
  // A local flag is enough: inside a tag nothing is stored and no break is seen, so a run cannot
  // be returned mid-tag except at the end of the bytes.
  bool in_tag = false;
  while (!file.AtEnd()) {
    int length = 0;
    bool ended = false;
    while (!ended && length < kMaxRunLength && !file.AtEnd()) {
      const std::string characters =
          type == kUniDosText ? std::string(1, static_cast<char>(ReadDosChar(file)))
                              : ReadWideChar(file);
      for (size_t k = 0; k < characters.size() && !ended && length < kMaxRunLength; ++k) {
        const auto ch = static_cast<unsigned char>(characters[k]);
        if (type == kUniHtmlPage) {
          if (in_tag && ch == '>') {
            in_tag = false;
            ended = true;
            continue;
          }
          if (ch == '<') in_tag = true;
        }
        if (in_tag || ch == 0) continue;
        // A leading mark ends the still empty run, which is rejected, and scanning restarts after
        // it: "--abc" gives "abc".
        if ((length == 0 && (ch == '_' || ch == '-' || ch == '\'')) || IsBreakChar(ch)) {
          ended = true;
          continue;
        }
        buffer[length++] = static_cast<char>(ch);
      }
    }
    buffer[length] = '\0';
    // A run that fills up is dropped and the scan resumes right behind it, so 130 unbroken letters
    // lose two blocks of 60 and leave a run of 10 to be judged.
    if (length < kMaxRunLength && IsGoodRun(buffer, type, length)) return length;
  }
  buffer[0] = '\0';
  return 0;
}

int DetectFileTypeOf(std::string_view extension, std::string_view head) {
  head = head.substr(0, std::min(head.size(), kTypeSampleSize));
  if (head.starts_with(kCompoundSignature)) {
    if (extension == ".DOC") return kUniWordDocument;
    if (extension == ".XLS") return kUniExcelWorkbook;
  }
  if (extension == ".HTM" || extension == ".HTML" || extension == ".SHTML") return kUniHtmlPage;
  int letters = 0;  // Windows-1251 letters
  int dos = 0;      // DOS 866 letters that are not Windows-1251 letters
  int zeros = 0;
  for (const char ch : head) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0xC0) ++letters;
    if (c >= 0x80 && c <= 0xAF) ++dos;
    if (c == 0) ++zeros;
  }
  const int count = static_cast<int>(head.size());
  // With 100 DOS letters and 150 others, 100 > 75 selects DOS, provided at most a tenth of the
  // sample is zero bytes. Plain ASCII and an empty sample give 0 > 0 and stay single-byte.
  return dos > letters / 2 && zeros <= count / 10 ? kUniDosText : kUniSingleByteText;
}

int DetectFileType(const std::string& path) {
  std::string head;
  if (!ReadDocumentPrefix(path, kTypeSampleSize, head)) return kUniUnreadable;
  return DetectFileTypeOf(FileExtension(path), head);
}

std::string UniConvertBytes(std::string_view bytes, int type) {
  std::string text(kUniConvHeader);
  text += "\r\n";
  TUniSource file(bytes);
  char run[kRunBufferSize];
  while (const int length = ReadNextRun(file, type, run)) {
    text.append(run, static_cast<size_t>(length));
    text += ' ';
  }
  return text;
}

std::string UniConvert(const std::string& path) {
  const int type = DetectFileType(path);
  if (type == kUniUnreadable) return {};
  std::string bytes;
  // The sample being readable does not settle this second, whole read, which has its own failures
  // such as the size limit.
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return {};
  return UniConvertBytes(bytes, type);
}

}  // namespace qx
