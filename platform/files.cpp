/*
 * Works out where the program's data and save file live, and reads and writes files for it. The
 * program folder is detected once and can be overridden. The data folder is Data inside it or
 * share/games/kelto/Data beside it, chosen on each call by which one exists. Folder checks and
 * reads count as outside reads and writes as changes, so a timer tick that did either never rests.
 * A write goes to a new file beside the target, which replaces the target only after its content
 * is written, flushed and closed; an injected WriteFault makes a chosen stage fail.
 */
#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/changes.h"
#include "platform/system_files.h"

namespace kelto {
namespace {

std::string& Folder() {
    // Detected on first use; SetProgramFolder overwrites it.
    static std::string folder = system_files::DetectProgramFolder();
    return folder;
}

WriteFault g_fault = WriteFault::None;

bool IsFolder(const std::string& path) {
    // Counted as an outside read, so a tick whose handler checked a folder never rests.
    changes::NoteOutsideRead();
    return system_files::IsFolder(path);
}

std::string Join(const std::string& folder, std::string_view name) {
    // The root gets no extra slash: Join("/", "x") is "/x", while Join("/g", "x") is "/g/x".
    return folder + (folder == "/" ? "" : "/") + std::string(name);
}

std::string PortableDataFolder() {
    return Join(ProgramFolder(), "Data");
}

// PROGRAM/../share/games/kelto/Data, written out ('/'-separated on every system).
std::string InstalledDataFolder() {
    const std::string& program = ProgramFolder();
    // Going through u8string keeps the path's bytes as they are, and lexically_normal folds away
    // the "..": program /usr/bin gives /usr/share/games/kelto/Data.
    const auto folder = std::filesystem::path(std::u8string(program.begin(), program.end())) /
                        u8"../share/games/kelto/Data";
    const std::u8string normal = folder.lexically_normal().generic_u8string();
    return std::string(normal.begin(), normal.end());
}

std::string DataFolder() {
    return CurrentLayout() == Layout::Installed ? InstalledDataFolder() : PortableDataFolder();
}

// Makes a folder with its parents; the folders it made go into `made`, outermost first (also
// when it fails half-way).
bool MakeFolders(const std::string& folder, std::vector<std::string>& made) {
    // An empty path or an existing folder needs nothing made.
    changes::Note();
    if (folder.empty() || IsFolder(folder)) return true;
    const size_t slash = folder.find_last_of('/');
    // The parent is made first, so `made` fills outermost first. The test slash > 0 stops at the
    // root: /a/b makes /a, then /a/b.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), made))
        return false;
    if (!system_files::MakeFolder(folder)) return false;
    made.push_back(folder);
    return true;
}

// Removes the folders MakeFolders made, innermost first, as far as they are still empty.
void RemoveFolders(const std::vector<std::string>& made) {
    // Innermost folders go first, so each parent is already empty when its turn comes; a folder
    // that holds other entries stays.
    for (auto it = made.rbegin(); it != made.rend(); ++it) system_files::RemoveEmptyFolder(*it);
}

// The folder of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // Examples: "a.txt" gives ".", "/a" gives "/", "/x/y" gives "/x".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

const std::string& ProgramFolder() {
    return Folder();
}

// Trailing slashes are dropped but a lone "/" stays: "/opt/k//" becomes "/opt/k".
void SetProgramFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Folder() = std::move(folder);
}

Layout CurrentLayout() {
    // Installed is chosen only when the portable Data folder is missing and the installed one
    // exists; with neither present, the result is Portable.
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
    // A folder set by SetSaveFolder wins. Otherwise portable saves go in Data and installed ones
    // in the user's save folder, and the result is "" when there is no such folder.
    if (!SaveFolderOverride().empty()) return Join(SaveFolderOverride(), kSaveFile);
    if (CurrentLayout() == Layout::Portable) return DataPath(kSaveFile);
    auto folder = system_files::UserSaveFolder();
    return folder ? Join(*folder, kSaveFile) : std::string();
}

std::string ShownPath(const std::string& path) {
    // The data folder's parent is stripped first, then the program folder. With data in /g/Data,
    // /g/Data/x.bmp shows as Data/x.bmp; other paths come back whole.
    for (const std::string& base : {FolderOf(DataFolder()), ProgramFolder()}) {
        const std::string prefix = base == "/" ? base : base + "/";
        if (path.rfind(prefix, 0) == 0) return path.substr(prefix.size());
    }
    return path;
}

bool WriteFileMakingFolders(const std::string& path, std::string_view content) {
    std::vector<std::string> made;
    if (MakeFolders(FolderOf(path), made) && WriteFileReplacing(path, content)) return true;
    // Only folders this call made are removed; folders that already existed stay.
    RemoveFolders(made);
    return false;
}

bool FileExists(const std::string& path) {
    changes::NoteOutsideRead();
    return system_files::NormalFileSize(path).has_value();
}

std::optional<std::string> ReadFile(const std::string& path, size_t limit) {
    changes::NoteOutsideRead();
    // A file known to be over the limit is refused before a byte of it is read.
    const std::optional<uint64_t> size = system_files::NormalFileSize(path);
    if (!size || *size > limit) return std::nullopt;
    FILE* f = system_files::OpenForReading(path);
    if (!f) return std::nullopt;
    std::string data;
    data.reserve(static_cast<size_t>(*size));
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
        // The file can grow after its size was taken, so the limit is checked again while reading.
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
    // Splits at '\n' and drops one '\r' before it; a final newline adds no empty line. For
    // example, "a\r\n\nb\n" gives "a", "", "b".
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
    // Temporaries left by earlier failed writes are cleared before a new file is created beside
    // the target.
    system_files::RemoveLeftoverTemporaries(path);
    std::optional<system_files::NewFile> file;
    if (g_fault != WriteFault::AtCreate) file = system_files::CreateBeside(path);
    if (!file) return false;
    bool ok;
    // AtCreate never creates the file, AfterPartialWrite writes half the content and fails, and
    // AtRename fails just before the replace.
    if (g_fault == WriteFault::AfterPartialWrite) {
        system_files::WriteAll(*file, content.substr(0, content.size() / 2));
        ok = false;
    } else {
        ok = system_files::WriteAll(*file, content) && system_files::FlushToDisk(*file);
    }
    // Close runs before `&& ok` is tested, so the file is closed even after a failed write.
    ok = system_files::Close(*file) && ok;
    if (ok && g_fault == WriteFault::AtRename) ok = false;
    if (ok) ok = system_files::ReplaceWith(*file, path);
    // On any failure the new file is removed; the target path is only acted on by ReplaceWith.
    if (!ok) system_files::Remove(file->path);
    return ok;
}

void KeepStandardStreamsBinary() {
    system_files::KeepStandardStreamsBinary();
}

void InjectWriteFault(WriteFault fault) {
    // The fault stays in force for every later write until it is set back to None.
    g_fault = fault;
}

}  // namespace kelto
