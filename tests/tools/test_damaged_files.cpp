// What the player sees when a file of Data/ is missing or damaged, or when the save file cannot
// be written. Each row is one line of the README table "When files are missing or damaged",
// played through the whole program from its main menu on a program folder made for the row, in
// the portable layout (Data/ beside the program) or the installed one (the data read-only under
// share/games/kelto, the save in the user's data folder).
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "game/save_file.h"
#include "platform/files.h"
#include "tests/support/scoped_env.h"
#include "tools/replay/replay.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

enum class Damage {
    Missing,
    Empty,
    Truncated,     // the first half of the shipped bytes
    RandomBytes,   // 4096 seeded random bytes
    Folder,        // a folder of that name
    Huge,          // the shipped bytes followed by zeros up to 100 MB
    Unreadable,    // no read permission (checked as the user "nobody" when run as root)
    DanglingLink,  // a symbolic link to nothing
    // Faults when the save file is written:
    ReadOnlySaveFolder,  // the save file's folder without write permission
    NoSaveFolder,        // the save file's folder is missing and its parent is read-only
    FileForSaveFolder,   // a file where the save file's folder should be
    StaleTemp,           // leftovers of an interrupted save beside the save file
    CreateFails,         // no new file can be made (the disk is full)
    PartialWrite,        // the disk fails half way through the new file
    RenameFails,         // the new file cannot replace the old one
};

const char* DamageName(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "Missing";
        case Damage::Empty:
            return "Empty";
        case Damage::Truncated:
            return "Truncated";
        case Damage::RandomBytes:
            return "RandomBytes";
        case Damage::Folder:
            return "Folder";
        case Damage::Huge:
            return "Huge";
        case Damage::Unreadable:
            return "Unreadable";
        case Damage::DanglingLink:
            return "DanglingLink";
        case Damage::ReadOnlySaveFolder:
            return "ReadOnlySaveFolder";
        case Damage::NoSaveFolder:
            return "NoSaveFolder";
        case Damage::FileForSaveFolder:
            return "FileForSaveFolder";
        case Damage::StaleTemp:
            return "StaleTemp";
        case Damage::CreateFails:
            return "CreateFails";
        case Damage::PartialWrite:
            return "PartialWrite";
        case Damage::RenameFails:
            return "RenameFails";
    }
    return "?";
}

// Where the program runs: the portable layout, or the installed one with the user's data folder
// given by the environment in one of these ways.
enum class Home {
    Portable,     // Data/ beside the program, the save in it
    Xdg,          // XDG_DATA_HOME an absolute folder
    HomeOnly,     // XDG_DATA_HOME unset: ~/.local/share
    XdgEmpty,     // XDG_DATA_HOME empty: ~/.local/share
    XdgRelative,  // XDG_DATA_HOME a relative path: ~/.local/share
    None,         // no HOME and a relative XDG_DATA_HOME: no save folder at all
};

const char* HomeName(Home h) {
    switch (h) {
        case Home::Portable:
            return "Portable";
        case Home::Xdg:
            return "InstalledXdg";
        case Home::HomeOnly:
            return "InstalledHome";
        case Home::XdgEmpty:
            return "InstalledXdgEmpty";
        case Home::XdgRelative:
            return "InstalledXdgRelative";
        case Home::None:
            return "InstalledNoHome";
    }
    return "?";
}

// A relative XDG_DATA_HOME that must never be used (it would land wherever the program runs).
const char kRelativeDataHome[] = "kelto-relative-data-home";

// Scripts. Every run starts at the main menu; "@" stands for the level of a row that is played
// on each of the levels 2 to 10.
// A message box is answered only where one is expected: a leftover answer would go to the next.
const std::string kNewGame =
    "click Form1 Image1(0)\nwait 500\nprint Form1.Loaded\nprint Игра.Loaded\n";
const std::string kNewGameOk = "answer ok\n" + kNewGame;
const std::string kLoadGame =
    "answer ok\nclick Form1 Image2(0)\nwait 500\nprint Form1.Loaded\nprint Игра.Loaded\n";
const std::string kTurnLeftAndRight =
    kNewGame +
    "print Игра.Picture5.Picture\nkeydown 37\nticks Игра.Timer3 1\nkeyup 37\n"
    "print Игра.Picture5.Picture\nkeydown 39\nticks Игра.Timer4 1\nkeyup 39\n"
    "print Игра.Picture5.Picture\n";
