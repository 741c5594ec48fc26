#include "tools/replay/replay.h"

#include "app/program.h"
#include "platform/headless/session.h"
#include "tools/replay/interpreter.h"
#include "tools/replay/script.h"

namespace kelto::replay {

int RunReplay(const std::string& scriptText, std::ostream& out, std::ostream& err) {
    std::vector<Command> commands;
    try {
        commands = ParseScript(scriptText);
    } catch (const ParseError& e) {
        err << "line " << e.line << ": " << e.message << '\n';
        return 1;
    }
    HeadlessSession session(out, PrepareProgram);
    Interpreter interpreter(session, out);
    int line = 0;
    try {
        StartProgram(session.runtime());
        for (const Command& c : commands) {
            if (session.ended()) break;
            line = c.line;
            interpreter.Run(c);
        }
    } catch (const std::exception& e) {
        out.flush();
        err << "line " << line << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kelto::replay
