#pragma once
// What the program's handlers read and change, as the runtime sees it. The runtime lets a timer
// whose tick changed nothing rest until something it read changes (runtime.h): a handler reads
// only control and window properties, timers' states and variables the runtime sees, and
// whatever it reads from outside the program (the clock, files) is noted, so that such a tick
// never rests.
#include <cstdint>
#include <vector>

namespace kelto {
class Touchable;
}

namespace kelto::changes {

inline uint64_t count = 0;          // grows with every change, whatever it is
inline bool lookedOutside = false;  // the event read the clock or a file
inline bool wholeProgram = false;   // the event showed or unloaded a window
// The controls and windows the event changed, and those the tick being delivered read (null
// when no tick is being delivered). A run of the same one is noted once.
inline std::vector<const Touchable*> changed;
inline std::vector<const Touchable*>* reads = nullptr;

// Something happened that no handler reads back: a sound, a message box, a file written, a
// random number drawn. The tick that did it does not rest, and no one else wakes.
inline void Note() {
    ++count;
}
inline void NoteChanged(const Touchable* owner) {
    ++count;
    if (changed.empty() || changed.back() != owner) changed.push_back(owner);
}
inline void NoteWholeProgram() {
    ++count;
    wholeProgram = true;
}
// Out of line: only a tick being delivered pays for more than the test of `reads`.
void NoteReadDuringTick(const Touchable* owner);
inline void NoteRead(const Touchable* owner) {
    if (reads) NoteReadDuringTick(owner);
}
inline void NoteOutsideRead() {
    lookedOutside = true;
}

}  // namespace kelto::changes
