/*
 * Builds a compound file in memory from a list of named streams, so that tests can read files of a
 * known layout. Data is added as chains of sectors in a fixed order: large streams, the mini
 * stream, its allocation table, the directory, then the DIFAT and FAT sectors. The FAT comes late
 * because it must describe every sector, its own included, and the header is written last because
 * it needs the positions of the others. Those positions are also returned, so a test can find the
 * structures again.
 */
#include "tests/converters/compound_builder.h"

#include "common/coding.h"

namespace qx::test {
namespace {

// Marks an unused entry in the allocation tables. kNoStream has the same value but is used for
// directory links.
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// A stream shorter than this is stored in 64-byte mini sectors; one of exactly 4096 bytes already
// gets ordinary sectors.
constexpr size_t kMiniCutoff = 4096;
constexpr size_t kMiniSector = 64;

// Sectors in order, with their allocation table.
struct SectorList {
  uint32_t size;
  std::vector<std::string> sectors;
  // fat[i] holds the number of the sector that follows sectors[i], so the two lists must grow
  // together.
  std::vector<uint32_t> fat;

  // Appends the data as a chain of sectors (the last padded with zeros); its first sector.
  uint32_t AddChain(const std::string& data, uint32_t unit, std::vector<std::string>& units,
                    std::vector<uint32_t>& table) const {
    // Empty data takes no sector. Returning here also keeps table.back() below from touching an
    // empty table or the end of the previous chain.
    if (data.empty()) return kEndOfChain;
    const auto first = static_cast<uint32_t>(units.size());
    for (size_t at = 0; at < data.size(); at += unit) {
      std::string piece = data.substr(at, unit);
      piece.resize(unit, '\0');
      units.push_back(piece);
      // After the push, units.size() is the number of the next sector, so each entry points one
      // ahead and the last is corrected after the loop. 130 bytes in units of 64, added to an
      // empty list, give the entries 1, 2 and end of chain.
      table.push_back(static_cast<uint32_t>(units.size()));
    }
    table.back() = kEndOfChain;
    return first;
  }
  uint32_t Add(const std::string& data) { return AddChain(data, size, sectors, fat); }
};

std::string DirectoryEntry(const std::string& name, uint8_t type, uint32_t child, uint32_t right,
                           uint32_t start, uint64_t size) {
  std::string entry(128, '\0');
  // Names are stored as UTF-16LE: each character goes into an even byte and the zero above it is
  // already there. The limit of 31 leaves room for the terminator in the 64-byte name field.
  for (size_t i = 0; i < name.size() && i < 31; ++i) entry[2 * i] = name[i];
  // The length counts bytes and includes the terminator: "Root Entry" has 10 characters and gives
  // 22.
  EncodeFixed16(entry.data() + 0x40,
                static_cast<uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
  entry[0x42] = static_cast<char>(type);
  entry[0x43] = 1;  // black
  EncodeFixed32(entry.data() + 0x44, kNoStream);
  EncodeFixed32(entry.data() + 0x48, right);
  EncodeFixed32(entry.data() + 0x4C, child);
  EncodeFixed32(entry.data() + 0x74, start);
  EncodeFixed64(entry.data() + 0x78, size);
  return entry;
}

}  // namespace

// Overwrites four bytes in place and does not extend the string, so offset + 4 must not exceed its
// size.
void PutU32(std::string& bytes, size_t offset, uint32_t value) {
  EncodeFixed32(bytes.data() + offset, value);
}

BuiltCompoundFile BuildCompoundFile(const std::vector<TestStream>& streams, int major_version) {
  BuiltCompoundFile built;
  built.SectorSize = major_version == 4 ? 4096 : 512;
  SectorList list{built.SectorSize, {}, {}};

  std::vector<std::string> mini_sectors;
  std::vector<uint32_t> mini_fat;
  // A start recorded here is a mini sector number for a short stream and an ordinary sector number
  // for a long one.
  for (const TestStream& stream : streams) {
    built.StreamStarts.push_back(
        stream.Data.size() < kMiniCutoff
            ? list.AddChain(stream.Data, kMiniSector, mini_sectors, mini_fat)
            : list.Add(stream.Data));
  }
  std::string mini_stream;
  for (const std::string& s : mini_sectors) mini_stream += s;
  const uint32_t mini_stream_start = list.Add(mini_stream);
  std::string mini_fat_bytes;
  for (const uint32_t entry : mini_fat) EncodeFixed32(mini_fat_bytes, entry);
  // Filled up with free entries, because the zeros that AddChain pads with would read as links to
  // mini sector 0.
  while (!mini_fat.empty() && mini_fat_bytes.size() % built.SectorSize != 0)
    EncodeFixed32(mini_fat_bytes, kFree);
  const uint32_t mini_fat_start = list.Add(mini_fat_bytes);

  // The root's children hang off each other's right links: a valid, if unbalanced, tree.
  const auto count = static_cast<uint32_t>(streams.size());
  // The root is entry 0, and its start and size describe the mini stream. Stream i becomes entry i
  // + 1, so its right link to the next stream is i + 2.
  std::string directory = DirectoryEntry("Root Entry", 5, count ? 1 : kNoStream, kNoStream,
                                         mini_stream_start, mini_stream.size());
  for (uint32_t i = 0; i < count; ++i) {
    directory += DirectoryEntry(streams[i].Name, 2, kNoStream, i + 1 < count ? i + 2 : kNoStream,
                                built.StreamStarts[i], streams[i].Data.size());
  }
  while (directory.size() % built.SectorSize != 0)
    directory += DirectoryEntry("", 0, kNoStream, kNoStream, 0, 0);
  built.DirectorySector = list.Add(directory);

  // Enough allocation table sectors for every sector, themselves and the DIFAT sectors included.
  const uint32_t per_sector = built.SectorSize / 4;
  uint32_t fat_sectors = 1;
  uint32_t difat_sectors = 0;
  for (;;) {
    // The header lists the first 109 FAT sectors. Each DIFAT sector lists per_sector - 1 more and
    // keeps its last slot for a link, so the division rounds up: with 512-byte sectors, 110 to 236
    // FAT sectors need one DIFAT sector and 237 need two.
    difat_sectors = fat_sectors > 109 ? (fat_sectors - 109 + per_sector - 2) / (per_sector - 1) : 0;
    // Adding a FAT sector may itself require more entries, hence the loop. 200 sectors of 512
    // bytes don't fit one FAT sector of 128 entries, but 202 fit the 256 entries of two.
    if (list.sectors.size() + fat_sectors + difat_sectors <= size_t{fat_sectors} * per_sector)
      break;
    ++fat_sectors;
  }
  built.DifatSectors = difat_sectors;
  const auto first_difat = static_cast<uint32_t>(list.sectors.size());
  built.FirstFatSector = first_difat + difat_sectors;
  for (uint32_t i = 0; i < difat_sectors; ++i) {
    std::string sector;
    for (uint32_t k = 0; k < per_sector - 1; ++k) {
      const uint32_t index = 109 + i * (per_sector - 1) + k;
      EncodeFixed32(sector, index < fat_sectors ? built.FirstFatSector + index : kFree);
    }
    EncodeFixed32(sector, i + 1 < difat_sectors ? first_difat + i + 1 : kEndOfChain);
    list.sectors.push_back(sector);
    list.fat.push_back(kDifatSector);
  }
  // The FAT's own sectors are entered before it is written out, as the table has to mark them too.
  // The resize then fills it to whole sectors with free entries.
  for (uint32_t i = 0; i < fat_sectors; ++i) list.fat.push_back(kFatSector);
  list.fat.resize(size_t{fat_sectors} * per_sector, kFree);
  for (uint32_t i = 0; i < fat_sectors; ++i) {
    std::string sector;
    for (uint32_t k = 0; k < per_sector; ++k) EncodeFixed32(sector, list.fat[i * per_sector + k]);
    list.sectors.push_back(sector);
  }

  // The header takes a full sector, so sector n begins at (n + 1) * SectorSize in the finished
  // bytes.
  std::string header(built.SectorSize, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  EncodeFixed16(header.data() + 0x18, 0x3E);
  EncodeFixed16(header.data() + 0x1A, static_cast<uint16_t>(major_version));
  EncodeFixed16(header.data() + 0x1C, 0xFFFE);
  // Sector sizes are stored as powers of two: 1 << 12 is 4096, 1 << 9 is 512, and the 6 below
  // stands for 64-byte mini sectors.
  EncodeFixed16(header.data() + 0x1E, major_version == 4 ? 12 : 9);
  EncodeFixed16(header.data() + 0x20, 6);
  EncodeFixed32(header.data() + 0x2C, fat_sectors);
  EncodeFixed32(header.data() + 0x30, built.DirectorySector);
  EncodeFixed32(header.data() + 0x38, kMiniCutoff);
  EncodeFixed32(header.data() + 0x3C, mini_fat_start);
  EncodeFixed32(header.data() + 0x40,
                static_cast<uint32_t>(mini_fat_bytes.size() / built.SectorSize));
  EncodeFixed32(header.data() + 0x44, difat_sectors ? first_difat : kEndOfChain);
  EncodeFixed32(header.data() + 0x48, difat_sectors);
  for (uint32_t i = 0; i < 109; ++i)
    EncodeFixed32(header.data() + 0x4C + 4 * i, i < fat_sectors ? built.FirstFatSector + i : kFree);

  built.Bytes = header;
  for (const std::string& sector : list.sectors) built.Bytes += sector;
  return built;
}

}  // namespace qx::test
