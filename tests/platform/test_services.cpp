// Random numbers, files, and pictures and sounds recognised by their content.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "tests/support/scoped_env.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

TEST(ClassicRandom, FirstValuesFromTheStartState) {
    ClassicRandom r;
    const float expected[] = {0.7055475f, 0.533424f, 0.5795186f, 0.289562464f, 0.301948f};
    for (float e : expected) EXPECT_NEAR(r.Next(), e, 1e-7);
}

TEST(ClassicRandom, ReseedingMixesTheSeedIntoTheMiddleBitsAndKeepsTheLowByte) {
    ClassicRandom r;
    r.Next();
    const uint32_t low = r.state() & 0xFF;
    r.Reseed(12345.5f);
    EXPECT_EQ(r.state() & 0xFF, low);
    uint32_t bits;
    float seed = 12345.5f;
    std::memcpy(&bits, &seed, 4);
    EXPECT_EQ(r.state() >> 8, (((bits & 0xFFFF) ^ (bits >> 16)) & 0xFFFF));
    // The same seed again in quick succession still gives a different draw.
    float first = r.Next();
    r.Reseed(12345.5f);
    EXPECT_NE(r.Next(), first);
}

struct TempFolder : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("kelto-test-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        InjectWriteFault(WriteFault::None);
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).generic_string(); }
};

TEST(TextFiles, LinesEndInCrLfOrLfAndALastLineWithoutAnEndCounts) {
    EXPECT_EQ(SplitLines("1\r\n2\n3"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST_F(TempFolder, FileLookupFindsOnlyNormalFiles) {
    fs::create_directory(dir / "Map.res");
    EXPECT_FALSE(FileExists(path("Map.res")));
    EXPECT_FALSE(ReadFile(path("Map.res")));
    EXPECT_FALSE(FileExists(path("missing")));
}

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TempFolder, ReplacingWriteKeepsTheOldFileWhenAnyStepFails) {
    const std::string file = path("Kelto.sav");
    ASSERT_TRUE(WriteFileReplacing(file, "old\r\n"));
    for (WriteFault fault :
         {WriteFault::AtCreate, WriteFault::AfterPartialWrite, WriteFault::AtRename}) {
        InjectWriteFault(fault);
        EXPECT_FALSE(WriteFileReplacing(file, "new contents\r\n"));
        EXPECT_EQ(*ReadFile(file), "old\r\n");
        EXPECT_EQ(Names(dir), std::vector<std::string>{"Kelto.sav"}) << "a temporary file is left";
    }
    InjectWriteFault(WriteFault::None);
    EXPECT_TRUE(WriteFileReplacing(file, "new\r\n"));
    EXPECT_EQ(*ReadFile(file), "new\r\n");
#ifndef _WIN32  // Windows files have no POSIX rights
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
#endif
    EXPECT_FALSE(WriteFileReplacing(path("no-such-folder/x"), "x"));
    // Leftovers of an earlier, interrupted save are no obstacle: the new file gets its own name.
    fs::create_directory(path("Kelto.sav.new"));
    std::ofstream(path("Kelto.sav.AAAAAA")) << "stale";
    EXPECT_TRUE(WriteFileReplacing(file, "again\r\n"));
    EXPECT_EQ(*ReadFile(file), "again\r\n");
}

// Two copies of the program saving into one folder at once: each write succeeds, and a reader
// only ever finds one whole content, never a mix or a half. The writers are two processes (two
// copies of the program) or two threads.
class TwoWriters : public TempFolder, public ::testing::WithParamInterface<bool> {
protected:
    const std::string first = "!!\r\n480\r\n3420\r\n";
    const std::string second = "*#\r\n" + std::string(5000, '7') + "\r\n-30\r\n";
    static constexpr int kWrites = 200;

    // Writes the content kWrites times; the number of writes that failed.
    int Write(const std::string& file, const std::string& content) const {
        int failures = 0;
        for (int i = 0; i < kWrites; ++i) failures += WriteFileReplacing(file, content) ? 0 : 1;
        return failures;
    }
};

TEST_P(TwoWriters, EachSucceedsAndTheFileAlwaysHoldsOneWholeContent) {
    const bool processes = GetParam();
    const std::string file = path("Kelto.sav");
    ASSERT_TRUE(WriteFileReplacing(file, first));
    std::atomic<int> failures{0}, running{2};
    std::vector<std::thread> threads;
#ifdef _WIN32
    // There is no fork() to make a second copy of the program: two threads stand for it.
    if (processes) GTEST_SKIP() << "needs fork()";
    using pid_t = int;
#endif
    std::vector<pid_t> children;
    for (const std::string* content : {&first, &second}) {
        if (processes) {
#ifndef _WIN32
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) ::_exit(Write(file, *content) == 0 ? 0 : 1);
            children.push_back(pid);
#endif
        } else {
            threads.emplace_back([&, content] {
                failures += Write(file, *content);
                --running;
            });
        }
    }
    auto writing = [&] {
        if (!processes) return running > 0;
#ifndef _WIN32
        for (pid_t& pid : children) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
                pid = 0;
            }
        }
#endif
        return std::any_of(children.begin(), children.end(), [](pid_t p) { return p > 0; });
    };
    int reads = 0, odd = 0;
    while (writing()) {
        auto now = ReadFile(file);
        ++reads;
        if (!now || (*now != first && *now != second)) ++odd;
#ifdef _WIN32
        // Windows refuses to replace a file while it is open, and a save tries again only for a
        // while: a reader that never lets go would fail every save. Loading lets go at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(odd, 0) << "of " << reads << " reads";
    const std::string last = *ReadFile(file);
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"Kelto.sav"});
}

