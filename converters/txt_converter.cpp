#include "converters/txt_converter.h"

#include <algorithm>

#include "converters/class_ids.h"
#include "converters/document_file.h"
#include "platform/codepage.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTTxtConvProgId,
                                       .Name = "TxtConv",
                                       .Title = "Plain Text Converter",
                                       .Extensions = ".TXT",
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = ""};

constexpr int64_t kSampleOffset = 1280;  // from this byte when the file has twice as many
constexpr int64_t kSampleSize = 8192;

std::string environment;  // the class's Environment

}  // namespace

TTTxtConvImpl::TTTxtConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTTxtConvImpl::IsCorrectFormat(std::string_view) { return 1; }

bool TTTxtConvImpl::IsWindowsSample(std::string_view file) {
  const int64_t n = static_cast<int64_t>(file.size());
  const int64_t start = n >= 2 * kSampleOffset ? kSampleOffset : 0;
  const std::string_view sample = file.substr(
      static_cast<size_t>(start), static_cast<size_t>(std::min(n - start, kSampleSize)));
  int64_t windows = 0;
  int64_t dos = 0;
  int64_t zeros = 0;
  for (const char c : sample) {
    const auto byte = static_cast<unsigned char>(c);
    windows += byte >= 0xC0;
    dos += byte >= 0x80 && byte <= 0xAF;
    zeros += byte == 0;
  }
  return dos <= windows / 2 || zeros > n / 10 || (dos == 0 && windows == 0);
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
    Unicode = LooksLikeUtf8(bytes) ? UnicodeForm::Utf8 : UnicodeForm::None;
  }
  IsWindowsText = Unicode != UnicodeForm::None || IsWindowsSample(bytes);
  DocText = std::move(bytes);
  return true;
}

std::string TTTxtConvImpl::TextValue() const {
  if (Unicode != UnicodeForm::None) return UnicodeToAnsiText(Unicode, DocText);
  if (IsWindowsText) return DocText;
  return OemToAnsi(std::string_view(DocText).substr(0, DocText.find('\0')));
}

void TTTxtConvImpl::AddDataFields(TRecBlock& block) { AddTextField(block, TextValue()); }

void TTTxtConvImpl::ReleaseDocument() {
  DocText.clear();
  DocText.shrink_to_fit();
  FileSize = 0;
  IsWindowsText = true;
  Unicode = UnicodeForm::None;
}

}  // namespace qx
