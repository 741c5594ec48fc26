#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/changes.h"

namespace kelto {
namespace {

std::string DetectProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    auto folder = exe.parent_path().string();
    return folder.empty() ? "/" : folder;
}

std::string& Folder() {
    static std::string folder = DetectProgramFolder();
    return folder;
}

WriteFault g_fault = WriteFault::None;

bool IsFolder(const std::string& path) {
    changes::NoteOutsideRead();
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& folder, std::string_view name) {
    return folder + (folder == "/" ? "" : "/") + std::string(name);
}

std::string PortableDataFolder() {
    return Join(ProgramFolder(), "Data");
}

std::string InstalledDataFolder() {
    const auto folder = std::filesystem::path(ProgramFolder()) / "../share/games/kelto/Data";
    return folder.lexically_normal().string();
}

std::string DataFolder() {
    return CurrentLayout() == Layout::Installed ? InstalledDataFolder() : PortableDataFolder();
}

// An environment variable that names an absolute folder, or nothing.
std::optional<std::string> AbsoluteFolderVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; nothing without either.
std::optional<std::string> UserDataFolder() {
    if (auto xdg = AbsoluteFolderVariable("XDG_DATA_HOME")) return xdg;
    if (auto home = AbsoluteFolderVariable("HOME")) return Join(*home, ".local/share");
    return std::nullopt;
}

bool MakeFolders(const std::string& folder) {
    changes::Note();
    if (folder.empty() || IsFolder(folder)) return true;
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(folder));
}

// The folder of a path ("." for a bare name).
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

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

const std::string& ProgramFolder() {
    return Folder();
}

void SetProgramFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Folder() = std::move(folder);
}

Layout CurrentLayout() {
    if (!IsFolder(PortableDataFolder()) && IsFolder(InstalledDataFolder()))
        return Layout::Installed;
    return Layout::Portable;
}

std::string DataPath(std::string_view name) {
    return Join(DataFolder(), name);
}

namespace {
std::string& SaveFolderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

void SetSaveFolder(std::string folder) {
    SaveFolderOverride() = std::move(folder);
}

std::string SavePath() {
    static constexpr std::string_view kSaveFile = "Kelto.sav";
    if (!SaveFolderOverride().empty()) return Join(SaveFolderOverride(), kSaveFile);
    if (CurrentLayout() == Layout::Portable) return DataPath(kSaveFile);
    auto folder = UserDataFolder();
    return folder ? Join(Join(*folder, "kelto"), kSaveFile) : std::string();
}

std::string ShownPath(const std::string& path) {
    for (const std::string& base : {FolderOf(DataFolder()), ProgramFolder()}) {
        const std::string prefix = base == "/" ? base : base + "/";
        if (path.rfind(prefix, 0) == 0) return path.substr(prefix.size());
    }
    return path;
}

bool MakeFolderFor(const std::string& path) {
    return MakeFolders(FolderOf(path));
}

bool FileExists(const std::string& path) {
    changes::NoteOutsideRead();
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadFile(const std::string& path, size_t limit) {
    changes::NoteOutsideRead();
    struct stat st;
    // A file known to be over the limit is refused before a byte of it is read.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > limit)
        return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
        if (data.size() > limit) {
            std::fclose(f);
            return std::nullopt;
        }
    }
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool WriteFileReplacing(const std::string& path, std::string_view content) {
    changes::Note();
    // A name of its own: mkstemp fills in the X's and creates the file, never reusing one.
    std::string temp = path + ".XXXXXX";
    int fd = g_fault == WriteFault::AtCreate ? (errno = ENOSPC, -1) : ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok;
    if (g_fault == WriteFault::AfterPartialWrite) {
        WriteAll(fd, content.substr(0, content.size() / 2));
        ok = false;
    } else {
        // mkstemp makes the file for its owner alone; a save is readable like any other file.
        ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    }
    ok = (::close(fd) == 0) && ok;
    if (ok && g_fault == WriteFault::AtRename) ok = false;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new name lasts through a crash only once the folder is on disk too. The new file is in
    // place by now: a folder that cannot be flushed is no reason to report the save as failed.
    SyncFolder(FolderOf(path));
    return true;
}

void InjectWriteFault(WriteFault fault) {
    g_fault = fault;
}

}  // namespace kelto
