// File and path helpers: the one place where paths are joined, split and matched.
//
// Paths are native bytes (UTF-8 here), never recoded. The separator is "/". The file name part is
// what follows the last "/"; the extension runs from the last "." of the file name part. Masks
// keep their original meaning: "*" any run of characters, "?" one character, "*.*" every name
// (a name without a dot included), "Stor*.*" every name starting with "Stor".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// Joins a folder and a name with exactly one "/" between them.
std::string JoinPath(std::string_view folder, std::string_view name);
std::string FileNamePart(std::string_view path);
// The folder part without its trailing "/" ("/" for a file in the root, "" for a bare name).
std::string FileFolderPart(std::string_view path);
// The extension with its dot ("" when the name has none).
std::string FileExtension(std::string_view path);

// True when `path` is `folder` or lies below it, at a path component boundary ("/a/bc" is not
// below "/a/b"); both are absolute paths without a trailing "/" (but for "/" itself).
bool IsAtOrBelow(std::string_view path, std::string_view folder);

// Mask matching of a file name; letter case counts, as on this file system.
bool MatchesMask(std::string_view name, std::string_view mask);

bool FileExists(const std::string& path);       // a regular file (symbolic links followed)
bool DirectoryExists(const std::string& path);
// The size of a file in bytes, -1 when it cannot be examined.
int64_t FileSize64(const std::string& path);

// Makes a folder and its missing parents with the given mode; true when it exists afterwards.
bool MakeDirectories(const std::string& path, unsigned mode = 0755);

enum class DeleteResult { Ok, Failed };
// Deletes the regular files of a folder whose names match the mask. Stops at the first file that
// cannot be deleted and names it in failed_path.
DeleteResult DeleteFilesByMask(const std::string& folder, std::string_view mask,
                               std::string* failed_path = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Replaces a file's content atomically: writes a temporary file in the same folder, flushes it to
// disk and renames it over the path, so readers see the old or the new content, never a part.
// The file keeps its permission bits (new files get 0644 less the umask). False on any failure,
// which leaves the old file untouched.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

// Swaps two folders of one file system in one step (both must exist), so that each path names the
// other's content and no moment exists in which either is missing; the folders holding them are
// flushed afterwards. False when the file system cannot do it (the folders stay as they were).
bool ExchangeFolders(const std::string& first, const std::string& second);

}  // namespace qx
