#include "docconv/xls_workbook.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/coding.h"
#include "convkit/compound_file.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// Record types of BIFF8 (the parts of a workbook that hold text).
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kBiff8 = 0x0600;

struct Record {
  uint16_t Type = 0;
  std::vector<std::string_view> Parts;  // the record's data, then that of each CONTINUE after it
};

// The records of a stream, each with its CONTINUE records joined to it.
bool SplitRecords(std::string_view stream, std::vector<Record>& records) {
  ByteReader reader(stream);
  while (reader.Remaining() > 0) {
    uint16_t type = 0;
    uint16_t size = 0;
    std::string_view data;
    if (!reader.ReadU16(type) || !reader.ReadU16(size) || !reader.ReadBytes(size, data)) {
      return false;
    }
    if (type == kContinue && !records.empty()) {
      records.back().Parts.push_back(data);
    } else {
      records.push_back({type, {data}});
    }
  }
  return true;
}

// Reads a record's data across its CONTINUE parts. Characters of a string continue in the next
// part after a new option byte (its bit 0: two bytes per character).
class RecordCursor {
 public:
  explicit RecordCursor(const Record& record) : parts_(record.Parts) {}

  bool ReadU8(uint8_t& out) {
    if (!Available()) return false;
    out = static_cast<uint8_t>(parts_[part_][pos_++]);
    return true;
  }
  bool ReadU16(uint16_t& out) { return ReadNumber(out); }
  bool ReadU32(uint32_t& out) { return ReadNumber(out); }
  bool Skip(uint64_t count) {
    while (count > 0) {
      if (!Available()) return false;
      const uint64_t take = std::min<uint64_t>(count, parts_[part_].size() - pos_);
      pos_ += static_cast<size_t>(take);
      count -= take;
    }
    return true;
  }

  // `count` characters of a string, appended as ANSI.
  bool ReadChars(uint32_t count, bool wide, std::string& out) {
    while (count > 0) {
      if (pos_ == parts_[part_].size()) {
        uint8_t options = 0;
        if (part_ + 1 >= parts_.size()) return false;
        ++part_;
        pos_ = 0;
        if (!ReadU8(options)) return false;
        wide = (options & 1) != 0;
      }
      const size_t width = wide ? 2 : 1;
      const size_t take = std::min<size_t>(count, (parts_[part_].size() - pos_) / width);
      if (take == 0) return false;
      for (size_t i = 0; i < take; ++i, pos_ += width) {
        const char* at = parts_[part_].data() + pos_;
        AppendAnsiOf(wide ? DecodeFixed16(at) : static_cast<unsigned char>(*at), out,
                     FoldedOriginal::Mark);
      }
      count -= static_cast<uint32_t>(take);
    }
    return true;
  }

 private:
  // Whether a byte is left, moving to the next part when this one is used up.
  bool Available() {
    while (part_ < parts_.size() && pos_ == parts_[part_].size()) {
      if (part_ + 1 == parts_.size()) return false;
      ++part_;
      pos_ = 0;
    }
    return part_ < parts_.size();
  }
  template <typename T>
  bool ReadNumber(T& out) {
    out = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      uint8_t byte = 0;
      if (!ReadU8(byte)) return false;
      out |= static_cast<T>(static_cast<T>(byte) << (8 * i));
    }
    return true;
  }

  const std::vector<std::string_view>& parts_;
  size_t part_ = 0;
  size_t pos_ = 0;
};

// A string as BIFF8 stores it after its character count: options, optional run and extension
// sizes, the characters, then the runs and the extension, which are skipped.
bool ReadUnicodeString(RecordCursor& cursor, uint32_t count, std::string& out) {
  uint8_t options = 0;
  uint16_t runs = 0;
  uint32_t extension = 0;
  if (!cursor.ReadU8(options)) return false;
  if ((options & 0x08) != 0 && !cursor.ReadU16(runs)) return false;
  if ((options & 0x04) != 0 && !cursor.ReadU32(extension)) return false;
  return cursor.ReadChars(count, (options & 1) != 0, out) && cursor.Skip(uint64_t{runs} * 4) &&
         cursor.Skip(extension);
}

