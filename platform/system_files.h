#pragma once
// The operating system's side of files (platform/files.cpp is the game's side). Paths are UTF-8
// with '/' between folders on every system; each backend turns them into what its system takes.
// One implementation per system: platform/posix/system_files.cpp,
// platform/windows/system_files.cpp.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kelto::system_files {

// Folder of the running executable, '/'-separated, without a trailing separator; "." when the
// system does not say.
std::string DetectProgramFolder();

bool IsFolder(const std::string& path);
// The size of an existing normal file (not a folder).
std::optional<uint64_t> NormalFileSize(const std::string& path);
// Opened for reading bytes as they are, or null.
std::FILE* OpenForReading(const std::string& path);
// Makes one folder (its parent exists), for the user alone where the system has such rights;
// true when it is there afterwards.
bool MakeFolder(const std::string& path);
// Removes a folder if it is empty.
void RemoveEmptyFolder(const std::string& path);
// The folder the installed layout keeps the user's save in, or nothing when the user has none.
std::optional<std::string> UserSaveFolder();

// A file written beside another, under a name of its own, and then put in its place.
struct NewFile {
    std::string path;
    intptr_t handle;
};
// Creates a new file in the folder of `path`, never reusing an existing name.
std::optional<NewFile> CreateBeside(const std::string& path);
// Removes the files CreateBeside made for `path` that were left behind: only names of the exact
// pattern it makes, and only files untouched for kLeftoverAgeSeconds (a write in progress elsewhere
// touches its file within moments).
void RemoveLeftoverTemporaries(const std::string& path);
constexpr int kLeftoverAgeSeconds = 60;
bool WriteAll(NewFile& file, std::string_view data);
// Waits until the file's contents are on disk.
bool FlushToDisk(NewFile& file);
bool Close(NewFile& file);
// Puts the closed file in place of `path` in one step, so that `path` always holds either the old
// contents or the new; then makes the replacing last through a crash as far as the system can.
bool ReplaceWith(const NewFile& file, const std::string& path);
void Remove(const std::string& path);

// Standard output and error without any translation of line ends.
void KeepStandardStreamsBinary();

}  // namespace kelto::system_files
