#include "platform/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/file_write_lock.h"
#include "platform/files.h"
#include "platform/hive.h"
#include "platform/system_info.h"

namespace qx {
namespace {

constexpr std::string_view kClassesKey = "SOFTWARE\\Classes";
constexpr size_t kCacheLimit = 16;  // hive paths remembered before the cache starts afresh

std::string_view RootName(RegRoot root) {
  return root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// One version of a hive file. A hive is replaced by rename, which gives it a new inode; an edit in
// place by hand changes its size or modification time. The status change time also moves when the
// file's permissions change, so a hive made unreadable is not served from the cache.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool operator==(const FileVersion&) const = default;
};

enum class FileState { Missing, Present, Unusable };

FileState StatHive(const std::string& path, struct stat& st) {
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unusable;
  return S_ISREG(st.st_mode) ? FileState::Present : FileState::Unusable;
}

FileVersion VersionOf(const struct stat& st) {
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
  };
  return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Parsed hives by file path, each valid while its file is the version it was read from.
class HiveCache {
 public:
  std::shared_ptr<const Hive> Find(const std::string& path, const FileVersion& version) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->second.version != version) return nullptr;
    return found->second.hive;
  }

  void Store(const std::string& path, const FileVersion& version,
             std::shared_ptr<const Hive> hive) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kCacheLimit && !entries_.contains(path)) entries_.clear();
    entries_[path] = {version, std::move(hive)};
  }

 private:
  struct Entry {
    FileVersion version;
    std::shared_ptr<const Hive> hive;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

HiveCache& Cache() {
  static HiveCache cache;
  return cache;
}

// The hive of a path for reading: a missing file is an empty hive. The text read is always one
// whole version (hives are replaced by rename); it is cached only when the file was that same
// version before and after the read.
RegResult LoadHive(const std::string& path, std::shared_ptr<const Hive>& out) {
  static const auto empty = std::make_shared<const Hive>();
  struct stat before{};
  switch (StatHive(path, before)) {
    case FileState::Missing: out = empty; return RegResult::Ok;
    case FileState::Unusable: return RegResult::AccessDenied;
    case FileState::Present: break;
  }
  const FileVersion version = VersionOf(before);
  if ((out = Cache().Find(path, version))) return RegResult::Ok;
  std::string text;
  if (!ReadWholeFile(path, text)) return RegResult::AccessDenied;
  try {
    out = std::make_shared<const Hive>(Hive::Parse(text));
  } catch (const std::exception&) {
    return RegResult::AccessDenied;
  }
  struct stat after{};
  if (StatHive(path, after) == FileState::Present && VersionOf(after) == version)
    Cache().Store(path, version, out);
  return RegResult::Ok;
}

template <typename Read>
RegResult ReadHive(RegRoot root, Read read) {
  std::shared_ptr<const Hive> hive;
  const RegResult loaded = LoadHive(HivePath(root), hive);
  return loaded == RegResult::Ok ? read(*hive) : loaded;
}

RegResult ReadValue(RegRoot root, std::string_view key, std::string_view name,
                    RegValue::Kind kind, RegValue& out) {
  return ReadHive(root, [&](const Hive& hive) {
    const RegValue* value = hive.FindValue(HiveKeyPath(root, key), name);
    if (!value) return RegResult::NotFound;
    if (value->kind != kind) return RegResult::WrongType;
    out = *value;
    return RegResult::Ok;
  });
}

// Read-modify-write of a root's hive under its write lock. The change returns Ok when the hive is
// to be written; any other code is returned with the file left as it was.
RegResult ModifyHive(RegRoot root, const std::function<RegResult(Hive&)>& change) {
  const std::string path = HivePath(root);
  const std::string folder = FileFolderPart(path);
  if (!folder.empty() && !MakeDirectories(folder, root == RegRoot::CurrentUser ? 0700 : 0755))
    return RegResult::AccessDenied;
  const FileWriteLock lock(path);
  if (!lock.Held()) return RegResult::AccessDenied;
  try {
    Hive hive;
    struct stat st{};
    std::optional<std::string> old_text;
    switch (StatHive(path, st)) {
      case FileState::Missing: break;
      case FileState::Unusable: return RegResult::AccessDenied;
      case FileState::Present: {
        // A hive without its owner's write permission was made read-only on purpose: keep it so,
        // even for a process that the permission bits would not stop.
        if ((st.st_mode & S_IWUSR) == 0) return RegResult::AccessDenied;
        old_text.emplace();
        if (!ReadWholeFile(path, *old_text)) return RegResult::AccessDenied;
        hive = Hive::Parse(*old_text);
      }
    }
    const RegResult changed = change(hive);
    if (changed != RegResult::Ok) return changed;
    std::string new_text = hive.Format(RootName(root));
    // Writing back what is there already would only cost a flush to disk.
    if (old_text && *old_text == new_text) return RegResult::Ok;
    if (!ReplaceFileAtomically(path, new_text)) return RegResult::AccessDenied;
    if (StatHive(path, st) == FileState::Present)
      Cache().Store(path, VersionOf(st), std::make_shared<const Hive>(std::move(hive)));
    return RegResult::Ok;
  } catch (const std::exception&) {
    return RegResult::AccessDenied;
  }
}

RegResult SetValue(RegRoot root, std::string_view key, std::string_view name, RegValue value) {
  return ModifyHive(root, [&](Hive& hive) {
    return hive.SetValue(HiveKeyPath(root, key), name, std::move(value)) ? RegResult::Ok
                                                                         : RegResult::AccessDenied;
  });
}

RegValue StringValue(std::string_view text) { return {RegValue::Kind::String, std::string(text), 0}; }
RegValue DwordValue(uint32_t number) { return {RegValue::Kind::Dword, {}, number}; }

// The editor of RegistryEdit. A change the hive cannot hold (a key name with a line break) fails
// the whole edit, so that an edit is written completely or not at all.
class HiveEditor final : public RegistryEditor {
 public:
  HiveEditor(RegRoot root, Hive& hive) : root_(root), hive_(hive) {}

  void SetString(std::string_view key, std::string_view name, std::string_view text) override {
    Set(key, name, StringValue(text));
  }
  void SetDword(std::string_view key, std::string_view name, uint32_t number) override {
    Set(key, name, DwordValue(number));
  }
  void DeleteValue(std::string_view key, std::string_view name) override {
    hive_.DeleteValue(HiveKeyPath(root_, key), name);
  }
  void DeleteKey(std::string_view key) override { hive_.DeleteKey(HiveKeyPath(root_, key)); }
  bool Get(std::string_view key, std::string_view name, RegValue& out) const override {
    const RegValue* value = hive_.FindValue(HiveKeyPath(root_, key), name);
    if (value) out = *value;
    return value != nullptr;
  }
  bool ListValues(std::string_view key, std::vector<std::string>& out) const override {
    return hive_.ListValues(HiveKeyPath(root_, key), out);
  }

  bool Failed() const { return failed_; }

 private:
  void Set(std::string_view key, std::string_view name, RegValue value) {
    if (!hive_.SetValue(HiveKeyPath(root_, key), name, std::move(value))) failed_ = true;
  }

  RegRoot root_;
  Hive& hive_;
  bool failed_ = false;
};

}  // namespace

