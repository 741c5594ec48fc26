// The replay language's table of commands is the whole language: every command in it is
// described in docs/replay.md, and the parser takes each with the words the table gives it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/replay/replay.h"
#include "tools/replay/script.h"

namespace kelto::replay {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The headings of docs/replay.md that name commands: "### `verb ...`, `verb ...`".
bool Documented(const std::string& doc, const std::string& verb) {
    std::istringstream lines(doc);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("### ", 0) != 0) continue;
        for (const std::string& form : {"`" + verb + " ", "`" + verb + "`"}) {
            if (line.find(form) != std::string::npos) return true;
        }
    }
    return false;
}

TEST(ScriptLanguage, EveryCommandIsDescribedInTheDocumentation) {
    const std::string doc = Slurp(KELTO_SOURCE_DIR "/docs/replay.md");
    ASSERT_FALSE(doc.empty());
    for (const CommandSpec& spec : Commands()) EXPECT_TRUE(Documented(doc, spec.verb)) << spec.verb;
}

TEST(ScriptLanguage, EveryCommandParsesWithTheWordsItsTableEntryGives) {
    for (const CommandSpec& spec : Commands()) {
        SCOPED_TRACE(spec.verb);
        // Words that pass every command's checks where it has any.
        const std::vector<std::string> words = {"1", "2", "3"};
        std::string line = spec.verb;
        const int n = spec.words == kRestOfLine ? 2 : spec.words;
        for (int i = 0; i < n; ++i) line += " " + words[static_cast<size_t>(i)];
        if (spec.kind == Verb::Answer) line = "answer yes";
        if (spec.kind == Verb::Time) line = "time 12:00:00";
        if (spec.kind == Verb::Date) line = "date 2020-01-02";
        const std::vector<Command> parsed = ParseScript(line + "\n");
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed[0].kind, spec.kind);
        // Too many words, or for `set` a target without a value.
        const std::string wrong =
            spec.words == kRestOfLine ? spec.verb + std::string(" 1") : line + " 4 5";
        EXPECT_THROW(ParseScript(wrong + "\n"), ParseError);
    }
}

TEST(ScriptLanguage, CommandsTheProgramCannotFollowStopTheScriptWithTheirLine) {
    struct Case {
        const char* script;
        const char* error;  // empty: the script runs to its end
    };
    const Case cases[] = {
        {"time 23:59:59\ndate 9999-12-31\n", ""},
        {"time 00:00:00\ndate 1601-01-01\n", ""},
        {"time 24:00:00\n", "line 1: bad time 24:00:00\n"},
        {"time 12:60:00\n", "line 1: bad time 12:60:00\n"},
        {"time 12:00:00\ndate 1600-12-31\n", "line 2: bad date 1600-12-31\n"},
        {"date 2020-13-01\n", "line 1: bad date 2020-13-01\n"},
        {"date 2020-01-32\n", "line 1: bad date 2020-01-32\n"},
        {"ticks Form1 1\n", "line 1: ticks needs WINDOW.TIMER\n"},
        {"ticks Form1.Timer9 1\n",
         "line 1: ticks Form1.Timer9 can never complete: the timer is off\n"},
        {"print Игра.Caption\n", "line 1: window Игра is not loaded\n"},
        {"set Form1.Visible True\n", "line 1: cannot set Form1.Visible\n"},
        {"set Form1.Caption 3x\n", "line 1: bad value 3x\n"},
        {"set Form1.Timer1.Interval 0\nticks Form1.Timer1 1\n",
         "line 2: ticks Form1.Timer1 can never complete: an interval of 0 never ticks\n"},
        {"set Form1.Timer1.Interval -5\nticks Form1.Timer1 1\n",
         "line 2: ticks Form1.Timer1 can never complete: an interval of -5 never ticks\n"},
        {"ticks Form1.Timer1 1.5\n", "line 1: ticks needs a whole count\n"},
        {"keydown 65.5\n", "line 1: keydown needs a whole key code\n"},
        {"keyup 0x41\n", "line 1: keyup needs a whole key code\n"},
        {"pixel Form1 1 2.5\n", "line 1: pixel needs WINDOW X Y, X and Y whole numbers\n"},
        {"click Form1 Image1(0) 1.5\n", "line 1: click needs a whole mouse button number\n"},
        {"wait 1e400\n", "line 1: wait needs a number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ostringstream out, err;
        const int rc = RunReplay(c.script, out, err);
        EXPECT_EQ(err.str(), c.error);
        EXPECT_EQ(rc, *c.error ? 1 : 0);
    }
}

// The checker and the interpreter read a number the same way: what one accepts the other
// delivers whole, and what one refuses the other never sees.
TEST(ScriptLanguage, NumbersReadTheSameWhereverTheyAreRead) {
    struct Case {
        const char* word;
        std::optional<long long> whole;
    };
    const Case cases[] = {
        {"12", 12},
        {"-3", -3},
        {"1e3", 1000},
        {"2.0", 2},
        {"2.5", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ReadWholeNumber(c.word), c.whole);
    }
    // Ten ticks of the sky timer show the sky as it started; one tick would have darkened it.
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay("ticks Form1.Timer1 1e1\nprint Form1.Image5.Visible\n", out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("Form1.Image5.Visible = True\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace kelto::replay
