#include "convkit/compound_file.h"

#include <algorithm>

#include "common/coding.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// Header layout of a compound file (offsets from the start of the file).
constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr size_t kHeaderSize = 512;
constexpr size_t kMajorVersionOffset = 0x1A;
constexpr size_t kByteOrderOffset = 0x1C;
constexpr size_t kSectorShiftOffset = 0x1E;
constexpr size_t kMiniSectorShiftOffset = 0x20;
constexpr size_t kFatSectorsOffset = 0x2C;
constexpr size_t kFirstDirectorySectorOffset = 0x30;
constexpr size_t kMiniStreamCutoffOffset = 0x38;
constexpr size_t kFirstMiniFatSectorOffset = 0x3C;
constexpr size_t kFirstDifatSectorOffset = 0x44;
constexpr size_t kDifatSectorsOffset = 0x48;
constexpr size_t kHeaderDifatOffset = 0x4C;
constexpr uint32_t kHeaderDifatEntries = 109;

constexpr uint16_t kByteOrderMark = 0xFFFE;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kMiniSectorShift = 6;
constexpr uint32_t kMiniSectorSize = 1u << kMiniSectorShift;

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

// Directory entry layout: 128 bytes each.
constexpr size_t kEntrySize = 128;
constexpr size_t kEntryNameBytes = 64;
constexpr size_t kEntryNameLengthOffset = 0x40;
constexpr size_t kEntryTypeOffset = 0x42;
constexpr size_t kEntryLeftOffset = 0x44;
constexpr size_t kEntryRightOffset = 0x48;
constexpr size_t kEntryChildOffset = 0x4C;
constexpr size_t kEntryStartOffset = 0x74;
constexpr size_t kEntrySizeOffset = 0x78;
constexpr uint8_t kRootObject = 5;

uint32_t U32At(std::string_view bytes, size_t offset) {
  return DecodeFixed32(bytes.data() + offset);
}
uint16_t U16At(std::string_view bytes, size_t offset) {
  return DecodeFixed16(bytes.data() + offset);
}

// Follows a chain of units (sectors or mini sectors) through its allocation table from `start`:
// exactly the units that `size` bytes need, or, without a size, up to the end-of-chain mark. A unit
// outside the table or the file, a unit met twice and a chain shorter than the size are damage.
CompoundResult ReadChainOf(const std::vector<uint32_t>& table, uint32_t unit_count, uint32_t start,
                           std::optional<uint64_t> size, uint32_t unit_size, const auto& read_unit,
                           std::string& out) {
  out.clear();
  const uint64_t needed = size ? (*size + unit_size - 1) / unit_size : UINT64_MAX;
  if (size) out.reserve(static_cast<size_t>(needed * unit_size));
  std::vector<bool> seen(unit_count);
  uint32_t unit = start;
  for (uint64_t i = 0; i < needed; ++i) {
    if (!size && unit == kEndOfChain) break;
    if (unit >= unit_count || unit >= table.size() || seen[unit]) return CompoundResult::Damaged;
    seen[unit] = true;
    if (!read_unit(unit, out)) return CompoundResult::Damaged;
    unit = table[unit];
  }
  if (size) out.resize(static_cast<size_t>(*size));
  return CompoundResult::Ok;
}

}  // namespace

struct TCompoundFile::DirectoryEntry {
  TStorageElement Element;
  uint32_t Left = kNoStream;
  uint32_t Right = kNoStream;
  uint32_t Child = kNoStream;
};

bool TCompoundFile::ReadSector(uint32_t sector, std::string& out) const {
  const uint64_t offset = (uint64_t{sector} + 1) * sector_size_;
  if (offset >= bytes_.size()) return false;
  // A last sector cut short by the writer reads as if padded with zeros.
  const size_t available = std::min<uint64_t>(sector_size_, bytes_.size() - offset);
  out.append(bytes_.data() + offset, available);
  out.append(sector_size_ - available, '\0');
  return true;
}

