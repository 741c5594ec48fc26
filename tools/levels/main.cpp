// kelto-levels: builds the level map from readable sources, checks it, draws a level, and finds
// key presses that finish a level by playing the game headless.
//
//   kelto-levels build SRC_DIR OUT_MAP
//   kelto-levels check MAP [--data DIR]
//   kelto-levels render MAP LEVEL OUT.png [SOLUTION.script] [--data DIR]
//   kelto-levels solve MAP LEVEL OUT.script [--data DIR] [--seconds N]
//   kelto-levels texts MAP [--data DIR]
//   kelto-levels difficulty MAP [LEVEL] [--data DIR] [--moves]
//
// DIR is the folder of the game's Data files (textures, hero pictures, sounds); by default the
// folder that holds MAP.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/game_window.h"
#include "game/shared_variables.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/render.h"
#include "tools/common/contrast.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_source.h"
#include "tools/levels/player.h"
#include "tools/levels/solver.h"
#include "tools/replay/script.h"

namespace fs = std::filesystem;
using namespace kelto;
using namespace kelto::levels;

namespace {

// Exit status 2 marks a wrong command line; each command's own failures return 1.
int Usage() {
    std::cerr << "usage: kelto-levels build SRC_DIR OUT_MAP\n"
                 "       kelto-levels check MAP [--data DIR]\n"
                 "       kelto-levels render MAP LEVEL OUT.png [SOLUTION.script] [--data DIR]\n"
                 "       kelto-levels solve MAP LEVEL OUT.script [--data DIR] [--seconds N]\n"
                 "       kelto-levels texts MAP [--data DIR]\n"
                 "       kelto-levels difficulty MAP [LEVEL] [--data DIR] [--moves]\n";
    return 2;
}

// Binary mode keeps CR LF bytes unchanged; nullopt only when the file cannot be opened.
std::optional<std::string> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Binary mode writes the "\r\n" line ends from FormatLevelMap as they are. Success is judged by
// the stream state after flush, so a file that failed to open also returns false.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// ---- build ----

int Build(const std::string& srcDir, const std::string& outMap) {
    // Only names starting with "level" and ending in ".txt" are taken, and they are sorted by path
    // as strings: "level10.txt" comes before "level2.txt", so level order follows the names only
    // when the numbers are zero-padded.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(srcDir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("level", 0) == 0 && e.path().extension() == ".txt")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "kelto-levels: no levelNN.txt in " << srcDir << '\n';
        return 1;
    }
    std::vector<Level> levels;
    bool failed = false;
    // An unreadable file stops the build at once, but parse errors are printed for every file
    // before giving up, so one run lists all of them.
    for (const fs::path& f : files) {
        std::vector<SourceError> errors;
        auto text = Slurp(f.string());
        if (!text) {
            std::cerr << f.string() << ": cannot read\n";
            return 1;
        }
        levels.push_back(ParseLevelSource(*text, errors));
        for (const SourceError& e : errors) {
            std::cerr << f.string() << ':' << e.line << ": " << e.message << '\n';
            failed = true;
        }
    }
    // The level limit is tested before the parse errors; the map is written only when both tests
    // pass.
    if (levels.size() > kMaxLevels) {
        std::cerr << "kelto-levels: the game holds at most " << kMaxLevels << " levels\n";
        return 1;
    }
    if (failed) return 1;
    if (!WriteText(outMap, FormatLevelMap(levels))) {
        std::cerr << "kelto-levels: cannot write " << outMap << '\n';
        return 1;
    }
    std::cout << "wrote " << outMap << ": " << levels.size() << " levels\n";
    return 0;
}

// ---- check ----

// Walks (and, when `jump`, keeps jumping) to the left from where the hero stands; true when it
// leaves screen 1.
bool LeavesToTheLeft(Player& p, int level, bool jump) {
    // The stand is taken before Restore, so the hero restarts exactly where it stands, with the
    // outcome flags cleared and the level's screen 1 blocks placed.
    const Stand from = p.stand();
    p.Restore(level, from);
    p.KeyDown(kKeyLeft);
    // At most 600 ticks; left stays held the whole time, and with `jump` the up key is tapped each
    // time the hero is back on the ground.
    for (int t = 0; t < 600 && p.running(); ++t) {
        if (jump && p.standing()) {
            p.KeyDown(kKeyUp);
            p.KeyUp(kKeyUp);
        }
        p.Wait(kTickMs);
        // A stopped game, a fall-out question or a top below the field counts as not leaving to
        // the left.
        if (!p.running() || p.outcome().fellOut || p.stand().top > kFieldHeight) return false;
        if (p.stand().screen != 1) return true;
    }
    return false;
}

