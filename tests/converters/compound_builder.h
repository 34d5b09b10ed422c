// Test support: builds small compound files (OLE structured storage) in memory.
//
// The root storage holds the given streams in the given order; streams shorter than 4096 bytes go
// to the mini stream, longer ones to sectors of their own. Sectors are laid out in a fixed order
// (stream sectors, mini stream, mini allocation table, directory, DIFAT, allocation table), and the
// layout is reported so that tests can damage exactly the structure they mean to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::test {

struct TestStream {
  std::string Name;  // ASCII
  std::string Data;
};

struct BuiltCompoundFile {
  std::string Bytes;
  uint32_t SectorSize = 512;
  uint32_t DirectorySector = 0;  // the first sector of the directory
  uint32_t FirstFatSector = 0;   // the allocation table's sectors follow each other from here
  uint32_t DifatSectors = 0;
  std::vector<uint32_t> StreamStarts;  // per stream: its first sector or mini sector

  // The file offset of a sector, of a directory entry (entry 0 is the root) and of the
  // allocation table entry of a sector.
  size_t SectorOffset(uint32_t sector) const { return (size_t{sector} + 1) * SectorSize; }
  size_t EntryOffset(uint32_t entry) const { return SectorOffset(DirectorySector) + 128 * entry; }
  size_t FatEntryOffset(uint32_t sector) const {
    return SectorOffset(FirstFatSector + sector / (SectorSize / 4)) +
           4 * (sector % (SectorSize / 4));
  }
};

// Version 3 (512-byte sectors) or 4 (4096-byte sectors).
BuiltCompoundFile BuildCompoundFile(const std::vector<TestStream>& streams, int major_version = 3);

void PutU32(std::string& bytes, size_t offset, uint32_t value);

}  // namespace qx::test
