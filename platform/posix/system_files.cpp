#include "platform/system_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace kelto::system_files {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes a folder's entries (a rename in it) to disk, as far as the folder lets itself be
// opened and the file system can sync a folder.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// An environment variable that names an absolute folder, or nothing.
std::optional<std::string> AbsoluteFolderVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// mkstemp's part of a name: six letters or digits.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

bool IsTemporaryNameFor(std::string_view name, std::string_view file) {
    if (name.size() != file.size() + kTemporarySuffix.size() || !name.starts_with(file) ||
        name[file.size()] != '.')
        return false;
    const std::string_view random = name.substr(file.size() + 1);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

int Descriptor(const NewFile& file) {
    return static_cast<int>(file.handle);
}

}  // namespace

std::string DetectProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    auto folder = exe.parent_path().string();
    return folder.empty() ? "/" : folder;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> NormalFileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::FILE* OpenForReading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

bool MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

void RemoveEmptyFolder(const std::string& path) {
    ::rmdir(path.c_str());
}

// $XDG_DATA_HOME/kelto, else $HOME/.local/share/kelto; nothing without either.
std::optional<std::string> UserSaveFolder() {
    if (auto xdg = AbsoluteFolderVariable("XDG_DATA_HOME")) return *xdg + "/kelto";
    if (auto home = AbsoluteFolderVariable("HOME")) return *home + "/.local/share/kelto";
    return std::nullopt;
}

std::optional<NewFile> CreateBeside(const std::string& path) {
    // mkstemp fills in the X's and creates the file, never reusing one.
    NewFile file{path + std::string(kTemporarySuffix), -1};
    const int fd = ::mkstemp(file.path.data());
    if (fd < 0) return std::nullopt;
    file.handle = fd;
    return file;
}

void RemoveLeftoverTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string file = path.substr(path.find_last_of('/') + 1);
    DIR* entries = ::opendir(folder.c_str());
    if (!entries) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(entries)) {
        if (!IsTemporaryNameFor(e->d_name, file)) continue;
        const std::string leftover = folder + "/" + e->d_name;
        struct stat st;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime >= kLeftoverAgeSeconds)
            ::unlink(leftover.c_str());
    }
    ::closedir(entries);
}

bool WriteAll(NewFile& file, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(Descriptor(file), data.data(), data.size());
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool FlushToDisk(NewFile& file) {
    // mkstemp makes the file for its owner alone; a save is readable like any other file.
    return ::fchmod(Descriptor(file), 0644) == 0 && ::fsync(Descriptor(file)) == 0;
}

bool Close(NewFile& file) {
    return ::close(Descriptor(file)) == 0;
}

bool ReplaceWith(const NewFile& file, const std::string& path) {
    if (::rename(file.path.c_str(), path.c_str()) != 0) return false;
    // The new name lasts through a crash only once the folder is on disk too. The new file is in
    // place by now: a folder that cannot be flushed is no reason to report the save as failed.
    SyncFolder(FolderOf(path));
    return true;
}

void Remove(const std::string& path) {
    ::unlink(path.c_str());
}

void KeepStandardStreamsBinary() {
    // Bytes go out as they are here anyway.
}

}  // namespace kelto::system_files