// "what (left, top)"
std::string Place(const std::string& what, int left, int top) {
    return what + " (" + std::to_string(left) + ", " + std::to_string(top) + ")";
}

// One folder copy and one Player are shared by every level; each level is tried from its single
// start.
std::vector<Finding> CheckStarts(const std::string& map, const std::string& dataDir, int count) {
    std::vector<Finding> out;
    ProgramFolderCopy folder(dataDir, map);
    Player p(folder);
    for (int level = 1; level <= count; ++level) {
        const std::string where = "level " + std::to_string(level) + " screen 1: ";
        std::vector<std::pair<std::string, Start>> starts;
        // Level 1 begins with a new game; every other level where the level before it ends.
        if (level == 1)
            starts.push_back(
                {Place("the new-game start", kNewGameStartLeft, kNewGameStartTop), {1, true}});
        else
            starts.push_back(
                {Place("the level start", kLevelStartLeft, kLevelStartTop), {level, false}});
        for (const auto& [name, start] : starts) {
            // Levels after the first open from a save, written here so the game finds level N on
            // screen 1 at the level start.
            if (!start.newGame) folder.WriteSave(level, 1, kLevelStartLeft, kLevelStartTop);
            const long settle = OpenAtStart(p, start);
            // A negative settle result is reported as the hero falling out.
            if (settle < 0) {
                out.push_back({false, where + name + " has no floor: the hero falls out"});
                continue;
            }
            // A new game must settle with a result of exactly 1 and keep its top at
            // kNewGameStartTop.
            if (start.newGame && (settle != 1 || p.stand().top != kNewGameStartTop)) {
                // The hero's feet, 480 twips below its top, stand on the floor's top at 3900.
                out.push_back({false, where + name + " does not stand on a floor at 3900"});
            }
            // The jumping test runs only when walking did not leave, so a start yields at most one
            // left-exit warning.
            if (LeavesToTheLeft(p, level, false)) {
                out.push_back({false, where + "walking left from " + name + " leads to screen 0"});
            } else {
                // Reopened first because LeavesToTheLeft restarts from wherever the hero now
                // stands, which after the walk is where it stopped.
                OpenAtStart(p, start);
                if (LeavesToTheLeft(p, level, true))
                    out.push_back(
                        {false, where + "jumping left from " + name + " leads to screen 0"});
            }
        }
    }
    return out;
}

// ---- the texts over the textures ----

struct TextContrast {
    std::string texture;  // the file's name
    bool read = false;    // the game's picture loader reads it
    bool covers = false;  // it reaches under both texts
    // Contrast ratios against the texture; they stay 0 unless the picture was read and covers both
    // texts.
    double notice = 0, caption = 0;
};

