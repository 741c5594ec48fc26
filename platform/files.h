#pragma once
// Files as the game sees them: the program folder, where the data and the save file are, the file
// lookup, whole-file reads and replacing writes that never leave a half-written file behind.
//
// Two layouts, chosen by where the data is:
//   portable   a Data/ folder beside the program (a build tree, an unpacked archive, an install
//              into a player's own prefix); the save file is Data/Kelto.sav;
//   installed  the program in PREFIX/games and the data, read-only, in
//              PREFIX/share/games/kelto/Data; the save file is kelto/Kelto.sav in the user's data
//              folder ($XDG_DATA_HOME when it is an absolute path, else ~/.local/share); on
//              Windows Kelto\Kelto.sav in the user's roaming application data (%APPDATA%).
// Paths are UTF-8 with '/' between folders on every system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// Folder of the executable, without a trailing separator.
const std::string& ProgramFolder();
void SetProgramFolder(std::string folder);

enum class Layout { Portable, Installed };
// Installed when there is no Data/ beside the program and PREFIX/share/games/kelto/Data exists;
// portable otherwise. Looked at afresh on every call.
Layout CurrentLayout();

// The data folder of the current layout, + "/" + name.
std::string DataPath(std::string_view name);
// The one save file. Empty in the installed layout when the user has no data folder (no usable
// XDG_DATA_HOME and no HOME; no application data on Windows): nothing can be saved and no save
// is found.
std::string SavePath();
// Keeps the save file in `folder` instead of the layout's place (the web page's own storage);
// an empty folder goes back to the layout's place.
void SetSaveFolder(std::string folder);
// A path as shown in logs: a data file as "Data/NAME" in either layout; any other path relative
// to the program folder when it lies inside it.
std::string ShownPath(const std::string& path);

// The file lookup: true only for an existing normal file (not a folder).
bool FileExists(const std::string& path);

// Whole file, or nothing when it cannot be read (missing, a folder, unreadable, over limit).
std::optional<std::string> ReadFile(const std::string& path, size_t limit = 64u << 20);

// Splits 8-bit text into lines ending in CR LF or LF; a last line without an end counts.
std::vector<std::string> SplitLines(std::string_view text);

// Writes a file as a whole: into a temporary file of its own beside it (so that two programs
// saving at once never share one), flushed to disk, renamed over the old one, and then the folder
// flushed too (where it can be: the new file is in place by then). On any failure the old file is
// left as it was, no temporary file stays behind and false is returned. When several writers race,
// the last rename wins and the file holds one whole content. Temporary files that an interrupted
// write of the same file left beside it (a crash between creating and renaming) are removed
// first: only names of the exact pattern this write uses, and only ones untouched for a while,
// so that a write in progress in another copy of the program is not one of them.
bool WriteFileReplacing(const std::string& path, std::string_view content);
// WriteFileReplacing after making the folder that holds `path`, with its parents (new folders
// only for the user, 0700). On failure the folders it made are removed again: nothing is left.
bool WriteFileMakingFolders(const std::string& path, std::string_view content);

// Standard output and error carry the bytes as they are written, on every system: no "\n"
// becomes "\r\n" on the way (the replay tool's output is the same everywhere).
void KeepStandardStreamsBinary();

// Test-only switch to make WriteFileReplacing fail at a chosen step.
enum class WriteFault { None, AtCreate, AfterPartialWrite, AtRename };
void InjectWriteFault(WriteFault fault);

}  // namespace kelto