CompoundResult TCompoundFile::ReadChain(uint32_t start, std::optional<uint64_t> size,
                                        std::string& out) const {
  return ReadChainOf(
      fat_, sector_count_, start, size, sector_size_,
      [this](uint32_t sector, std::string& dst) { return ReadSector(sector, dst); }, out);
}

CompoundResult TCompoundFile::ReadMiniChain(uint32_t start, uint64_t size, std::string& out) const {
  const auto mini_sectors = static_cast<uint32_t>(mini_stream_.size() / kMiniSectorSize);
  return ReadChainOf(
      mini_fat_, mini_sectors, start, size, kMiniSectorSize,
      [this](uint32_t sector, std::string& dst) {
        dst.append(mini_stream_, size_t{sector} * kMiniSectorSize, kMiniSectorSize);
        return true;
      },
      out);
}

CompoundResult TCompoundFile::LoadAllocationTable(uint32_t fat_sectors, uint32_t first_difat,
                                                  uint32_t difat_sectors) {
  if (fat_sectors > sector_count_) return CompoundResult::Damaged;
  std::vector<uint32_t> fat_sector_numbers;
  fat_sector_numbers.reserve(fat_sectors);
  for (uint32_t i = 0; i < kHeaderDifatEntries && fat_sector_numbers.size() < fat_sectors; ++i)
    fat_sector_numbers.push_back(U32At(bytes_, kHeaderDifatOffset + 4 * i));

  // The rest of the list lives in a chain of DIFAT sectors, each ending with the next one's number.
  const uint32_t entries_per_difat = sector_size_ / 4 - 1;
  std::vector<bool> seen(sector_count_);
  uint32_t difat = first_difat;
  std::string sector;
  for (uint32_t n = 0; fat_sector_numbers.size() < fat_sectors; ++n) {
    if (n >= difat_sectors || difat >= sector_count_ || seen[difat]) return CompoundResult::Damaged;
    seen[difat] = true;
    sector.clear();
    ReadSector(difat, sector);
    for (uint32_t i = 0; i < entries_per_difat && fat_sector_numbers.size() < fat_sectors; ++i)
      fat_sector_numbers.push_back(U32At(sector, 4 * i));
    difat = U32At(sector, 4 * entries_per_difat);
  }

  fat_.reserve(size_t{fat_sectors} * (sector_size_ / 4));
  for (const uint32_t number : fat_sector_numbers) {
    if (number >= sector_count_) return CompoundResult::Damaged;
    sector.clear();
    ReadSector(number, sector);
    for (size_t i = 0; i < sector.size(); i += 4) fat_.push_back(U32At(sector, i));
  }
  return CompoundResult::Ok;
}

CompoundResult TCompoundFile::LoadRootElements(const std::vector<DirectoryEntry>& entries) {
  // The root's children form a binary tree linked through the left and right siblings; walk it in
  // order without recursion, refusing links outside the directory and entries met twice.
  std::vector<bool> seen(entries.size());
  seen[0] = true;
  std::vector<uint32_t> pending;
  uint32_t node = entries[0].Child;
  while (node != kNoStream || !pending.empty()) {
    while (node != kNoStream) {
      if (node >= entries.size() || seen[node]) return CompoundResult::Damaged;
      seen[node] = true;
      pending.push_back(node);
      node = entries[node].Left;
    }
    node = pending.back();
    pending.pop_back();
    const TStorageElement& element = entries[node].Element;
    if (element.Type == kStorageObject || element.Type == kStreamObject)
      root_elements_.push_back(element);
    node = entries[node].Right;
  }
  return CompoundResult::Ok;
}

