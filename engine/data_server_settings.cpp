/*
 * Reads the data server's tuning values from its own key in the machine hive. Each read starts
 * from the default already in the settings struct, so a missing or unusable value leaves that
 * default, and too large a size is cut to its limit instead of refused.
 */
#include "engine/data_server_settings.h"

#include <algorithm>

#include "platform/registry.h"

namespace qx {
namespace {

constexpr int32_t kMaxCircuitLen = 10000;
constexpr int32_t kMaxCacheSize = 1 << 30;

// A dword value as a positive int32, or the fallback when missing, 0 or unusable.
int32_t ReadPositive(const std::string& key, std::string_view name, int32_t fallback) {
  uint32_t value = 0;
  if (RegistryReadDword(RegRoot::LocalMachine, key, name, value) != RegResult::Ok) return fallback;
  // Tested before the cast: a stored 0x80000000 gives the fallback, not a negative size.
  if (value == 0 || value > static_cast<uint32_t>(INT32_MAX)) return fallback;
  return static_cast<int32_t>(value);
}

}  // namespace

std::string DataServerRegistryKey(std::string_view registry_root) {
  return std::string(registry_root) + "\\" + std::string(kDataServerName);
}

DataServerSettings ReadDataServerSettings(std::string_view registry_root) {
  const std::string key = DataServerRegistryKey(registry_root);
  DataServerSettings settings;
  std::string dictionary;
  if (RegistryReadString(RegRoot::LocalMachine, key, "Dictionary", dictionary) == RegResult::Ok &&
      !dictionary.empty()) {
    settings.Dictionary = dictionary;
  }
  // With 0 as fallback, a missing value and a stored 0 look the same to the caller.
  settings.SizeWordDef = ReadPositive(key, "SizeWordDef", 0);
  settings.ChunkSize = std::min(ReadPositive(key, "ChunkSize", settings.ChunkSize),
                                BlockGeometry::kMaxRecordSize);
  // A stored 20000 becomes 10000, while a stored 0 keeps the default.
  settings.CircuitLen = std::min(ReadPositive(key, "CircuitLen", settings.CircuitLen), kMaxCircuitLen);
  settings.IndexCacheSize =
      std::min(ReadPositive(key, "IndexCacheSize", settings.IndexCacheSize), kMaxCacheSize);
  settings.ChunkCacheSize =
      std::min(ReadPositive(key, "ChunkCacheSize", settings.ChunkCacheSize), kMaxCacheSize);
  settings.MaxChunkCacheSize =
      std::min(ReadPositive(key, "MaxChunkCacheSize", settings.MaxChunkCacheSize), kMaxCacheSize);
  uint32_t flags = 0;
  if (RegistryReadDword(RegRoot::LocalMachine, key, "Flags", flags) == RegResult::Ok) {
    // Unlike the sizes, flags are taken as raw bits: 0 replaces the default, and a set top bit
    // gives a negative number.
    settings.Flags = static_cast<int32_t>(flags);
  }
  return settings;
}

}  // namespace qx