// Loads TextureN.res through the game's own picture loader and compares each fixed text colour
// with the median colour of the texture pixels under that text's rectangle.
TextContrast MeasureTexts(const std::string& dataDir, int level) {
    using namespace contrast;
    TextContrast t;
    t.texture = "Texture" + std::to_string(level) + ".res";
    const Picture pic = LoadPicture((fs::path(dataDir) / t.texture).string());
    t.read = pic != nullptr;
    if (!pic) return t;
    // The picture must reach the far right and bottom edges of both text rectangles; otherwise no
    // pixel is sampled.
    t.covers = pic->width >= std::max(kNoticeOnTexture.right, kCaptionOnTexture.right) &&
               pic->height >= std::max(kNoticeOnTexture.bottom, kCaptionOnTexture.bottom);
    if (!t.covers) return t;
    auto at = [&](int x, int y) {
        // The pixel is read as 0xRRGGBB in its low 24 bits; the top byte is dropped.
        const uint32_t p = pic->at(x, y);
        return Rgb8{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    };
    t.notice = Ratio(kNoticeRed, MedianOf(kNoticeOnTexture, at));
    t.caption = Ratio(kCaptionGreen, MedianOf(kCaptionOnTexture, at));
    return t;
}

// For example 4.5 prints as "4.50 : 1".
std::string Ratio2(double r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f : 1", r);
    return buf;
}

// Each finding here has its error flag set, so a texture problem fails `check`, while the start
// findings are only warnings.
std::vector<Finding> CheckTexts(const std::string& dataDir, int count) {
    std::vector<Finding> out;
    for (int level = 1; level <= count; ++level) {
        const TextContrast t = MeasureTexts(dataDir, level);
        const std::string where = "level " + std::to_string(level) + " " + t.texture + ": ";
        if (!t.read) {
            out.push_back({true, where + "the game's picture loader cannot read it"});
        } else if (!t.covers) {
            out.push_back({true, where + "too small to lie under the notice and the caption"});
        } else {
            if (t.notice < contrast::kNoticeLeast)
                out.push_back({true, where + "\"Игра сохранена\" reads at " + Ratio2(t.notice) +
                                         " against the texture, under " +
                                         Ratio2(contrast::kNoticeLeast)});
            if (t.caption < contrast::kCaptionLeast)
                out.push_back({true, where + "the level caption reads at " + Ratio2(t.caption) +
                                         " against the strip, under " +
                                         Ratio2(contrast::kCaptionLeast)});
        }
    }
    return out;
}

// Throws on an unreadable map or on any error finding; warnings are ignored. Texts and
// DifficultyCommand call it in their loop condition, so the map is read and checked again on each
// pass.
int LevelCountOf(const std::string& map) {
    auto text = ReadFile(map);
    if (!text) throw std::runtime_error("cannot read " + map);
    static LevelMapData data;
    for (const Finding& f : CheckMapLines(SplitLines(*text), data)) {
        if (f.error) throw std::runtime_error(map + ": " + f.text);
    }
    return data.LevelCount;
}

int Texts(const std::string& map, const std::string& dataDir) {
    std::printf("level  texture          notice  caption   (least %.1f and %.1f)\n",
                contrast::kNoticeLeast, contrast::kCaptionLeast);
    bool ok = true;
    for (int level = 1; level <= LevelCountOf(map); ++level) {
        const TextContrast t = MeasureTexts(dataDir, level);
        // `covers` stays false when the picture was not read, so this branch handles both
        // unreadable and too-small textures.
        if (!t.covers) {
            std::printf("%5d  %-15s  %s\n", level, t.texture.c_str(),
                        t.read ? "too small" : "unreadable");
            ok = false;
            continue;
        }
        const bool fine =
            t.notice >= contrast::kNoticeLeast && t.caption >= contrast::kCaptionLeast;
        std::printf("%5d  %-15s  %6.2f  %7.2f%s\n", level, t.texture.c_str(), t.notice, t.caption,
                    fine ? "" : "   too low");
        ok = ok && fine;
    }
    return ok ? 0 : 1;
}

// Geometry, start and text checks run only when the line check found no error, since they use the
// data that CheckMapLines filled in.
int Check(const std::string& map, const std::string& dataDir) {
    auto text = ReadFile(map);
    if (!text) {
        std::cerr << "kelto-levels: cannot read " << map << '\n';
        return 1;
    }
    static LevelMapData data;
    std::vector<Finding> findings = CheckMapLines(SplitLines(*text), data);
    bool errors = false;
    for (const Finding& f : findings) errors = errors || f.error;
    if (!errors) {
        auto more = CheckMapGeometry(data);
        findings.insert(findings.end(), more.begin(), more.end());
        more = CheckStarts(map, dataDir, data.LevelCount);
        findings.insert(findings.end(), more.begin(), more.end());
        more = CheckTexts(dataDir, data.LevelCount);
        findings.insert(findings.end(), more.begin(), more.end());
    }
    int nErrors = 0, nWarnings = 0;
    for (const Finding& f : findings) {
        std::cout << (f.error ? "error: " : "warning: ") << f.text << '\n';
        (f.error ? nErrors : nWarnings)++;
    }
    // "clean" needs no findings at all; warnings alone still return 0.
    if (findings.empty()) {
        std::cout << map << ": " << int(data.LevelCount) << " levels, clean\n";
    } else {
        std::cout << map << ": " << nErrors << " errors, " << nWarnings << " warnings\n";
    }
    return nErrors > 0 ? 1 : 0;
}

// ---- render ----

constexpr int Px(int twips) {
    // Integer division: any twips short of a whole pixel are dropped.
    return static_cast<int>(twips / kTwipsPerPixel);
}
constexpr int kScreenPx = Px(kFieldWidth);  // 533: the play field's width in pixels
constexpr int kFieldPx = Px(kFieldHeight);  // 353
constexpr int kFieldTopPx = Px(kFieldTop);  // the play field's top in the game window
// The middle of the hero's picture (375 x 480 twips), where the drawn path runs.
constexpr double kHeroMiddleX = 187.5;
constexpr double kHeroMiddleY = 240;

// `points` holds the hero's place after each tick on the rendered level, `jumps` the places where
// a jump key was pressed from the ground, and `finished` is set once a completion message has
// appeared.
struct Track {
    std::vector<PathPoint> points;
    std::vector<PathPoint> jumps;
    bool finished = false;
};

// Runs a kelto-replay script headless and records where the hero is after every tick.
Track RunScript(const std::string& map, const std::string& dataDir, const std::string& script,
                int level) {
    // Text after "# setup:" on each such line is gathered into a shell script and run with bash -e
    // inside the folder copy before the program starts, so it can change the files the game will
    // read.
    Track track;
    auto text = Slurp(script);
    if (!text) throw std::runtime_error("cannot read " + script);
    ProgramFolderCopy folder(dataDir, map);
    std::string setup;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# setup:", 0) == 0) setup += line.substr(8) + "\n";
        if (line.rfind("# fixture:", 0) == 0)
            std::cerr << "kelto-levels: fixtures are not applied by render\n";
    }
    if (!setup.empty()) {
        WriteText(folder.path() + "/.setup.sh", setup);
        const std::string cmd = "cd '" + folder.path() + "' && bash -e .setup.sh";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("the script's setup failed");
    }
    Player p(folder);
    // The game window is not opened here; the script opens it itself.
    p.StartProgramOnly();
    auto here = [&] {
        const Stand s = p.stand();
        return PathPoint{s.screen, s.left, s.top};
    };
    // Ticks on other levels, or with a screen number outside 1 to kScreensPerLevel, leave no
    // point.
    p.SetTickObserver([&] {
        if (p.level() != level) return;
        const PathPoint pt = here();
        if (pt.screen < 1 || pt.screen > kScreensPerLevel) return;
        track.points.push_back(pt);
    });
    // The script may open the game window itself (from the main menu, through the splash
    // window); once the window has been open and is gone again, the path is over.
    bool gameOpened = false;
    for (const replay::Command& c : replay::ParseScript(*text)) {
        // Stops once the session has ended, or once the game window has been open and is gone
        // again.
        if (p.ended() || (gameOpened && !p.running())) break;
        // The check runs before the command, so the marker sits at the take-off place; only a
        // keydown whose single argument is 38, made while the hero is not in the air on this
        // level, adds one.
        if (c.verb == "keydown" && c.args.size() == 1 && c.args[0] == "38" && p.running() &&
            !Модуль1::InAir && p.level() == level)
            track.jumps.push_back(here());
        try {
            p.Command(c);
        } catch (const std::exception& e) {
            // Prefixes the script's line number so a failing command can be found.
            throw std::runtime_error("line " + std::to_string(c.line) + ": " + e.what());
        }
        if (p.outcome().levelComplete || p.outcome().gameComplete) track.finished = true;
        // Updated after the command, so a window opened by this command counts from the next
        // command on.
        gameOpened = gameOpened || p.running();
    }
    return track;
}

