/*
 * Turns bytes of a chosen code page into ANSI text. The constructor or ForCharset settles kind_,
 * and AppendAnsi branches on it: three code pages have direct routes, while the others pass
 * through iconv to UTF-32 and then character by character to AppendAnsiOf. A failed lookup or
 * iconv_open leaves kind_ at Unknown instead of reporting an error; callers can test Known, but
 * AppendAnsi gives output either way.
 */
#include "convkit/code_page_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/codepage.h"

namespace qx {
namespace {

constexpr int32_t kAnsiCodePage = 1251;
constexpr int32_t kOemCodePage = 866;
constexpr int32_t kUtf8CodePage = 65001;

struct CodePageName {
  int32_t number;
  const char* iconv_name;
};

// Windows code pages that documents name, with the C library's names for them.
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},         {737, "CP737"},          {775, "CP775"},        {850, "CP850"},
    {852, "CP852"},         {855, "CP855"},          {857, "CP857"},        {860, "CP860"},
    {861, "CP861"},         {862, "CP862"},          {863, "CP863"},        {864, "CP864"},
    {865, "CP865"},         {869, "CP869"},          {874, "CP874"},        {932, "CP932"},
    {936, "CP936"},         {949, "CP949"},          {950, "CP950"},        {1250, "CP1250"},
    {1252, "CP1252"},       {1253, "CP1253"},        {1254, "CP1254"},      {1255, "CP1255"},
    {1256, "CP1256"},       {1257, "CP1257"},        {1258, "CP1258"},      {1361, "JOHAB"},
    {10000, "MACINTOSH"},   {10007, "MAC-CYRILLIC"}, {20866, "KOI8-R"},     {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},   {28595, "ISO-8859-5"}, {28597, "ISO-8859-7"},
    {28605, "ISO-8859-15"},
};

// Charset names that need no converter of the C library.
struct CharsetName {
  std::string_view name;
  int32_t code_page;
};
constexpr CharsetName kBuiltInCharsets[] = {
    {"UTF-8", kUtf8CodePage},  {"UTF8", kUtf8CodePage},     {"WINDOWS-1251", kAnsiCodePage},
    {"CP1251", kAnsiCodePage}, {"X-CP1251", kAnsiCodePage}, {"WIN-1251", kAnsiCodePage},
    {"CP866", kOemCodePage},   {"IBM866", kOemCodePage},
};

constexpr size_t kMaxCharsetName = 40;

// A slash is refused, so a charset name cannot carry an iconv suffix such as "//TRANSLIT" into
// iconv_open.
bool IsCharsetNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

}  // namespace

struct CodePageDecoder::Converter {
  // iconv_open reports failure with -1, so the same value marks a handle that must not be closed.
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  ~Converter() {
    if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
  }
};

CodePageDecoder::CodePageDecoder(int32_t code_page) {
  if (code_page == kAnsiCodePage) {
    kind_ = Kind::Ansi;
  } else if (code_page == kOemCodePage) {
    kind_ = Kind::Oem;
  } else if (code_page == kUtf8CodePage) {
    kind_ = Kind::Utf8;
  } else {
    const auto* found =
        std::find_if(std::begin(kCodePages), std::end(kCodePages),
                     [&](const CodePageName& entry) { return entry.number == code_page; });
    if (found != std::end(kCodePages)) OpenIconv(found->iconv_name);
  }
}

CodePageDecoder CodePageDecoder::ForCharset(std::string_view name) {
  if (name.empty() || name.size() > kMaxCharsetName ||
      !std::all_of(name.begin(), name.end(), IsCharsetNameChar)) {
    return CodePageDecoder();
  }
  const std::string upper = AnsiUpperCase(name);
  for (const CharsetName& entry : kBuiltInCharsets) {
    if (entry.name == upper) return CodePageDecoder(entry.code_page);
  }
  CodePageDecoder decoder;
  decoder.OpenIconv(upper.c_str());
  return decoder;
}

// Defaulted here, where Converter is complete, because destroying the unique_ptr to it needs the
// full type.
CodePageDecoder::CodePageDecoder(CodePageDecoder&&) noexcept = default;
CodePageDecoder& CodePageDecoder::operator=(CodePageDecoder&&) noexcept = default;
CodePageDecoder::~CodePageDecoder() = default;

// UTF-32LE output has no byte order mark and one 32-bit unit per character, which a little-endian
// machine can read directly as char32_t. kind_ becomes Iconv only once converter_ is set, as
// AppendAnsi dereferences it.
void CodePageDecoder::OpenIconv(const char* name) {
  auto converter = std::make_unique<Converter>();
  converter->handle = iconv_open("UTF-32LE", name);
  if (converter->handle == reinterpret_cast<iconv_t>(-1)) return;
  converter_ = std::move(converter);
  kind_ = Kind::Iconv;
}

// A multibyte character must not be split between calls, since no state is carried over: in CP932
// the bytes 82 A0 are one character, but 82 alone at the end of a call gives a blank. The iconv
// handle's state changes even though the method is const, so two threads must not use one such
// decoder at once.
void CodePageDecoder::AppendAnsi(std::string_view bytes, std::string& out) const {
  switch (kind_) {
    case Kind::Ansi: out.append(bytes); return;
    case Kind::Oem: out += OemToAnsi(bytes); return;
    case Kind::Utf8: out += Utf8ToAnsi(bytes, InvalidUtf8::KeepAsAnsi, FoldedOriginal::Mark); return;
    case Kind::Unknown:
      for (const char c : bytes) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : ' ');
      return;
    case Kind::Iconv: break;
  }
  iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char32_t buffer[1024];
  while (in_left > 0) {
    char* to = reinterpret_cast<char*>(buffer);
    size_t to_left = sizeof buffer;
    const size_t done = iconv(converter_->handle, &in, &in_left, &to, &to_left);
    // errno has meaning only after -1, and is saved before AppendAnsiOf could change it.
    const int error = done == static_cast<size_t>(-1) ? errno : 0;
    const size_t produced = (sizeof buffer - to_left) / sizeof(char32_t);
    // Characters converted before an error are appended first, so the blank for a bad byte lands
    // in its place. A full buffer gives E2BIG and another round: 3000 characters come as 1024,
    // 1024 and 952.
    for (size_t i = 0; i < produced; ++i) AppendAnsiOf(buffer[i], out, FoldedOriginal::Mark);
    if (error == EILSEQ) {
      out.push_back(' ');  // a byte that is not valid here separates, never joins
      ++in;
      --in_left;
    } else if (error == EINVAL) {
      out.push_back(' ');  // a sequence cut off by the end of the text
      return;
    } else if (error != 0 && error != E2BIG) {
      return;
    }
  }
}

std::string CodePageDecoder::ToAnsi(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  AppendAnsi(bytes, out);
  return out;
}

}  // namespace qx