CompoundResult TCompoundFile::Open(std::string_view bytes) {
  *this = TCompoundFile{};
  if (bytes.size() < kHeaderSize || !bytes.starts_with(kSignature))
    return CompoundResult::NotCompound;
  const uint16_t major = U16At(bytes, kMajorVersionOffset);
  const uint16_t shift = U16At(bytes, kSectorShiftOffset);
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) ||
      U16At(bytes, kByteOrderOffset) != kByteOrderMark ||
      U16At(bytes, kMiniSectorShiftOffset) != kMiniSectorShift ||
      U32At(bytes, kMiniStreamCutoffOffset) != kMiniStreamCutoff) {
    return CompoundResult::NotCompound;
  }
  bytes_ = bytes;
  sector_size_ = 1u << shift;
  // Sector n starts at (n + 1) * sector size; a last sector cut short still counts.
  sector_count_ = static_cast<uint32_t>(std::min<uint64_t>(
      bytes.size() > sector_size_ ? (bytes.size() - 1) / sector_size_ : 0, kEndOfChain));

  CompoundResult result =
      LoadAllocationTable(U32At(bytes, kFatSectorsOffset), U32At(bytes, kFirstDifatSectorOffset),
                          U32At(bytes, kDifatSectorsOffset));
  std::string directory;
  if (result == CompoundResult::Ok)
    result = ReadChain(U32At(bytes, kFirstDirectorySectorOffset), std::nullopt, directory);
  std::vector<DirectoryEntry> entries;
  if (result == CompoundResult::Ok) {
    entries.resize(directory.size() / kEntrySize);
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string_view raw = std::string_view(directory).substr(i * kEntrySize, kEntrySize);
      DirectoryEntry& entry = entries[i];
      // The name length counts bytes with the terminating zero unit.
      const size_t name_bytes =
          std::min<size_t>(U16At(raw, kEntryNameLengthOffset), kEntryNameBytes);
      entry.Element.Name = Utf16LeToAnsi(raw.substr(0, name_bytes >= 2 ? name_bytes - 2 : 0));
      entry.Element.Type = static_cast<uint8_t>(raw[kEntryTypeOffset]);
      entry.Element.StartSector = U32At(raw, kEntryStartOffset);
      // Version 3 files keep only the low 32 bits of a size; the high half may hold anything.
      entry.Element.Size =
          major == 3 ? U32At(raw, kEntrySizeOffset) : DecodeFixed64(raw.data() + kEntrySizeOffset);
      entry.Left = U32At(raw, kEntryLeftOffset);
      entry.Right = U32At(raw, kEntryRightOffset);
      entry.Child = U32At(raw, kEntryChildOffset);
    }
    if (entries.empty() || entries[0].Element.Type != kRootObject) result = CompoundResult::Damaged;
  }
  if (result == CompoundResult::Ok) result = LoadRootElements(entries);
  if (result != CompoundResult::Ok) {
    *this = TCompoundFile{};
    return result;
  }

  // Small streams live in the mini stream (the root entry's chain) and are chained through the
  // mini allocation table. Damage there only makes the small streams unreadable.
  const TStorageElement& root = entries[0].Element;
  std::string mini_fat_bytes;
  if (root.Size <= bytes.size() &&
      ReadChain(root.StartSector, root.Size, mini_stream_) == CompoundResult::Ok &&
      ReadChain(U32At(bytes, kFirstMiniFatSectorOffset), std::nullopt, mini_fat_bytes) ==
          CompoundResult::Ok) {
    for (size_t i = 0; i + 4 <= mini_fat_bytes.size(); i += 4)
      mini_fat_.push_back(U32At(mini_fat_bytes, i));
  } else {
    mini_stream_.clear();
  }
  return CompoundResult::Ok;
}

CompoundResult TCompoundFile::ReadStream(const TStorageElement& element, std::string& out) const {
  out.clear();
  if (element.Type != kStreamObject || element.Size > bytes_.size()) return CompoundResult::Damaged;
  const CompoundResult result = element.Size < kMiniStreamCutoff
                                    ? ReadMiniChain(element.StartSector, element.Size, out)
                                    : ReadChain(element.StartSector, element.Size, out);
  if (result != CompoundResult::Ok) out.clear();
  return result;
}

CompoundResult TCompoundFile::ReadStreamByName(std::string_view name, std::string& out) const {
  out.clear();
  for (const TStorageElement& element : root_elements_) {
    if (element.Type == kStreamObject && element.Name == name) return ReadStream(element, out);
  }
  return CompoundResult::NotFound;
}

}  // namespace qx
