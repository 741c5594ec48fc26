#pragma once
// Whether anything the program's handlers can read has changed. The runtime lets a timer whose
// tick changed nothing rest until something changes (runtime.h): a handler reads only control
// properties, timers' states and variables the runtime sees, and whatever it reads from
// outside the program (the clock, files, random numbers) is noted, so that such a tick never
// rests.
#include <cstdint>

namespace kelto::changes {

inline uint64_t count = 0;  // grows with every change
inline bool lookedOutside = false;

inline void Note() {
    ++count;
}
inline void NoteOutsideRead() {
    lookedOutside = true;
}

}  // namespace kelto::changes