// Draws every screen of the level side by side as one picture, then, with a script, overlays the
// hero's path and its jump points.
int Render(const std::string& map, int level, const std::string& out, const std::string& script,
           const std::string& dataDir) {
    ProgramFolderCopy folder(dataDir, map);
    const Start start{level, level == 1};
    if (!start.newGame) folder.WriteSave(level, 1, kLevelStartLeft, kLevelStartTop);
    Player p(folder);
    if (start.newGame)
        p.StartNewGame();
    else
        p.StartFromSave();
    Игра& g = p.game();
    const Stand heroStart = p.stand();

    Canvas all(kScreenPx * kScreensPerLevel, kFieldPx);
    for (int s = 1; s <= kScreensPerLevel; ++s) {
        // Screen 1 stays as the window load built it (for a new game, blocks 1 and 2 of the
        // layout).
        if (s > 1) g.PlaceBlocks(level, s, 1);
        // The hero is at its start on screen 1; on every other screen it is placed at left 30000.
        g.Picture5.Left = s == 1 ? heroStart.left : 30000.f;
        g.Picture5.Top = heroStart.top;
        Canvas c = RenderWindow(g);
        // Only the play field rows are copied, shifted up by kFieldTopPx, into the column band of
        // screen s; for example, pixel x 10 of screen 3 lands at column 2 * 533 + 10 = 1076. The
        // bounds test guards a window picture smaller than expected.
        for (int y = 0; y < kFieldPx; ++y) {
            for (int x = 0; x < kScreenPx; ++x) {
                const int sy = y + kFieldTopPx;
                if (x < c.width && sy < c.height)
                    all.pixels[size_t(y) * all.width + (s - 1) * kScreenPx + x] =
                        c.pixels[size_t(sy) * c.width + x];
            }
        }
        // A dashed divider, one pixel wide with 3 rows drawn out of every 6, marks the left edge
        // of each screen after the first.
        if (s > 1) {
            for (int y = 0; y < kFieldPx; y += 6)
                all.FillRect({(s - 1) * kScreenPx, y, (s - 1) * kScreenPx + 1, y + 3},
                             Pixel::Opaque(0x303030));
        }
    }
    if (!script.empty()) {
        const Track track = RunScript(map, dataDir, script, level);
        // Turns a screen and twip place into a pixel of the wide picture, measured at the middle
        // of the hero.
        auto px = [](const PathPoint& pt) {
            return std::pair<int, int>{
                int(std::lround(((pt.screen - 1) * double(kFieldWidth) + pt.left + kHeroMiddleX) /
                                kTwipsPerPixel)),
                int(std::lround((pt.top + kHeroMiddleY) / kTwipsPerPixel))};
        };
        for (size_t i = 1; i < track.points.size(); ++i) {
            auto [x1, y1] = px(track.points[i - 1]);
            auto [x2, y2] = px(track.points[i]);
            // A step of 60 pixels or more on either axis is not drawn, so a sudden move between
            // distant places draws no stroke across the picture.
            if (std::abs(x2 - x1) < 60 && std::abs(y2 - y1) < 60)
                all.DrawLine(x1, y1, x2, y2, 2, Pixel::Opaque(0xE01010));
        }
        for (const PathPoint& j : track.jumps) {
            auto [x, y] = px(j);
            // Each jump point is a 9-pixel yellow dot ringed in black.
            all.FillEllipse({x - 4, y - 4, x + 5, y + 5}, Pixel::Opaque(0xFFE000));
            all.FrameEllipse({x - 4, y - 4, x + 5, y + 5}, Pixel::Opaque(0x000000));
        }
        // The picture is still written when the script does not finish the level; only a warning
        // is printed.
        if (!track.finished) std::cerr << "kelto-levels: the script does not finish the level\n";
    }
    if (!SavePng(all.pixels, all.width, all.height, out)) {
        std::cerr << "kelto-levels: cannot write " << out << '\n';
        return 1;
    }
    return 0;
}

