/*
 * Turns script text into checked Commands. ParseScript cuts each line's comment, reads the verb
 * and looks it up in the static table from Commands. It then reads either a fixed number of words
 * or a target plus the rest of the line, and finally runs the spec's check function if there is
 * one. Any failure throws ParseError with the line number. The number readers here are also used
 * by the interpreter when commands run.
 */
#include "tools/replay/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/files.h"
#include "platform/number_text.h"

namespace kelto::replay {
namespace {

[[noreturn]] void Fail(const Command& c, const std::string& message) {
    throw ParseError{c.line, message};
}

void CheckWait(const Command& c) {
    const std::optional<double> ms = ReadNumber(c.args[0]);
    if (!ms) Fail(c, "wait needs a number");
    // Negative waits fail; zero passes.
    if (*ms < 0) Fail(c, "wait needs a positive number");
}

void CheckTicks(const Command& c) {
    if (!ReadWholeNumber(c.args[1])) Fail(c, "ticks needs a whole count");
}

void CheckKeyCode(const Command& c) {
    if (!ReadSmallWholeNumber(c.args[0])) Fail(c, c.verb + " needs a whole key code");
}

void CheckPixel(const Command& c) {
    if (!(ReadSmallWholeNumber(c.args[1]) && ReadSmallWholeNumber(c.args[2])))
        Fail(c, "pixel needs WINDOW X Y, X and Y whole numbers");
}

void CheckAnswer(const Command& c) {
    const std::string& a = c.args[0];
    if (a != "yes" && a != "no" && a != "ok") Fail(c, "answer must be yes, no or ok");
}

// Three numbers with one separator character between each: HH:MM:SS or YYYY-MM-DD.
void CheckThreeNumbers(const Command& c, const char* form) {
    int a, b, d;
    char s1, s2;
    std::istringstream in(c.args[0]);
    // Any single non-space character separates the fields, whitespace between them is skipped, and
    // trailing text fails the eof test. Ranges are checked only when the command runs.
    if (!(in >> a >> s1 >> b >> s2 >> d) || !in.eof()) Fail(c, c.verb + " needs " + form);
}

void CheckTime(const Command& c) {
    CheckThreeNumbers(c, "HH:MM:SS");
}
void CheckDate(const Command& c) {
    CheckThreeNumbers(c, "YYYY-MM-DD");
}

// A line with the comment cut off: a '#' outside double quotes starts one.
std::string WithoutComment(std::string line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // A quote right after a backslash does not toggle quoting, so in print "a#b" # x the cut
        // falls before the second #.
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        if (line[i] == '#' && !quoted) {
            line.resize(i);
            break;
        }
    }
    return line;
}

// `set TARGET VALUE`: the value is the rest of the line, spaces and all.
void ReadTargetAndValue(std::istringstream& in, Command& c) {
    std::string target, rest;
    if (!(in >> target)) Fail(c, c.verb + " needs a target and a value");
    std::getline(in, rest);
    // Leading and trailing spaces and tabs are trimmed, so set Form1.Caption "Hi there" gives the
    // value "Hi there" with its quotes, which ParseValue later reads as a string.
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    if (rest.empty()) Fail(c, c.verb + " needs a value");
    c.args = {target, rest};
}

void ReadWords(std::istringstream& in, Command& c, const CommandSpec& spec) {
    for (std::string word; in >> word;) c.args.push_back(word);
    const size_t n = static_cast<size_t>(spec.words);
    // Exactly spec.words words are accepted, or one more for verbs that allow a button; in that
    // case the extra word must be a small whole number, as in click Form1 Command1 2.
    const bool withButton = spec.optionalButton && c.args.size() == n + 1;
    if (c.args.size() != n && !withButton)
        Fail(c, c.verb + " takes " + std::to_string(n) + " argument(s)");
    if (withButton && !ReadSmallWholeNumber(c.args[n]))
        Fail(c, c.verb + " needs a whole mouse button number");
}

}  // namespace