const std::string kMenuBar = kNewGame + "keydown 32\nwait 100\n";
const std::string kHeadBump =
    kNewGame +
    "set Игра.Picture2(10).Left 300\nset Игра.Picture2(10).Top 2000\n"
    "set Игра.Picture2(10).Width 1000\nset Игра.Picture2(10).Height 1300\n"
    "keydown 38\nkeyup 38\nwait 200\n";
const std::string kFallOut =
    kNewGame + "answer no\nset Игра.Picture5.Top 5700\nwait 100\nprint Игра.Loaded\n";
const std::string kWalk = kNewGame + "keydown 39\nwait 1500\nkeyup 39\n";
const std::string kSave =
    kNewGame + "answer ok\nkeydown 116\nprint Игра.Label7.Visible\nprint Игра.Loaded\n";
// Saves, moves the hero away and loads with F8: the hero is back at the start.
const std::string kSaveAndLoad =
    kSave + "answer ok\nset Игра.Picture5.Left 3000\nkeydown 119\nprint Игра.Picture5.Left\n";
const std::string kLoadInGame = kNewGame + "answer ok\nkeydown 119\nprint Игра.Loaded\n";

// What the output shows.
const std::string kFilesMissing =
    "msgbox style=16 title=\"Работа программы не возможна\" prompt=\"Один или несколько файлов "
    "нужных программе не найдены!\" -> ok";
const std::string kMapDamaged =
    "msgbox style=16 title=\"Ошибка в данных\" prompt=\"Файл уровней повреждён (строка 1).\"";
const std::string kMapUnreadable =
    "msgbox style=16 title=\"Ошибка в данных\" prompt=\"Не удалось прочитать файл "
    "Data/Map.res.\"";
const std::string kNoTexture =
    "msgbox style=16 title=\"Файл не найден\" prompt=\"Не найден файл текстуры для текущего "
    "уровня!\\r\\n   Будут загружены стандартные текстуры\" -> ok";
const std::string kNoSave =
    "msgbox style=16 title=\"Файл не найден\" prompt=\"Игра не была сохранена!\" -> ok";
const std::string kSaveDamaged =
    "msgbox style=16 title=\"Ошибка в данных\" prompt=\"Файл сохранения повреждён!\" -> ok";
const std::string kNotSaved =
    "msgbox style=16 title=\"Файл не сохранён\" prompt=\"Не удалось сохранить игру!\" -> ok";
const std::string kMenuStays = "Form1.Loaded = True\nИгра.Loaded = False";
const std::string kGameOpen = "Form1.Loaded = False\nИгра.Loaded = True";
const std::string kBackToMenu = "show Form1\n";
const std::string kSaved = "Игра.Label7.Visible = True";
const std::string kMsgBox = "msgbox";
const std::string kLoadedBack = "Игра.Picture5.Left = 480\n";

// A good save on level 2, screen 1; for rows played on each level, "@" is the level's code.
const std::string kGoodSave = "!\"\r\n480\r\n3420\r\n";
const std::string kLevelSave = "!@\r\n480\r\n3420\r\n";

struct Row {
    const char* name;
    std::vector<std::string> files;  // damaged together
    Damage damage;
    std::string script;
    std::vector<std::string> expect;  // in this order in the output
    std::vector<std::string> absent;
    bool eachLevel;    // played on levels 2 to 10 ("@" in files, expect and the save)
    std::string save;  // the save file before the run ("" = none)
    Home home = Home::Portable;

    Row(const char* name, std::vector<std::string> files, Damage damage, std::string script,
        std::vector<std::string> expect, std::vector<std::string> absent, bool eachLevel = false,
        std::string save = "")
        : name(name),
          files(std::move(files)),
          damage(damage),
          script(std::move(script)),
          expect(std::move(expect)),
          absent(std::move(absent)),
          eachLevel(eachLevel),
          save(std::move(save)) {}
};

const std::vector<std::string> kSteps = {"1.res", "2.res", "3.res", "4.res"};
// A footstep with its own sound (the line ends right after the name).
const std::vector<std::string> kRealSteps = {"sound Data/1.res\n", "sound Data/2.res\n",
                                             "sound Data/3.res\n", "sound Data/4.res\n"};

