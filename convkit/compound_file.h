// TCompoundFile: a reader of compound files (OLE structured storage), the container of Word
// documents.
//
// The file is held in memory by the caller (read with the converters' size limit) and must
// outlive the reader. `Open` checks the header (versions 3 and 4), loads the allocation table
// through the header's and the chained DIFAT entries, the mini allocation table, the mini stream
// and the directory. Streams of the root storage are listed with `RootElements` and read whole
// with `ReadStream`.
//
// Everything read from the file is checked before use: sector numbers against the sectors the
// file holds, every chain against cycles (a sector met twice), directory links against the
// directory, and a stream's size against the size of the file, so a damaged or hostile file gives
// a result code, never a crash, a hang or an allocation larger than the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class CompoundResult {
  Ok,
  NotCompound,  // no compound file signature, or a header this reader does not know
  Damaged,      // a sector number, chain, size or directory link that cannot be right
  NotFound,     // no stream of that name in the root storage
};

// One element of a storage, as the directory describes it.
struct TStorageElement {
  std::string Name;  // the UTF-16 name recoded to ANSI ("?" for what the code page lacks)
  uint8_t Type = 0;  // kStorageObject or kStreamObject
  uint64_t Size = 0;
  uint32_t StartSector = 0;
};

inline constexpr uint8_t kStorageObject = 1;
inline constexpr uint8_t kStreamObject = 2;

class TCompoundFile {
 public:
  // Reads the structure of the compound file in `bytes`. On failure the reader lists nothing.
  CompoundResult Open(std::string_view bytes);

  // The streams and storages of the root storage, in directory order.
  const std::vector<TStorageElement>& RootElements() const { return root_elements_; }

  // The whole content of a stream element (Damaged when its chain is broken or short).
  CompoundResult ReadStream(const TStorageElement& element, std::string& out) const;
  // The first stream of the root storage whose name equals `name` exactly, read whole.
  CompoundResult ReadStreamByName(std::string_view name, std::string& out) const;

 private:
  struct DirectoryEntry;

  bool ReadSector(uint32_t sector, std::string& out) const;
  // A chain of sectors: `size` bytes of it, or up to its end without a size.
  CompoundResult ReadChain(uint32_t start, std::optional<uint64_t> size, std::string& out) const;
  CompoundResult ReadMiniChain(uint32_t start, uint64_t size, std::string& out) const;
  CompoundResult LoadAllocationTable(uint32_t fat_sectors, uint32_t first_difat,
                                     uint32_t difat_sectors);
  CompoundResult LoadRootElements(const std::vector<DirectoryEntry>& entries);

  std::string_view bytes_;
  uint32_t sector_size_ = 512;
  uint32_t sector_count_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> mini_fat_;
  std::string mini_stream_;
  std::vector<TStorageElement> root_elements_;
};

}  // namespace qx