INSTANTIATE_TEST_SUITE_P(Saves, TwoWriters, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Processes" : "Threads";
                         });

// A program folder of each layout: DIR/portable with Data/ beside the program, and an installed
// tree DIR/usr with the program in games/ and the data in share/games/kelto/Data.
struct Layouts : TempFolder {
    fs::path portable = dir / "portable";
    fs::path prefix = dir / "usr";
    fs::path installedData = prefix / "share/games/kelto/Data";
    std::string programFolder = ProgramFolder();
    void SetUp() override {
        TempFolder::SetUp();
        fs::create_directories(portable / "Data");
        fs::create_directories(prefix / "games");
        fs::create_directories(installedData);
    }
    void TearDown() override {
        SetProgramFolder(programFolder);
        SetSaveFolder("");
        TempFolder::TearDown();
    }
};

TEST_F(Layouts, DataBesideTheProgramIsPortableAndHoldsTheSave) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").generic_string());
    SetProgramFolder(portable.generic_string());
    EXPECT_EQ(CurrentLayout(), Layout::Portable);
    EXPECT_EQ(DataPath("Map.res"), (portable / "Data/Map.res").generic_string());
    EXPECT_EQ(SavePath(), (portable / "Data/Kelto.sav").generic_string());
    EXPECT_EQ(ShownPath(DataPath("Map.res")), "Data/Map.res");
    // Without any data the layout stays portable, and the missing files are looked for there.
    SetProgramFolder((dir / "empty").generic_string());
    EXPECT_EQ(CurrentLayout(), Layout::Portable);
    EXPECT_EQ(SavePath(), (dir / "empty/Data/Kelto.sav").generic_string());
    // A Data/ beside an installed program wins: the player's own copy.
    fs::create_directories(prefix / "games/Data");
    SetProgramFolder((prefix / "games").generic_string());
    EXPECT_EQ(CurrentLayout(), Layout::Portable);
    EXPECT_EQ(SavePath(), (prefix / "games/Data/Kelto.sav").generic_string());
}