// The shared string table: its unique strings, or as many as the record holds when it has fewer.
bool ReadSharedStrings(const Record& record, std::vector<std::string>& strings) {
  RecordCursor cursor(record);
  uint32_t total = 0;
  uint32_t unique = 0;
  if (!cursor.ReadU32(total) || !cursor.ReadU32(unique)) return false;
  for (uint32_t i = 0; i < unique; ++i) {
    uint16_t count = 0;
    if (!cursor.ReadU16(count)) return true;  // fewer strings than counted: keep those read
    std::string text;
    if (!ReadUnicodeString(cursor, count, text)) return false;
    strings.push_back(std::move(text));
  }
  return true;
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

double RkValue(uint32_t rk) {
  double value = 0;
  if ((rk & 0x02) != 0) {
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    const uint64_t bits = uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) != 0 ? value / 100 : value;
}

// Lays the cells out: a tab after each cell, a line break where a new row starts.
class CellText {
 public:
  explicit CellText(std::string& out) : out_(out) {}

  void Add(uint16_t row, std::string_view text) {
    if (started_ && row != row_) out_ += '\n';
    started_ = true;
    row_ = row;
    out_ += text;
    out_ += '\t';
  }
  void NewSheet() {
    if (started_) out_ += '\n';
    started_ = false;
  }

 private:
  std::string& out_;
  uint16_t row_ = 0;
  bool started_ = false;
};

class WorkbookReader {
 public:
  explicit WorkbookReader(std::string& out) : cells_(out) {}

  // One record; false when it cannot be right.
  bool Take(const Record& record) {
    const std::string_view data = record.Parts.front();
    ByteReader reader(data);
    uint16_t row = 0;
    uint16_t column = 0;
    uint16_t format = 0;
    switch (record.Type) {
      case kBof:
        cells_.NewSheet();
        return true;
      case kSst:
        return ReadSharedStrings(record, strings_);
      case kString:
        return TakeFormulaString(record);
      case kMulRk:
        return TakeMulRk(data);
      default:
        break;
    }
    const bool cell = record.Type == kLabelSst || record.Type == kLabel ||
                      record.Type == kRString || record.Type == kNumber || record.Type == kRk ||
                      record.Type == kBoolErr || record.Type == kFormula;
    if (!cell) return true;
    if (!reader.ReadU16(row) || !reader.ReadU16(column) || !reader.ReadU16(format)) return false;
    return TakeCell(record, reader, row);
  }

 private:
  bool TakeCell(const Record& record, ByteReader& reader, uint16_t row) {
    uint32_t index = 0;
    uint64_t bits = 0;
    std::string_view bytes;
    switch (record.Type) {
      case kLabelSst:
        if (!reader.ReadU32(index)) return false;
        cells_.Add(row, index < strings_.size() ? strings_[index] : std::string_view());
        return true;
      case kLabel:
      case kRString:
        return TakeLabel(record, row);
      case kNumber:
        if (!reader.ReadU64(bits)) return false;
        cells_.Add(row, NumberText(std::bit_cast<double>(bits)));
        return true;
      case kRk:
        if (!reader.ReadU32(index)) return false;
        cells_.Add(row, NumberText(RkValue(index)));
        return true;
      case kBoolErr:
        if (!reader.ReadBytes(2, bytes)) return false;
        cells_.Add(row, bytes[1] != 0 ? "" : (bytes[0] != 0 ? "TRUE" : "FALSE"));
        return true;
      case kFormula:
        return TakeFormula(reader, row);
      default:
        return true;
    }
  }

  bool TakeLabel(const Record& record, uint16_t row) {
    RecordCursor cursor(record);
    uint16_t count = 0;
    std::string text;
    if (!cursor.Skip(6) || !cursor.ReadU16(count) || !ReadUnicodeString(cursor, count, text)) {
      return false;
    }
    cells_.Add(row, text);
    return true;
  }

  // A formula's cached result: a number, a boolean, or a string that the next STRING record holds.
  bool TakeFormula(ByteReader& reader, uint16_t row) {
    std::string_view result;
    if (!reader.ReadBytes(8, result)) return false;
    const bool special = result[6] == '\xFF' && result[7] == '\xFF';
    if (!special) {
      cells_.Add(row, NumberText(std::bit_cast<double>(DecodeFixed64(result.data()))));
    } else if (result[0] == 0) {
      formula_row_ = row;
      string_due_ = true;
    } else if (result[0] == 1) {
      cells_.Add(row, result[2] != 0 ? "TRUE" : "FALSE");
    }
    return true;
  }

  bool TakeFormulaString(const Record& record) {
    if (!string_due_) return true;
    string_due_ = false;
    RecordCursor cursor(record);
    uint16_t count = 0;
    std::string text;
    if (!cursor.ReadU16(count) || !ReadUnicodeString(cursor, count, text)) return false;
    cells_.Add(formula_row_, text);
    return true;
  }

  bool TakeMulRk(std::string_view data) {
    ByteReader reader(data);
    uint16_t row = 0;
    uint16_t column = 0;
    if (!reader.ReadU16(row) || !reader.ReadU16(column)) return false;
    // Pairs of format and RK value, then the last column.
    while (reader.Remaining() >= 8) {
      uint16_t format = 0;
      uint32_t rk = 0;
      reader.ReadU16(format);
      reader.ReadU32(rk);
      cells_.Add(row, NumberText(RkValue(rk)));
    }
    return reader.Remaining() == 2;
  }

  CellText cells_;
  std::vector<std::string> strings_;
  uint16_t formula_row_ = 0;
  bool string_due_ = false;
};

// Whether the stream starts with the BOF record of a BIFF8 workbook.
bool IsBiff8(std::string_view stream) {
  return stream.size() >= 6 && DecodeFixed16(stream.data()) == kBof &&
         DecodeFixed16(stream.data() + 4) == kBiff8;
}

}  // namespace

XlsResult AppendWorkbookText(std::string_view stream, std::string& text) {
  if (!IsBiff8(stream)) return XlsResult::NoWorkbook;
  std::vector<Record> records;
  const bool whole = SplitRecords(stream, records);
  WorkbookReader reader(text);
  for (const Record& record : records) {
    if (!reader.Take(record)) return XlsResult::Damaged;
  }
  return whole ? XlsResult::Ok : XlsResult::Damaged;
}

XlsResult ReadXlsText(std::string_view file_bytes, std::string& text) {
  text.clear();
  TCompoundFile file;
  if (file.Open(file_bytes) != CompoundResult::Ok) return XlsResult::NotCompound;
  std::string stream;
  if (file.ReadStreamByName("Workbook", stream) != CompoundResult::Ok) return XlsResult::NoWorkbook;
  return AppendWorkbookText(stream, text);
}

}  // namespace qx
