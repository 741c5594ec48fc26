#include "platform/system_files.h"

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <random>

#include "platform/windows/wide_text.h"

namespace kelto::system_files {
namespace {

using windows::Utf8;
using windows::WidePath;

std::string SlashSeparated(std::wstring_view wide) {
    std::string path = Utf8(wide);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

HANDLE Handle(const NewFile& file) {
    return reinterpret_cast<HANDLE>(file.handle);
}

// Eight random hex digits for a temporary name.
constexpr char kHex[] = "0123456789abcdef";
constexpr size_t kSuffixDigits = 8;

// "." and eight hexadecimal digits.
std::string RandomSuffix() {
    static std::mt19937 gen{std::random_device{}() ^ GetCurrentProcessId()};
    std::string suffix = ".";
    for (size_t i = 0; i < kSuffixDigits; ++i) suffix += kHex[gen() % 16];
    return suffix;
}

bool IsTemporaryNameFor(std::string_view name, std::string_view file) {
    if (name.size() != file.size() + 1 + kSuffixDigits || !name.starts_with(file) ||
        name[file.size()] != '.')
        return false;
    const std::string_view digits = name.substr(file.size() + 1);
    return digits.find_first_not_of(kHex) == std::string_view::npos;
}

// 100-nanosecond steps, as file times count.
uint64_t Ticks(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

std::string DetectProgramFolder() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return ".";
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    const std::string path = SlashSeparated(exe);
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<uint64_t> NormalFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::FILE* OpenForReading(const std::string& path) {
    // Shared for deleting too: a save may replace the file while it is read, as on POSIX systems.
    HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "rb");
    if (!f) _close(fd);
    return f;
}

bool MakeFolder(const std::string& path) {
    // A new folder takes the rights of its parent: the user's own under %APPDATA%.
    return CreateDirectoryW(WidePath(path).c_str(), nullptr) ||
           (GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(path));
}

void RemoveEmptyFolder(const std::string& path) {
    RemoveDirectoryW(WidePath(path).c_str());
}

// %APPDATA%\Kelto: the user's roaming application data, writable without administrator rights.
std::optional<std::string> UserSaveFolder() {
    PWSTR folder = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) != S_OK) {
        CoTaskMemFree(folder);
        return std::nullopt;
    }
    std::string path = SlashSeparated(folder);
    CoTaskMemFree(folder);
    return path + "/Kelto";
}

std::optional<NewFile> CreateBeside(const std::string& path) {
    // CREATE_NEW never opens an existing file: a name that is taken is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        NewFile file{path + RandomSuffix(), 0};
        HANDLE h = CreateFileW(WidePath(file.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            file.handle = reinterpret_cast<intptr_t>(h);
            return file;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

void RemoveLeftoverTemporaries(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string file = path.substr(slash == std::string::npos ? 0 : slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WidePath(path + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const uint64_t now = Ticks(nowTime);
    constexpr uint64_t kTicksPerSecond = 10'000'000;
    do {
        const std::string name = SlashSeparated(found.cFileName);
        if (!IsTemporaryNameFor(name, file) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            now - Ticks(found.ftLastWriteTime) < kLeftoverAgeSeconds * kTicksPerSecond)
            continue;
        // A write in progress holds its file open without sharing it: that one stays anyway.
        DeleteFileW(WidePath(folder + "/" + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool WriteAll(NewFile& file, std::string_view data) {
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(Handle(file), data.data(), chunk, &written, nullptr) || written == 0)
            return false;
        data.remove_prefix(written);
    }
    return true;
}

bool FlushToDisk(NewFile& file) {
    return FlushFileBuffers(Handle(file));
}

bool Close(NewFile& file) {
    return CloseHandle(Handle(file));
}

bool ReplaceWith(const NewFile& file, const std::string& path) {
    // Replaces an existing file in one step (rename() would refuse), and returns only once the
    // new name is on disk. While another program has the old file open (reading it, or a
    // virus scanner looking at it) Windows refuses for a moment: tried again for a while.
    constexpr int kAttempts = 100;
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(WidePath(file.path).c_str(), WidePath(path).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt + 1 == kAttempts ||
            (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(1);
    }
}

void Remove(const std::string& path) {
    DeleteFileW(WidePath(path).c_str());
}

void KeepStandardStreamsBinary() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace kelto::system_files