// ---- solve ----

int SolveCommand(const std::string& map, int level, const std::string& out,
                 const std::string& dataDir, double seconds) {
    // The start is set up as in Render: a new game for level 1, otherwise a save at the level
    // start.
    ProgramFolderCopy folder(dataDir, map);
    const Start start{level, level == 1};
    if (!start.newGame) folder.WriteSave(level, 1, kLevelStartLeft, kLevelStartTop);
    const auto began = std::chrono::steady_clock::now();
    const Solution s = Solve(folder, start, seconds);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("level %d: %s in %.1f s (%d places expanded, %d moves played)", level,
                s.found ? "solved" : "NOT solved", took, s.expansions, s.simulations);
    if (s.found)
        std::printf(": %ld ticks, %d jumps", s.ticks, s.jumps);
    else
        std::printf("; furthest: screen %d at %g, %g", s.furthest.screen, s.furthest.left,
                    s.furthest.top);
    std::printf("\n");
    // The script file is written only when a solution was found; otherwise the furthest place is
    // printed and 1 is returned.
    if (!s.found) return 1;
    if (!WriteText(out, FormatScript(start, s))) {
        std::cerr << "kelto-levels: cannot write " << out << '\n';
        return 1;
    }
    return 0;
}

// ---- difficulty ----

