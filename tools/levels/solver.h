#pragma once
// Finds key presses that finish a level, by playing the game headless: a best-first search over
// the places where the hero stands, each move a short macro of key presses.
#include <string>
#include <vector>

#include "tools/levels/player.h"

namespace kelto::levels {

// One macro of key presses, started while the hero stands: optionally Up at once, then the arrow
// `dir` (-1 left, +1 right, 0 none) held from tick `delay` for `hold` ticks.
struct Move {
    int dir = 0;
    bool jump = false;
    int delay = 0;
    int hold = 0;
};

struct KeyEvent {
    long tick;  // ticks of the game's motion timers from the first instant the hero stands
    bool down;
    int code;
};

// One move of a solution: where the hero stood when it began, and when.
struct PlanStep {
    Stand from;
    long at = 0;
    Move move;
};

struct Solution {
    bool found = false;
    std::vector<PlanStep> plan;
    long startTicks = 0;  // ticks from the window load to the first standing instant
    long ticks = 0;       // ticks from then until the level is finished
    int jumps = 0;
    std::vector<KeyEvent> events;
    Stand furthest;  // the standing place furthest to the right that the search reached
    int expansions = 0;
    int simulations = 0;
};

struct Start {
    int level = 1;
    bool newGame = true;  // else from the folder's save file
};

// Opens the game at `start` and waits until the hero stands; the number of ticks waited.
long OpenAtStart(Player& player, const Start& start);

Solution Solve(const ProgramFolderCopy& folder, const Start& start, double timeLimitSeconds);

// Plays `events` from the start, one tick at a time; true when the level (or game) is finished.
bool PlayEvents(Player& player, const Start& start, const std::vector<KeyEvent>& events,
                long maxTicks);

// How hard a solution is to play, measured by playing it with its key presses moved.
struct MoveMargin {
    int step = 0;         // index into the plan
    int margin = 0;       // ticks of the window its tightest key falls in: 1 = frame-perfect
    bool capped = false;  // the window reaches kMarginReach on a side: at least `margin`
};
struct Difficulty {
    int jumps = 0;
    long ticks = 0;
    std::vector<MoveMargin> moves;
    MoveMargin hardest;
    double score = 0;
};

// The farthest shift tried on either side of a key press or release.
constexpr int kMarginReach = 12;
// A move's part of the score: this over its margin, so a frame-perfect move counts 10, one with a
// window of 5 ticks 2, and one that any press will do (25 ticks) 0.4.
constexpr double kTightMoveWeight = 10.0;

// For every move of `s` (found by Solve from `start`), each key press or release after its first
// is moved earlier and later, one tick at a time, with every later press moving along (as a
// player does who reacts to the last thing that happened), until the level is no longer finished.
Difficulty MeasureDifficulty(const ProgramFolderCopy& folder, const Start& start,
                             const Solution& s);

// The kelto-replay script of a solution.
std::string FormatScript(const Start& start, const Solution& s);

}  // namespace kelto::levels
