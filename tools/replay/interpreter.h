#pragma once
// Runs kelto-replay commands on a headless session: the clock, input, questions answered, and
// what the program shows printed to `out`.
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/session.h"
#include "tools/replay/script.h"

namespace kelto {
struct Canvas;
}

namespace kelto::replay {

class Interpreter {
public:
    Interpreter(HeadlessSession& session, std::ostream& out);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;

    // Runs one command; throws ScriptError when the program cannot do what it says.
    void Run(const Command& c);

private:
    void Wait(double ms);
    void Ticks(const std::string& target, long long n);
    void Mouse(const Command& c, Runtime::Mouse kind);
    void Click(const Command& c);
    void Answer(const std::string& word);
    void SetTime(const std::string& text);
    void SetDate(const std::string& text);
    void Set(const std::string& expr, const std::string& text);
    void Print(const std::string& expr);
    void PrintFile(const std::string& relative);
    void State();
    void Screenshot(const std::string& window, const std::string& file);
    void PrintPixel(const std::string& window, int x, int y);
    void OnMessageBox(const std::string& prompt, int style, const std::string& title);

    Value Get(const std::string& expr);
    Window& Loaded(const std::string& name);
    Control* ControlNamed(Window& w, const std::string& word);
    static void SavePicture(const Canvas& cv, const std::string& file);

    HeadlessSession& session_;
    Runtime& runtime_;
    std::ostream& out_;
    std::vector<std::string> watches_;  // printed whenever a message box opens
    std::string boxShot_;               // where the next message box's picture goes
};

}  // namespace kelto::replay
