// The settings of the word index data server, read from the machine hive.
//
// Values live under "<registry root>\QXDataServer" in HKEY_LOCAL_MACHINE. A value that is missing,
// 0, of the wrong type or unreadable takes its default. Values beyond what a block can sensibly
// use are brought within bounds (see ReadDataServerSettings). `OffsetLimit` is no registry value:
// it is the largest file offset a block may reach (2^31 - 1, which its 32-bit slots and links can
// address); tests lower it to reach the limit with small files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/index_format.h"

namespace qx {

inline constexpr std::string_view kDataServerName = "QXDataServer";

struct DataServerSettings {
  std::string Dictionary = "Dict";         // "Dictionary": the words adapter's folder
  int32_t SizeWordDef = 0;                 // "SizeWordDef": read, no effect
  int32_t ChunkSize = 40;                  // "ChunkSize": the least record size in bytes
  int32_t CircuitLen = 10;                 // "CircuitLen": longest chain before it is split
  int32_t IndexCacheSize = 2097152;        // "IndexCacheSize": bytes of the index file cached
  int32_t ChunkCacheSize = 4194304;        // "ChunkCacheSize": any value but 0 enables the cache
  int32_t MaxChunkCacheSize = 20000000;    // "MaxChunkCacheSize": chunk cache bound, block size
  int32_t Flags = 0;                       // "Flags": bit 0x08 skips full blocks for indexing
  int64_t OffsetLimit = kMaxBlockOffset;
};

// Bit of `Flags`: a block whose chunk file is within 100,000 bytes of MaxChunkCacheSize is not
// opened for indexing.
inline constexpr int32_t kSkipFullBlocks = 0x08;

// The registry key of the server's settings: the root, "\" and "QXDataServer".
std::string DataServerRegistryKey(std::string_view registry_root);

// Reads the settings. CircuitLen is kept within 1..10,000, ChunkSize within the record sizes a
// block allows, and the cache sizes within 0..1 GiB.
DataServerSettings ReadDataServerSettings(std::string_view registry_root);

}  // namespace qx