std::string HivePath(RegRoot root) {
  if (root == RegRoot::CurrentUser) {
    const std::string redirected = GetEnv("QUARRIX_USER_HIVE");
    return redirected.empty() ? JoinPath(ConfigHome(), "quarrix/user.reg") : redirected;
  }
  const std::string redirected = GetEnv("QUARRIX_MACHINE_HIVE");
  if (!redirected.empty()) return redirected;
  static const std::string installed =
      std::filesystem::path(JoinPath(ExecutableFolder(), "../etc/quarrix/machine.reg"))
          .lexically_normal()
          .string();
  return installed;
}

std::string HiveKeyPath(RegRoot root, std::string_view key) {
  if (root != RegRoot::ClassesRoot) return std::string(key);
  std::string path(kClassesKey);
  if (!key.empty()) {
    path.push_back('\\');
    path.append(key);
  }
  return path;
}

RegResult RegistryReadString(RegRoot root, std::string_view key, std::string_view name,
                             std::string& out) {
  RegValue value;
  const RegResult result = ReadValue(root, key, name, RegValue::Kind::String, value);
  if (result == RegResult::Ok) out = std::move(value.text);
  return result;
}

RegResult RegistryReadDword(RegRoot root, std::string_view key, std::string_view name,
                            uint32_t& out) {
  RegValue value;
  const RegResult result = ReadValue(root, key, name, RegValue::Kind::Dword, value);
  if (result == RegResult::Ok) out = value.number;
  return result;
}

RegResult RegistryKeyExists(RegRoot root, std::string_view key) {
  return ReadHive(root, [&](const Hive& hive) {
    return hive.KeyExists(HiveKeyPath(root, key)) ? RegResult::Ok : RegResult::NotFound;
  });
}

RegResult RegistryListSubkeys(RegRoot root, std::string_view key, std::vector<std::string>& out) {
  return ReadHive(root, [&](const Hive& hive) {
    return hive.ListSubkeys(HiveKeyPath(root, key), out) ? RegResult::Ok : RegResult::NotFound;
  });
}

RegResult RegistryListValues(RegRoot root, std::string_view key, std::vector<std::string>& out) {
  return ReadHive(root, [&](const Hive& hive) {
    return hive.ListValues(HiveKeyPath(root, key), out) ? RegResult::Ok : RegResult::NotFound;
  });
}

RegResult RegistryWriteString(RegRoot root, std::string_view key, std::string_view name,
                              std::string_view text) {
  return SetValue(root, key, name, StringValue(text));
}

RegResult RegistryWriteDword(RegRoot root, std::string_view key, std::string_view name,
                             uint32_t number) {
  return SetValue(root, key, name, DwordValue(number));
}

RegResult RegistryDeleteValue(RegRoot root, std::string_view key, std::string_view name) {
  return ModifyHive(root, [&](Hive& hive) {
    return hive.DeleteValue(HiveKeyPath(root, key), name) ? RegResult::Ok : RegResult::NotFound;
  });
}

RegResult RegistryDeleteKey(RegRoot root, std::string_view key) {
  return ModifyHive(root, [&](Hive& hive) {
    return hive.DeleteKey(HiveKeyPath(root, key)) ? RegResult::Ok : RegResult::NotFound;
  });
}

RegResult RegistryEdit(RegRoot root, const std::function<void(RegistryEditor&)>& edit) {
  return ModifyHive(root, [&](Hive& hive) {
    HiveEditor editor(root, hive);
    edit(editor);
    return editor.Failed() ? RegResult::AccessDenied : RegResult::Ok;
  });
}

}  // namespace qx
