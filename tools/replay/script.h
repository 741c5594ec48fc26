#pragma once
// The kelto-replay script language: one command a line, '#' starts a comment. The table of
// commands below is the whole language: the parser reads it, the interpreter runs each entry,
// docs/replay.md documents each entry.
#include <optional>
#include <string>
#include <vector>

namespace kelto::replay {

enum class Verb {
    Wait,
    Ticks,
    KeyDown,
    KeyUp,
    Focus,
    Show,
    MouseDown,
    MouseUp,
    MouseMove,
    Click,
    Answer,
    Time,
    Date,
    Set,
    Print,
    Watch,
    File,
    State,
    Screenshot,
    Pixel,
    BoxShot,
};

struct Command {
    int line = 0;                   // 1-based line in the script
    Verb kind = Verb::Wait;         // what the verb means
    std::string verb;               // the word: wait, ticks, keydown, ...
    std::vector<std::string> args;  // words after the verb; for set, the value is the last one
};

struct ParseError {
    int line;
    std::string message;
};

struct CommandSpec {
    Verb kind;
    const char* verb;
    // Words after the verb. kRestOfLine: a target word, then the rest of the line is one value.
    int words;
    bool optionalButton;  // a mouse button number may follow the words
    // Only reports what the program shows (or prepares a report); never changes the program.
    bool reportsOnly;
    // Refuses malformed arguments with a ParseError; null when the count of words is all.
    void (*check)(const Command&);
};
inline constexpr int kRestOfLine = -1;

// Every command, in the order docs/replay.md lists them.
const std::vector<CommandSpec>& Commands();
const CommandSpec* FindCommand(const std::string& verb);

// Parses a whole script; throws ParseError on an unknown command or malformed arguments.
std::vector<Command> ParseScript(const std::string& text);

// The one reader of a script's numbers, for the checker and the interpreter alike: a decimal
// number as the program writes them (no leading space or '+'), or a whole one where a count, a key
// code, a pixel or a mouse button is meant ("1e3" is a thousand; "2.5" is no whole number).
std::optional<double> ReadNumber(const std::string& word);
std::optional<long long> ReadWholeNumber(const std::string& word);
// A whole number within the range of an int, for key codes, pixels and mouse buttons.
std::optional<int> ReadSmallWholeNumber(const std::string& word);

// Splits "Name" or "Name(3)" into the name and the index (-1 when none). False when malformed.
bool SplitIndexed(const std::string& word, std::string& name, int& index);

}  // namespace kelto::replay