TEST_F(Layouts, InstalledReadsTheSharedDataAndSavesInTheUsersDataFolder) {
    SetProgramFolder((prefix / "games").generic_string());
    EXPECT_EQ(CurrentLayout(), Layout::Installed);
    EXPECT_EQ(DataPath("Map.res"), (installedData / "Map.res").generic_string());
    EXPECT_EQ(ShownPath(DataPath("Map.res")), "Data/Map.res");
#ifdef _WIN32
    // The user's roaming application data, wherever Windows keeps it.
    EXPECT_TRUE(SavePath().ends_with("/AppData/Roaming/Kelto/Kelto.sav")) << SavePath();
#else
    const std::string home = (dir / "home").generic_string();
    struct Case {
        std::optional<std::string> xdg, home;
        std::string save;  // "" = nowhere
    };
    const Case cases[] = {
        {(dir / "xdg").generic_string(), home, (dir / "xdg/kelto/Kelto.sav").generic_string()},
        {(dir / "xdg").generic_string(), std::nullopt,
         (dir / "xdg/kelto/Kelto.sav").generic_string()},
        {std::nullopt, home, home + "/.local/share/kelto/Kelto.sav"},
        {"", home, home + "/.local/share/kelto/Kelto.sav"},
        {"relative/data", home, home + "/.local/share/kelto/Kelto.sav"},
        {std::nullopt, std::nullopt, ""},
        {"", "", ""},
        {"relative/data", "relative/home", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") +
                     " HOME=" + c.home.value_or("(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(SavePath(), c.save);
    }
#endif
}

TEST_F(Layouts, ASaveFolderOfItsOwnHoldsTheSaveInEitherLayoutUntilItIsCleared) {
    for (const fs::path& program : {dir / "portable", prefix / "games"}) {
        SCOPED_TRACE(program.generic_string());
        SetProgramFolder(program.generic_string());
        const std::string layoutSave = SavePath();
        const std::string data = DataPath("Map.res");
        SetSaveFolder("/save");
        EXPECT_EQ(SavePath(), "/save/Kelto.sav");
        EXPECT_EQ(DataPath("Map.res"), data);  // the data stays where it was
        SetSaveFolder("");
        EXPECT_EQ(SavePath(), layoutSave);
    }
}

TEST_F(TempFolder, TheSaveFolderIsMadeWithItsParentsForTheUserAlone) {
    const fs::path save = dir / "home/.local/share/kelto/Kelto.sav";
    EXPECT_TRUE(WriteFileMakingFolders(save.string(), "1\r\n"));
    for (const fs::path& f : {dir / "home", dir / "home/.local/share/kelto"}) {
        ASSERT_TRUE(fs::is_directory(f));
#ifndef _WIN32  // a new folder there takes the rights of its parent, the user's own
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    }
    EXPECT_TRUE(WriteFileMakingFolders(save.string(), "2\r\n"));  // already there
    EXPECT_EQ(*ReadFile(save.string()), "2\r\n");
    std::ofstream(path("file")) << "x";
    EXPECT_FALSE(WriteFileMakingFolders(path("file/kelto/Kelto.sav"), "x"));
    EXPECT_FALSE(fs::exists(path("file/kelto")));
}

// A save that fails takes back the folders it made, however far it got; folders that were
// there before stay.
TEST_F(TempFolder, AFailedSaveLeavesNoFolderBehind) {
    fs::create_directories(dir / "kept");
    struct Case {
        const char* what;
        std::string save;
        WriteFault fault;
    };
    // Longer than any path the system takes: the first folders can be made, the deeper not.
    std::string deep = path("kept");
    while (deep.size() < 5000) deep += "/" + std::string(40, 'd');
    const Case cases[] = {
        {"the file cannot be written", path("kept/new/folders/Kelto.sav"), WriteFault::AtCreate},
        {"the rename fails", path("kept/new/folders/Kelto.sav"), WriteFault::AtRename},
        {"a folder path too long for the system", deep + "/kelto/Kelto.sav", WriteFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InjectWriteFault(c.fault);
        EXPECT_FALSE(WriteFileMakingFolders(c.save, "x\r\n"));
        EXPECT_TRUE(fs::is_empty(dir / "kept"));
    }
}

// The temporary files an interrupted save left (a crash between making one and the rename) go
// at the next save: only names of the exact pattern the save makes, and only ones nobody has
// touched for a while, since another copy of the program may be writing its own just now.
TEST_F(TempFolder, ASaveRemovesTheTemporaryFilesAnInterruptedSaveLeft) {
    const std::string file = path("Kelto.sav");
#ifdef _WIN32
    const std::string folder = "Kelto.sav.bbbbbbbb";
    const std::vector<std::string> leftovers = {"Kelto.sav.0123abcd", "Kelto.sav.ffffffff"};
    // Names differing only in case are one file here: no "other" is a leftover's in capitals.
    const std::vector<std::string> others = {"Kelto.sav.4567ABCD",     "Kelto.sav.0123abc",
                                             "Kelto.sav.0123abcde",    "Kelto.sav.bak",
                                             "Kelto.sav.bak.0123abcd", "Other.sav.0123abcd"};
#else
    const std::string folder = "Kelto.sav.BBBBBB";
    const std::vector<std::string> leftovers = {"Kelto.sav.AAAAAA", "Kelto.sav.a1Z9zq"};
    const std::vector<std::string> others = {"Kelto.sav.AAAAA",  "Kelto.sav.AAAAAAA",
                                             "Kelto.sav.AA-AAA", "Kelto.sav.bak",
                                             "Kelto.savAAAAAAA", "Other.sav.AAAAAA"};
#endif
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& names : {leftovers, others}) {
        for (const std::string& name : names) {
            std::ofstream(dir / name) << "stale";
            fs::last_write_time(dir / name, longAgo);
        }
    }
    // A folder of that name is not a save's; aged too where the system lets a folder's time be
    // set (Wine refuses it).
    fs::create_directory(dir / folder);
    std::error_code notAged;
    fs::last_write_time(dir / folder, longAgo, notAged);
    // Just touched: another copy of the program writing.
    const std::string fresh = leftovers.back().substr(0, leftovers.back().size() - 1) + "0";
    std::ofstream(dir / fresh) << "being written";
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"Kelto.sav", folder, fresh});
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(WriteFileReplacing(file, "new\r\n"));
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(*ReadFile(file), "new\r\n");
}