// Every way a data file can be wrong, and the faults of writing the save file.
const std::vector<Damage> kAnyWay = {Damage::Missing,     Damage::Empty,       Damage::Truncated,
                                     Damage::RandomBytes, Damage::Folder,      Damage::Huge,
                                     Damage::Unreadable,  Damage::DanglingLink};
const std::vector<Damage> kDamaged = {Damage::Empty, Damage::Truncated, Damage::RandomBytes,
                                      Damage::Huge, Damage::Unreadable};
const std::vector<Damage> kNotAFile = {Damage::Missing, Damage::Folder, Damage::DanglingLink};
const std::vector<Damage> kWriteFaults = {Damage::ReadOnlySaveFolder, Damage::CreateFails,
                                          Damage::PartialWrite, Damage::RenameFails};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    auto add = [&](const std::vector<Damage>& ways, const Row& row) {
        for (Damage d : ways) {
            rows.push_back(row);
            rows.back().damage = d;
        }
    };

    // The level map: the menu tests it exists; the game window refuses a damaged one as a whole.
    add(kNotAFile, {"Map", {"Map.res"}, {}, kNewGameOk, {kFilesMissing, kMenuStays}, {"sound"}});
    add({Damage::Empty, Damage::RandomBytes},
        {"Map", {"Map.res"}, {}, kNewGameOk, {kMapDamaged, kBackToMenu, kMenuStays}, {}});
    add({Damage::Huge, Damage::Unreadable},
        {"Map", {"Map.res"}, {}, kNewGameOk, {kMapUnreadable, kBackToMenu, kMenuStays}, {}});
    // Cut off half way: the game starts, and the screens the file no longer reaches have no
    // blocks (block 1 of level 10, screen 10 is 8000 twips wide in the whole file).
    add({Damage::Truncated}, {"Map",
                              {"Map.res"},
                              {},
                              kLoadGame + "print Игра.Picture2(1).Width\n",
                              {kGameOpen, "Игра.Picture2(1).Width = 0\n"},
                              {kMsgBox},
                              false,
                              "**\r\n480\r\n3420\r\n"});

    // The standard texture: the menu tests it exists; with a damaged one level 1 shows the
    // message and then its plain colours.
    add(kNotAFile,
        {"Texture1", {"Texture1.res"}, {}, kNewGameOk, {kFilesMissing, kMenuStays}, {"sound"}});
    add(kDamaged, {"Texture1",
                   {"Texture1.res"},
                   {},
                   kNewGameOk + "print Игра.Picture2(3).Picture\n",
                   {kNoTexture, kGameOpen, "Игра.Picture2(3).Picture = \"\""},
                   {}});

    // The textures of levels 2 to 10: the message, then the standard texture.
    add(kAnyWay, {"TextureN",
                  {"Texture@.res"},
                  {},
                  kLoadGame + "print Игра.Picture2(1).Picture\n",
                  {kNoTexture, kGameOpen, "Игра.Picture2(1).Picture = \"Data/Texture1.res\""},
                  {},
                  true,
                  kLevelSave});

    // The hero facing right: the design picture until the hero has turned left once; after that
    // the left picture stays. Facing left: the right picture stays.
    add(kAnyWay,
        {"Per",
         {"Per.res"},
         {},
         kTurnLeftAndRight,
         {kGameOpen, "Игра.Picture5.Picture = \"hero.png\"",
          "Игра.Picture5.Picture = \"Data/Per2.res\"", "Игра.Picture5.Picture = \"Data/Per2.res\""},
         {kMsgBox}});
    add(kAnyWay,
        {"Per2",
         {"Per2.res"},
         {},
         kTurnLeftAndRight,
         {kGameOpen, "Игра.Picture5.Picture = \"Data/Per.res\"",
          "Игра.Picture5.Picture = \"Data/Per.res\"", "Игра.Picture5.Picture = \"Data/Per.res\""},
         {kMsgBox}});

    // The start sound and the menu-bar sound are tested by the menu; a damaged one sounds as the
    // default sound, and a cut-off one plays as far as it goes.
    add(kNotAFile, {"Mn", {"Mn.res"}, {}, kNewGameOk, {kFilesMissing, kMenuStays}, {"sound"}});
    add(kNotAFile, {"Op", {"Op.res"}, {}, kNewGameOk, {kFilesMissing, kMenuStays}, {"sound"}});
    const std::vector<Damage> unplayable = {Damage::Empty, Damage::RandomBytes, Damage::Huge,
                                            Damage::Unreadable};
    add(unplayable,
        {"Mn", {"Mn.res"}, {}, kNewGame, {"sound Data/Mn.res (default)\n", kGameOpen}, {kMsgBox}});
    add(unplayable,
        {"Op", {"Op.res"}, {}, kMenuBar, {kGameOpen, "sound Data/Op.res (default)\n"}, {kMsgBox}});
    add({Damage::Truncated},
        {"Mn", {"Mn.res"}, {}, kNewGame, {"sound Data/Mn.res\n", kGameOpen}, {kMsgBox}});
    add({Damage::Truncated},
        {"Op", {"Op.res"}, {}, kMenuBar, {kGameOpen, "sound Data/Op.res\n"}, {kMsgBox}});

    // The sounds nobody tests: the default sound, whatever is wrong with them; a cut-off one
    // plays as far as it goes.
    std::vector<Damage> noSound = unplayable;
    noSound.insert(noSound.end(), kNotAFile.begin(), kNotAFile.end());
    add(noSound, {"Bash",
                  {"Bash.res"},
                  {},
                  kHeadBump,
                  {kGameOpen, "sound Data/Bash.res (default)\n"},
                  {kMsgBox, "sound Data/Bash.res\n"}});
    add(noSound, {"Kr",
                  {"Kr.res"},
                  {},
                  kFallOut,
                  {kGameOpen, "sound Data/Kr.res (default)\n", "Вы упали", kBackToMenu,
                   "Игра.Loaded = False"},
                  {"sound Data/Kr.res\n"}});
    add(noSound, {"Steps", kSteps, {}, kWalk, {kGameOpen, ".res (default)\n"}, kRealSteps});
    add({Damage::Truncated},
        {"Bash", {"Bash.res"}, {}, kHeadBump, {kGameOpen, "sound Data/Bash.res\n"}, {kMsgBox}});
    add({Damage::Truncated},
        {"Kr", {"Kr.res"}, {}, kFallOut, {kGameOpen, "sound Data/Kr.res\n", "Вы упали"}, {}});
    add({Damage::Truncated},
        {"Steps", kSteps, {}, kWalk, {kGameOpen, "sound Data/"}, {".res (default)"}});

    // The save file, in either layout: loaded from the menu, the menu tests it exists and the
    // game window refuses a damaged one and closes; written with F5, whatever was in the old file
    // is replaced. A folder in its place, or a folder that cannot take the new file, says so and
    // keeps the old save.
    auto saveRows = [&](Home home) {
        auto in = [&](const std::vector<Damage>& ways, Row row) {
            row.home = home;
            add(ways, row);
        };
        in(kNotAFile, {"SaveLoad", {"Kelto.sav"}, {}, kLoadGame, {kNoSave, kMenuStays}, {"sound"}});
        in(kDamaged, {"SaveLoad",
                      {"Kelto.sav"},
                      {},
                      kLoadGame,
                      {"sound Data/Mn.res\n", kSaveDamaged, kBackToMenu, kMenuStays},
                      {},
                      false,
                      kGoodSave});
        in(kNotAFile, {"SaveF8",
                       {"Kelto.sav"},
                       {},
                       kLoadInGame,
                       {kGameOpen, kNoSave, "Игра.Loaded = True"},
                       {}});
        std::vector<Damage> replaced = kDamaged;
        replaced.insert(replaced.end(), {Damage::Missing, Damage::DanglingLink, Damage::StaleTemp});
        in(replaced, {"SaveWrite",
                      {"Kelto.sav"},
                      {},
                      kSaveAndLoad,
                      {kGameOpen, kSaved, kLoadedBack},
                      {kMsgBox},
                      false,
                      kGoodSave});
        std::vector<Damage> refused = kWriteFaults;
        refused.push_back(Damage::Folder);
        in(refused, {"SaveWrite",
                     {"Kelto.sav"},
                     {},
                     kSave,
                     {kGameOpen, kNotSaved, "Игра.Label7.Visible = False", "Игра.Loaded = True"},
                     {},
                     false,
                     kGoodSave});
    };
    saveRows(Home::Portable);
    saveRows(Home::HomeOnly);

    // Installed: the first save makes its folder wherever the environment puts the user's data,
    // and F8 finds it there.
    for (Home home : {Home::Xdg, Home::HomeOnly, Home::XdgEmpty, Home::XdgRelative}) {
        Row row{"FirstSave",
                {"Kelto.sav"},
                Damage::Missing,
                kSaveAndLoad,
                {kGameOpen, kSaved, kLoadedBack},
                {kMsgBox}};
        row.home = home;
        rows.push_back(row);
    }
    // A save folder that cannot be made keeps nothing and says so.
    for (Damage d : {Damage::NoSaveFolder, Damage::FileForSaveFolder}) {
        Row row{"FirstSave",
                {"Kelto.sav"},
                d,
                kSave,
                {kGameOpen, kNotSaved, "Игра.Label7.Visible = False", "Игра.Loaded = True"},
                {}};
        row.home = Home::Xdg;
        rows.push_back(row);
    }
    // No user data folder at all: nothing can be saved, and there is no save to load.
    const std::vector<Row> homeless = {
        {"NoHome", {}, {}, kSave, {kGameOpen, kNotSaved, "Игра.Label7.Visible = False"}, {}},
        {"NoHome", {}, {}, kLoadGame, {kNoSave, kMenuStays}, {"sound"}},
        {"NoHome", {}, {}, kLoadInGame, {kGameOpen, kNoSave, "Игра.Loaded = True"}, {}},
    };
    for (Row row : homeless) {
        row.home = Home::None;
        row.damage = Damage::Missing;
        rows.push_back(row);
    }
    // The data files are looked for, and named, in the shared folder.
    for (Row row : std::vector<Row>{
             {"Map", {"Map.res"}, Damage::Missing, kNewGameOk, {kFilesMissing, kMenuStays}, {}},
             {"Map", {"Map.res"}, Damage::Huge, kNewGameOk, {kMapUnreadable, kMenuStays}, {}},
             {"Bash",
              {"Bash.res"},
              Damage::Empty,
              kHeadBump,
              {kGameOpen, "sound Data/Bash.res (default)\n"},
              {kMsgBox}},
         }) {
        row.home = Home::HomeOnly;
        rows.push_back(row);
    }
    return rows;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Runs the program as the user "nobody" for file access while it lives (root reads and writes
// everything, whatever the permissions say).
class NobodyFileAccess {
public:
    explicit NobodyFileAccess(bool on) : on_(on && ::geteuid() == 0) {
        if (on_) ::setfsuid(65534);
    }
    ~NobodyFileAccess() {
        if (on_) ::setfsuid(0);
    }

private:
    bool on_;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name << " " << DamageName(row.damage);
}

class DamagedFiles : public ::testing::TestWithParam<Row> {
protected:
    fs::path dir = fs::temp_directory_path() / ("kelto-damaged-" + std::to_string(::getpid()));
    fs::path shipped = fs::path(KELTO_SOURCE_DIR) / "Data";
    Home home = Home::Portable;

    void TearDown() override {
        InjectWriteFault(WriteFault::None);
        Clean();
    }
    void Clean() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir, ec);
    }

    bool Installed() const { return home != Home::Portable; }
    // The program folder: the portable one holds Data/; the installed one is PREFIX/games.
    fs::path ProgramDir() const { return Installed() ? dir / "usr/games" : dir; }
    fs::path DataDir() const {
        return Installed() ? dir / "usr/share/games/kelto/Data" : dir / "Data";
    }
    fs::path HomeDir() const { return dir / "home"; }
    // Where the save file is, or nothing when the user has no data folder.
    std::optional<fs::path> SaveFile() const {
        switch (home) {
            case Home::Portable:
                return dir / "Data/Kelto.sav";
            case Home::Xdg:
                return dir / "xdg/kelto/Kelto.sav";
            case Home::None:
                return std::nullopt;
            default:
                return HomeDir() / ".local/share/kelto/Kelto.sav";
        }
    }
    std::optional<std::string> XdgDataHome() const {
        switch (home) {
            case Home::Xdg:
                return (dir / "xdg").string();
            case Home::XdgEmpty:
                return "";
            case Home::XdgRelative:
            case Home::None:
                return kRelativeDataHome;
            default:
                return std::nullopt;
        }
    }

    // A fresh program folder in the row's layout: the shipped data and the row's save file. The
    // shipped files are linked, except for runs as "nobody": those get copies, since the checkout
    // itself may lie in a folder only its owner can enter. The installed data is read-only.
    void MakeFolder(const std::string& save, bool forNobody) {
        Clean();
        fs::create_directories(DataDir());
        fs::create_directories(ProgramDir());
        fs::create_directories(HomeDir());
        // Writable by anyone: runs as "nobody" may still make and replace the save file.
        for (const fs::path& f : {dir, HomeDir(), DataDir()}) fs::permissions(f, fs::perms::all);
        for (const auto& e : fs::directory_iterator(shipped)) {
            const fs::path copy = DataDir() / e.path().filename();
            if (forNobody) {
                fs::copy(e.path(), copy, fs::copy_options::recursive);
                fs::permissions(copy, fs::perms::others_read, fs::perm_options::add);
            } else {
                fs::create_symlink(e.path(), copy);
            }
        }
        if (Installed()) {
            fs::permissions(DataDir(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        }
        if (!save.empty() && SaveFile()) {
            fs::create_directories(SaveFile()->parent_path());
            for (fs::path f = SaveFile()->parent_path(); f != dir; f = f.parent_path())
                fs::permissions(f, fs::perms::all);
            std::ofstream(*SaveFile(), std::ios::binary) << save;
        }
    }

    std::string Shipped(const std::string& name) {
        fs::path p = fs::exists(shipped / name) ? shipped / name : DataDir() / name;
        auto bytes = ReadFile(p.string());
        return bytes ? *bytes : std::string();
    }

    fs::path PathOf(const std::string& name) const {
        return name == "Kelto.sav" ? *SaveFile() : DataDir() / name;
    }

    void Damage(const std::string& name, Damage d) {
        const fs::path path = PathOf(name);
        const std::string original = Shipped(name);
        auto write = [&](const std::string& bytes) {
            fs::remove_all(path);
            std::ofstream(path, std::ios::binary) << bytes;
        };
        const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                              fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
        switch (d) {
            case Damage::Missing:
                fs::remove_all(path);
                break;
            case Damage::Empty:
                write("");
                break;
            case Damage::Truncated:
                write(original.substr(0, original.size() / 2));
                break;
            case Damage::RandomBytes: {
                std::mt19937 gen(static_cast<unsigned>(std::hash<std::string>{}(name)&0xffff));
                std::string bytes(4096, '\0');
                for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
                write(bytes);
                break;
            }
            case Damage::Folder:
                fs::remove_all(path);
                fs::create_directories(path / "inside");
                break;
            case Damage::Huge:
                write(original);
                fs::resize_file(path, 100u << 20);  // sparse: no disk is used
                break;
            case Damage::Unreadable:
                write(original);
                fs::permissions(path, fs::perms::none);
                break;
            case Damage::DanglingLink:
                fs::remove_all(path);
                fs::create_directories(path.parent_path());
                fs::create_symlink(dir / "nowhere" / name, path);
                break;
            case Damage::ReadOnlySaveFolder:
                fs::create_directories(path.parent_path());
                fs::permissions(path.parent_path(), readOnly);
                break;
            case Damage::NoSaveFolder:
                fs::remove_all(path.parent_path());
                fs::create_directories(path.parent_path().parent_path());
                fs::permissions(path.parent_path().parent_path(), readOnly);
                break;
            case Damage::FileForSaveFolder:
                fs::remove_all(path.parent_path());
                fs::create_directories(path.parent_path().parent_path());
                std::ofstream(path.parent_path()) << "not a folder";
                break;
            case Damage::StaleTemp:
                fs::create_directories(path.string() + ".new");
                std::ofstream(path.string() + ".Ab12Cd") << "half a save";
                break;
            case Damage::CreateFails:
                InjectWriteFault(WriteFault::AtCreate);
                break;
            case Damage::PartialWrite:
                InjectWriteFault(WriteFault::AfterPartialWrite);
                break;
            case Damage::RenameFails:
                InjectWriteFault(WriteFault::AtRename);
                break;
        }
    }

    std::string Run(const std::string& script, bool asNobody) {
        std::ostringstream out, err;
        int rc;
        {
            ScopedEnv xdg("XDG_DATA_HOME", XdgDataHome());
            ScopedEnv h("HOME",
                        home == Home::None ? std::nullopt : std::optional(HomeDir().string()));
            NobodyFileAccess nobody(asNobody);
            rc = replay::RunReplay(script, out, err);
        }
        return out.str() + err.str() + "exit " + std::to_string(rc) + "\n";
    }

    // The names in a folder beginning with `prefix`, sorted; none when there is no folder.
    static std::vector<std::string> Names(const fs::path& folder, const std::string& prefix) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void Check(const Row& row, const std::string& level) {
        home = row.home;
        SetProgramFolder(ProgramDir().string());
        auto at = [&](const std::string& s) { return Replace(s, "@", level); };
        const std::string save =
            level.empty() ? row.save
                          : Replace(row.save, "@", std::string(1, char(std::stoi(level) + 32)));
        const bool asNobody = row.damage == Damage::Unreadable ||
                              row.damage == Damage::ReadOnlySaveFolder ||
                              row.damage == Damage::NoSaveFolder;
        MakeFolder(save, asNobody);
        for (const std::string& f : row.files) Damage(at(f), row.damage);
        const std::string out = Run(row.script, asNobody);
        EXPECT_NE(out.find("exit 0\n"), std::string::npos) << out;
        size_t from = 0;
        for (const std::string& e : row.expect) {
            const size_t pos = out.find(at(e), from);
            EXPECT_NE(pos, std::string::npos) << "expected, in order: " << at(e) << "\n" << out;
            if (pos != std::string::npos) from = pos + 1;
        }
        for (const std::string& a : row.absent) {
            EXPECT_EQ(out.find(at(a)), std::string::npos) << "not expected: " << at(a) << "\n"
                                                          << out;
        }
        // The installed data is never written to, and a relative data folder is never used.
        if (Installed()) {
            EXPECT_EQ(Names(DataDir(), "Kelto"), std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(kRelativeDataHome));
        }
        if (row.script.rfind(kSave, 0) != 0) return;
        if (!SaveFile()) {
            // Nowhere to save: nothing was made in the home folder either.
            EXPECT_TRUE(fs::is_empty(HomeDir()));
            return;
        }
        // A refused save leaves the old save file as it was, and no new file beside it; a save
        // made is one the load command reads back, in a folder made for the user alone.
        auto now = ReadFile(SaveFile()->string());
        const std::vector<std::string> leftovers =
            row.damage == Damage::StaleTemp
                ? std::vector<std::string>{"Kelto.sav", "Kelto.sav.Ab12Cd", "Kelto.sav.new"}
                : std::vector<std::string>{"Kelto.sav"};
        if (out.find(kNotSaved) != std::string::npos) {
            if (row.damage != Damage::Folder) {
                EXPECT_EQ(now.value_or("(none)"), save.empty() ? "(none)" : save);
                EXPECT_EQ(Names(SaveFile()->parent_path(), "Kelto.sav"),
                          save.empty() ? std::vector<std::string>{} : leftovers);
            }
        } else {
            auto parsed = now ? ParseSave(SplitLines(*now)) : std::nullopt;
            ASSERT_TRUE(parsed.has_value()) << now.value_or("(none)");
            EXPECT_EQ(parsed->level, 1);
            EXPECT_EQ(parsed->screen, 1);
            EXPECT_EQ(Names(SaveFile()->parent_path(), "Kelto.sav"), leftovers);
            if (Installed() && save.empty()) {
                EXPECT_EQ(fs::status(SaveFile()->parent_path()).permissions() & fs::perms::all,
                          fs::perms::owner_all);
            }
        }
    }
};

TEST_P(DamagedFiles, WhatThePlayerSees) {
    const Row& row = GetParam();
    if (!row.eachLevel) {
        Check(row, "");
        return;
    }
    for (int level = 2; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Check(row, std::to_string(level));
    }
}

INSTANTIATE_TEST_SUITE_P(Data, DamagedFiles, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name) + "_" + HomeName(info.param.home) +
                                    "_" + DamageName(info.param.damage) + "_" +
                                    std::to_string(info.index);
                         });

}  // namespace
}  // namespace kelto