std::string Describe(const PlanStep& step) {
    // For example a right jump with delay 3 and hold 10 reads "jump right from tick 3 for 10
    // ticks"; with dir 0 only "walk" or "jump" is shown.
    const Move& m = step.move;
    std::string what = m.jump ? "jump" : "walk";
    if (m.dir != 0) {
        what += std::string(m.dir < 0 ? " left" : " right");
        if (m.jump) what += " from tick " + std::to_string(m.delay);
        what += " for " + std::to_string(m.hold) + " ticks";
    }
    char at[64];
    std::snprintf(at, sizeof at, "screen %d at (%g, %g)", step.from.screen, step.from.left,
                  step.from.top);
    return std::string(at) + ": " + what;
}

// Every level of the map, or the one named.
int DifficultyCommand(const std::string& map, int only, const std::string& dataDir, double seconds,
                      bool everyMove) {
    std::printf("level  jumps  ticks  moves  hardest (move: margin in ticks)  score\n");
    bool ok = true;
    for (int level = 1; level <= LevelCountOf(map); ++level) {
        // `only` 0 means every level.
        if (only != 0 && level != only) continue;
        // Each level gets a fresh folder copy, so one level's save does not reach the next.
        ProgramFolderCopy folder(dataDir, map);
        const Start start{level, level == 1};
        if (!start.newGame) folder.WriteSave(level, 1, kLevelStartLeft, kLevelStartTop);
        const Solution s = Solve(folder, start, seconds);
        // An unsolved level marks the run as failed, but the remaining levels are still measured.
        if (!s.found) {
            std::printf("%5d  not solved\n", level);
            ok = false;
            continue;
        }
        const Difficulty d = MeasureDifficulty(folder, start, s);
        // The step index is shown 1-based; ">= " marks a margin that hit the measuring cap.
        const std::string hardest = "move " + std::to_string(d.hardest.step + 1) + ": " +
                                    (d.hardest.capped ? ">= " : "") +
                                    std::to_string(d.hardest.margin);
        std::printf("%5d  %5d  %5ld  %5zu  %-31s  %5.1f\n", level, d.jumps, d.ticks, s.plan.size(),
                    hardest.c_str(), d.score);
        // Iterates an empty vector unless --moves was given.
        for (const MoveMargin& m : everyMove ? d.moves : std::vector<MoveMargin>{}) {
            std::printf("         move %2d, %s: margin %s%d\n", m.step + 1,
                        Describe(s.plan[m.step]).c_str(), m.capped ? ">= " : "", m.margin);
        }
        // Flushed so each row shows as soon as its level is done, since solving can take long.
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string dataDir;
    double seconds = 600;
    bool everyMove = false;
    // Options may appear anywhere; --data or --seconds as the last word, with no value, is kept as
    // a plain argument, which usually ends in Usage.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            dataDir = argv[++i];
        else if (a == "--moves")
            everyMove = true;
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::stod(argv[++i]);
        else
            args.push_back(a);
    }
    if (args.empty()) return Usage();
    // Dummy video and audio drivers let the game run with no display or sound device.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string& cmd = args[0];
    // Without --data, the Data folder is the absolute parent folder of the map.
    auto data = [&](const std::string& map) {
        if (!dataDir.empty()) return dataDir;
        const fs::path parent = fs::absolute(map).parent_path();
        return parent.string();
    };
    try {
        // Each command needs an exact argument count; any other count falls through to Usage. A
        // level that std::stoi cannot read throws and is reported with status 1.
        if (cmd == "build" && args.size() == 3) return Build(args[1], args[2]);
        if (cmd == "check" && args.size() == 2) return Check(args[1], data(args[1]));
        if (cmd == "texts" && args.size() == 2) return Texts(args[1], data(args[1]));
        if (cmd == "difficulty" && (args.size() == 2 || args.size() == 3))
            return DifficultyCommand(args[1], args.size() == 3 ? std::stoi(args[2]) : 0,
                                     data(args[1]), seconds, everyMove);
        if (cmd == "render" && (args.size() == 4 || args.size() == 5))
            return Render(args[1], std::stoi(args[2]), args[3], args.size() == 5 ? args[4] : "",
                          data(args[1]));
        if (cmd == "solve" && args.size() == 4)
            return SolveCommand(args[1], std::stoi(args[2]), args[3], data(args[1]), seconds);
    } catch (const std::exception& e) {
        std::cerr << "kelto-levels: " << e.what() << '\n';
        return 1;
    }
    return Usage();
}