TEST(Pictures, DecodedByContentWhateverTheName) {
    // A JPEG texture and a packaged PNG both decode; other bytes do not.
    auto jpeg = LoadPicture(std::string(KELTO_SOURCE_DIR) + "/Data/Texture1.res");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 544);
    EXPECT_EQ(jpeg->height, 496);
    EXPECT_TRUE(jpeg->opaque);
    auto png = DecodePicture(PackagedFile("icon.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 32);
    EXPECT_FALSE(DecodePicture("RIFF not a picture at all"));
    EXPECT_FALSE(DecodePicture(""));
    EXPECT_FALSE(LoadPicture("/nonexistent/picture.bmp"));
}

TEST_F(TempFolder, SoundsThatAreNotWavPlayTheDefaultSound) {
    std::ostringstream out;
    HeadlessBackend backend(out);
    Runtime runtime(backend);
    std::ofstream(path("bad.res")) << "RIFF....WAVEgarbage";
    fs::copy_file(std::string(KELTO_SOURCE_DIR) + "/Data/Op.res", path("good.res"));
    PlaySound(path("good.res"));
    PlaySound(path("bad.res"));
    PlaySound(path("missing.res"));
    const std::string log = out.str();
    EXPECT_NE(log.find("good.res\n"), std::string::npos);
    EXPECT_NE(log.find("bad.res (default)"), std::string::npos);
    EXPECT_NE(log.find("missing.res (default)"), std::string::npos);
}

TEST(PlayableWav, KeepsWhatTheFileHoldsAndRefusesWhatIsNoWaveFile) {
    const std::string corpus = std::string(KELTO_SOURCE_DIR) + "/fuzz/corpus/sound/";
    const std::string beep = *ReadFile(corpus + "beep.wav");
    struct Case {
        const char* what;
        std::string bytes;
        bool plays;
    };
    const Case cases[] = {
        {"a wave file", beep, true},
        {"cut off in its data", beep.substr(0, beep.size() / 2), true},
        {"a data chunk longer than the file", *ReadFile(corpus + "data-chunk-longer-than-file.wav"),
         true},
        {"cut off before its data", beep.substr(0, 40), false},
        {"not RIFF", "RIFX" + beep.substr(4), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> wav = PlayableWav(c.bytes);
        EXPECT_EQ(wav.has_value(), c.plays);
        // Never longer than the file: every chunk length is cut to what is there.
        if (wav) {
            EXPECT_LE(wav->size(), c.bytes.size() + 2);
        }
    }
}

// A PCM wave file of 16-bit samples.
std::string Wave(int rate, int channels, const std::vector<int16_t>& samples) {
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string w = "RIFF";
    le(w, 36 + data, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);  // PCM
    le(w, channels, 2);
    le(w, rate, 4);
    le(w, rate * channels * 2, 4);
    le(w, channels * 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, data, 4);
    for (int16_t s : samples) le(w, static_cast<uint16_t>(s), 2);
    return w;
}

TEST(OutputSamples, EveryWaveFileReachesTheSoundCardAsTwoChannelsAt22050) {
    // Mono at the output rate: each sample on both channels, as it was but for the last bit.
    const std::vector<int16_t> mono = {0, 1000, -1000, 32767, -32768, 5};
    const std::vector<int16_t> out = OutputSamples(Wave(22050, 1, mono));
    ASSERT_EQ(out.size(), 2 * mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
        EXPECT_NEAR(out[2 * i], mono[i], 1) << i;
    }
    // Half the rate: twice as many frames.
    const std::vector<int16_t> slow(1000, 1234);
    EXPECT_NEAR(static_cast<double>(OutputSamples(Wave(11025, 1, slow)).size()), 4.0 * 1000, 16);
    EXPECT_TRUE(OutputSamples("not a wave file").empty());
}

TEST_F(TempFolder, PicturesOfTheSameBytesShareOneDecodingAndAChangedFileGivesTheNewPicture) {
    const std::string corpus = std::string(KELTO_SOURCE_DIR) + "/fuzz/corpus/picture/";
    const std::string hero = *ReadFile(corpus + "hero.bmp");
    const std::string button = *ReadFile(corpus + "button.png");
    ASSERT_TRUE(WriteFileReplacing(path("Texture1.res"), hero));
    Picture first = LoadPicture(path("Texture1.res"));
    ASSERT_TRUE(first);
    EXPECT_EQ(LoadPicture(path("Texture1.res")), first);  // one copy of the pixels
    // The file is read again on every load: new bytes give the new picture.
    ASSERT_TRUE(WriteFileReplacing(path("Texture1.res"), button));
    Picture changed = LoadPicture(path("Texture1.res"));
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->pixels, first->pixels);
    EXPECT_EQ(changed->pixels, DecodePicture(button)->pixels);
    // The old bytes back again, after every holder let go of them: decoded afresh, same pixels.
    const std::vector<uint32_t> pixels = first->pixels;
    first.reset();
    ASSERT_TRUE(WriteFileReplacing(path("Texture1.res"), hero));
    EXPECT_EQ(LoadPicture(path("Texture1.res"))->pixels, pixels);
    // A missing or damaged file still gives no picture.
    EXPECT_FALSE(LoadPicture(path("missing.res")));
    ASSERT_TRUE(WriteFileReplacing(path("Texture1.res"), hero.substr(0, 10)));
    EXPECT_FALSE(LoadPicture(path("Texture1.res")));
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

TEST(Pictures, GifDecodesToTheSamePixelsAsTheBmpOfThatPicture) {
    const std::string dir = std::string(KELTO_SOURCE_DIR) + "/fuzz/corpus/picture/";
    auto bmp = LoadPicture(dir + "hero.bmp");
    ASSERT_TRUE(bmp);
    for (const char* name : {"hero.gif", "hero-interlaced.gif"}) {
        SCOPED_TRACE(name);
        auto gif = LoadPicture(dir + name);
        ASSERT_TRUE(gif);
        EXPECT_EQ(gif->width, bmp->width);
        EXPECT_EQ(gif->height, bmp->height);
        EXPECT_EQ(gif->pixels, bmp->pixels);
    }
    // A GIF cut short inside its image data, and one whose image has no width, are refused.
    auto bytes = *ReadFile(dir + "hero.gif");
    EXPECT_FALSE(DecodePicture(bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(LoadPicture(dir + "gif-many-images-oom"));
}

TEST(Pictures, JpegDecodesCloseToTheBmpOfThatPicture) {
    const std::string dir = std::string(KELTO_SOURCE_DIR) + "/fuzz/corpus/picture/";
    auto bmp = LoadPicture(dir + "hero.bmp");
    ASSERT_TRUE(bmp);
    // A baseline JPEG of low quality with its colour at half resolution: within its mean
    // difference per channel.
    auto jpeg = LoadPicture(dir + "hero.jpg");
    ASSERT_TRUE(jpeg);
    ASSERT_EQ(jpeg->width, bmp->width);
    ASSERT_EQ(jpeg->height, bmp->height);
    EXPECT_TRUE(jpeg->opaque);
    long total = 0;
    for (size_t i = 0; i < bmp->pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            total += std::abs(int(jpeg->pixels[i] >> shift & 0xFF) -
                              int(bmp->pixels[i] >> shift & 0xFF));
        }
    }
    EXPECT_LE(total / long(bmp->pixels.size() * 3), 24);
}

// Only a whole baseline JPEG whose Huffman tables are sound reaches the decoder.
TEST(Pictures, JpegsTheDecoderCannotTakeSafelyAreRefused) {
    const std::string dir = std::string(KELTO_SOURCE_DIR) + "/fuzz/corpus/picture/";
    const std::string good = *ReadFile(dir + "hero.jpg");
    const size_t table = good.find("\xFF\xC4");
    const size_t scan = good.find("\xFF\xDA");
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(scan, std::string::npos);
    std::string tooManyCodes = good;
    tooManyCodes[table + 5 + 15] = '\xFF';  // 255 codes of 16 bits on top of the others
    std::string undefinedTable = good;
    undefinedTable[scan + 6] = '\x33';  // the first component's DC and AC tables: number 3
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"progressive", *ReadFile(dir + "hero-progressive.jpg")},
        {"cut short before its scan", good.substr(0, 200)},
        {"a table of more than 256 codes", tooManyCodes},
        {"a scan with a table never defined", undefinedTable},
    };
    ASSERT_TRUE(DecodePicture(good));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecodePicture(c.bytes));
    }
}

}  // namespace
}  // namespace kelto