const std::vector<CommandSpec>& Commands() {
    using V = Verb;
    // words is the exact argument count, or kRestOfLine for set. The first bool lets the four
    // mouse verbs take an extra button word, and check, when not null, validates the arguments
    // once they are read.
    static const std::vector<CommandSpec> commands = {
        {V::Wait, "wait", 1, false, false, CheckWait},
        {V::Ticks, "ticks", 2, false, false, CheckTicks},
        {V::KeyDown, "keydown", 1, false, false, CheckKeyCode},
        {V::KeyUp, "keyup", 1, false, false, CheckKeyCode},
        {V::Focus, "focus", 1, false, false, nullptr},
        {V::Show, "show", 1, false, false, nullptr},
        {V::MouseDown, "mousedown", 2, true, false, nullptr},
        {V::MouseUp, "mouseup", 2, true, false, nullptr},
        {V::MouseMove, "mousemove", 2, true, false, nullptr},
        {V::Click, "click", 2, true, false, nullptr},
        {V::Answer, "answer", 1, false, false, CheckAnswer},
        {V::Time, "time", 1, false, false, CheckTime},
        {V::Date, "date", 1, false, false, CheckDate},
        {V::Set, "set", kRestOfLine, false, false, nullptr},
        {V::Print, "print", 1, false, true, nullptr},
        {V::Watch, "watch", 1, false, true, nullptr},
        {V::File, "file", 1, false, true, nullptr},
        {V::State, "state", 0, false, true, nullptr},
        {V::Screenshot, "screenshot", 2, false, true, nullptr},
        {V::Pixel, "pixel", 3, false, true, CheckPixel},
        {V::BoxShot, "boxshot", 1, false, true, nullptr},
    };
    return commands;
}

const CommandSpec* FindCommand(const std::string& verb) {
    // A linear search; an unknown verb yields nullptr, which ParseScript reports.
    for (const CommandSpec& spec : Commands()) {
        if (verb == spec.verb) return &spec;
    }
    return nullptr;
}

std::optional<double> ReadNumber(const std::string& word) {
    const std::optional<double> v = ParseGeneral(word);
    // Whatever ParseGeneral yields, infinities and NaN are refused.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<long long> ReadWholeNumber(const std::string& word) {
    // Beyond 2^53 a double no longer holds every whole number.
    constexpr double kLargestExact = 9007199254740992.0;
    const std::optional<double> v = ReadNumber(word);
    // Fractions such as 2.5 are refused.
    if (!v || std::trunc(*v) != *v || std::fabs(*v) > kLargestExact) return std::nullopt;
    return static_cast<long long>(*v);
}

std::optional<int> ReadSmallWholeNumber(const std::string& word) {
    const std::optional<long long> v = ReadWholeNumber(word);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

bool SplitIndexed(const std::string& word, std::string& name, int& index) {
    // "Text1(3)" gives Text1 and 3, and a bare "Text1" gives index -1. "(3)", "Text1()",
    // "Text1(-1)" and "Text1(3" are refused.
    index = -1;
    auto open = word.find('(');
    if (open == std::string::npos) {
        name = word;
        return !word.empty();
    }
    if (word.back() != ')' || open == 0) return false;
    name = word.substr(0, open);
    std::string digits = word.substr(open + 1, word.size() - open - 2);
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && index >= 0;
}

std::vector<Command> ParseScript(const std::string& text) {
    std::vector<Command> commands;
    int lineNo = 0;
    for (const std::string& line : SplitLines(text)) {
        // Every line is counted, blank and comment lines included, so error lines match the text;
        // lines without a verb are skipped.
        ++lineNo;
        std::istringstream in(WithoutComment(line));
        Command c;
        c.line = lineNo;
        if (!(in >> c.verb)) continue;
        const CommandSpec* spec = FindCommand(c.verb);
        if (!spec) Fail(c, "unknown command '" + c.verb + "'");
        c.kind = spec->kind;
        if (spec->words == kRestOfLine)
            ReadTargetAndValue(in, c);
        else
            ReadWords(in, c, *spec);
        if (spec->check) spec->check(c);
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace kelto::replay
