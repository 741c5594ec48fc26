/*
 * Carries out script commands that the parser has already checked against a headless session, and
 * prints what they read to the output stream. Run dispatches on the command's kind, reads any
 * numeric words again, and hands off to private helpers that drive the session's runtime and
 * backend. The constructor installs a message-box hook and the destructor removes it. Watches and
 * a pending box-picture path, set by earlier commands, are consumed inside that hook when a box
 * opens. Any command the program cannot carry out throws ScriptError.
 */
#include "tools/replay/interpreter.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/render.h"

namespace kelto::replay {
namespace {

// A property path: Модуль.NAME, WINDOW.PROP, WINDOW.CONTROL.PROP or WINDOW.CONTROL(i).PROP.
struct Path {
    std::string first, second, third;
};

// Cuts at the first two dots: "Form1.Text1(2).Text" gives Form1, Text1(2) and Text, while
// "Form1.Caption" leaves third empty; everything after the second dot, further dots included, goes
// to third.
Path Split(const std::string& expr) {
    Path p;
    auto d1 = expr.find('.');
    if (d1 == std::string::npos) throw ScriptError("bad name " + expr);
    p.first = expr.substr(0, d1);
    auto d2 = expr.find('.', d1 + 1);
    p.second = expr.substr(d1 + 1, d2 == std::string::npos ? std::string::npos : d2 - d1 - 1);
    if (d2 != std::string::npos) p.third = expr.substr(d2 + 1);
    return p;
}

// Reads a literal in this order: True or False exactly, then a double-quoted string with escapes,
// then a finite number; anything else throws.
Value ParseValue(const std::string& text) {
    if (text == "True") return Value{true};
    if (text == "False") return Value{false};
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        std::string s;
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            // A backslash escapes the next character only when that character is not the closing
            // quote. So \r and \n become CR and LF, any other escaped character stands for itself,
            // and in the literal "a\" the backslash is kept as is.
            if (text[i] == '\\' && i + 2 < text.size()) {
                char e = text[++i];
                s += e == 'r' ? '\r' : e == 'n' ? '\n' : e;
            } else {
                s += text[i];
            }
        }
        return Value{s};
    }
    if (const std::optional<double> d = ReadNumber(text)) return Value{*d};
    throw ScriptError("bad value " + text);
}

// Three numbers read with `format`, each within its range; nothing otherwise.
std::optional<std::array<int, 3>> ThreeNumbers(const std::string& text, const char* format,
                                               const std::array<std::pair<int, int>, 3>& ranges) {
    std::array<int, 3> n{};
    // Each field has its own inclusive range, so with 0..23, 0..59, 0..59 the text "24:00:00"
    // yields nothing.
    if (std::sscanf(text.c_str(), format, &n[0], &n[1], &n[2]) != 3) return std::nullopt;
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i] < ranges[i].first || n[i] > ranges[i].second) return std::nullopt;
    }
    return n;
}

// A number the checker has read already; a command made by a tool rather than a script may
// still hold a word that is none.
template <class T>
T Number(const std::optional<T>& read, const std::string& word) {
    if (!read) throw ScriptError("bad number " + word);
    return *read;
}

// The button a mouse command names, the left one (1) when it names none.
int MouseButton(const Command& c) {
    // Only a third argument picks the button, so "click Form1 Command1 2" uses button 2.
    return c.args.size() > 2 ? Number(ReadSmallWholeNumber(c.args[2]), c.args[2]) : 1;
}

}  // namespace

Interpreter::Interpreter(HeadlessSession& session, std::ostream& out)
    : session_(session), runtime_(session.runtime()), out_(out) {
    session_.backend().onMessageBox = [this](const std::string& prompt, int style,
                                             const std::string& title) {
        OnMessageBox(prompt, style, title);
    };
}

Interpreter::~Interpreter() {
    // Clears the hook installed by the constructor, because its lambda captures this and would
    // otherwise call into a destroyed object.
    session_.backend().onMessageBox = nullptr;
}

void Interpreter::Run(const Command& c) {
    const auto& a = c.args;
    // Each case indexes args by the word count the parser enforces for its verb, so a command must
    // carry at least that many arguments.
    switch (c.kind) {
        case Verb::Wait:
            return Wait(Number(ReadNumber(a[0]), a[0]));
        case Verb::Ticks:
            return Ticks(a[0], Number(ReadWholeNumber(a[1]), a[1]));
        case Verb::KeyDown:
            return runtime_.KeyDown(Number(ReadSmallWholeNumber(a[0]), a[0]));
        case Verb::KeyUp:
            return runtime_.KeyUp(Number(ReadSmallWholeNumber(a[0]), a[0]));
        case Verb::Focus:
            return runtime_.SetActiveWindow(&Loaded(a[0]));
        case Verb::Show:
            return runtime_.Deliver([&] { runtime_.Show(a[0]); });
        case Verb::MouseDown:
            return Mouse(c, Runtime::Mouse::Down);
        case Verb::MouseUp:
            return Mouse(c, Runtime::Mouse::Up);
        case Verb::MouseMove:
            return Mouse(c, Runtime::Mouse::Move);
        case Verb::Click:
            return Click(c);
        case Verb::Answer:
            return Answer(a[0]);
        case Verb::Time:
            return SetTime(a[0]);
        case Verb::Date:
            return SetDate(a[0]);
        case Verb::Set:
            return Set(a[0], a[1]);
        case Verb::Print:
            return Print(a[0]);
        case Verb::Watch:
            // Only records the expression; it is printed each time a message box opens.
            return watches_.push_back(a[0]);
        case Verb::File:
            return PrintFile(a[0]);
        case Verb::State:
            return State();
        case Verb::Screenshot:
            return Screenshot(a[0], a[1]);
        case Verb::Pixel:
            return PrintPixel(a[0], Number(ReadSmallWholeNumber(a[1]), a[1]),
                              Number(ReadSmallWholeNumber(a[2]), a[2]));
        case Verb::BoxShot:
            boxShot_ = a[0];
            return;
    }
}

void Interpreter::OnMessageBox(const std::string& prompt, int style, const std::string& title) {
    // Watches print first, at the moment the box opens. A pending boxshot path then receives a
    // rendering of this box and is cleared, so it captures only one box.
    for (const std::string& expr : watches_) Print(expr);
    if (!boxShot_.empty()) {
        MessageBoxWindow box(prompt, style, title);
        SavePicture(RenderWindow(box), boxShot_);
        boxShot_.clear();
    }
}

void Interpreter::Wait(double ms) {
    session_.AdvanceBy(ms);
}

void Interpreter::Ticks(const std::string& target, long long n) {
    auto dot = target.find('.');
    if (dot == std::string::npos) throw ScriptError("ticks needs WINDOW.TIMER");
    session_.AdvanceTicks(target.substr(0, dot), target.substr(dot + 1), n);
}

void Interpreter::Answer(const std::string& word) {
    // Any word other than yes or no queues kOk; the parser lets only yes, no and ok through.
    session_.backend().QueueAnswer(word == "yes" ? kYes : word == "no" ? kNo : kOk);
}

void Interpreter::Print(const std::string& expr) {
    out_ << expr << " = " << FormatValue(Get(expr)) << '\n';
}

// Prints a file of the program folder byte for byte, or that it is missing.
void Interpreter::PrintFile(const std::string& relative) {
    auto bytes = ReadFile(ProgramFolder() + "/" + relative);
    // A file that cannot be read prints "missing" rather than throwing.
    out_ << "file " << relative << " = " << (bytes ? FormatValue(Value{*bytes}) : "missing")
         << '\n';
}

Window& Interpreter::Loaded(const std::string& name) {
    Window* w = runtime_.Find(name);
    if (!w) throw ScriptError("window " + name + " is not loaded");
    return *w;
}

Control* Interpreter::ControlNamed(Window& w, const std::string& word) {
    // "-" names the window itself and gives a null control.
    if (word == "-") return nullptr;
    std::string name;
    int index;
    if (!SplitIndexed(word, name, index)) throw ScriptError("bad control name " + word);
    Control* c = w.FindControl(name, index);
    if (!c) throw ScriptError("no control " + word + " in " + w.name());
    return c;
}

void Interpreter::Mouse(const Command& c, Runtime::Mouse kind) {
    Window& w = Loaded(c.args[0]);
    Control* target = ControlNamed(w, c.args[1]);
    const int button = MouseButton(c);
    runtime_.MouseEvent(w, target, kind, button);
}

// A press and its release over the same place; no release when the press ended everything.
void Interpreter::Click(const Command& c) {
    Window& w = Loaded(c.args[0]);
    Control* target = ControlNamed(w, c.args[1]);
    const int button = MouseButton(c);
    runtime_.MouseEvent(w, target, Runtime::Mouse::Down, button);
    // The press handler may unload the window or end the program, so the release is sent only when
    // neither happened.
    if (!w.unloaded() && !runtime_.ended())
        runtime_.MouseEvent(w, target, Runtime::Mouse::Up, button);
}

Value Interpreter::Get(const std::string& expr) {
    Path p = Split(expr);
    // With one dot, a module variable wins over a window property with the same pair of names.
    // Loaded is answered without requiring the window, so it gives False instead of throwing when
    // the window is not loaded.
    if (p.third.empty()) {
        if (auto* var = runtime_.FindModuleVariable(p.first, p.second)) return var->get();
        if (p.second == "Loaded") return Value{runtime_.Find(p.first) != nullptr};
        if (auto v = Loaded(p.first).get(p.second)) return *v;
    } else if (auto v = ControlNamed(Loaded(p.first), p.second)->get(p.third)) {
        return *v;
    }
    throw ScriptError("unknown name " + expr);
}

void Interpreter::Set(const std::string& expr, const std::string& text) {
    // The value is parsed before the target is looked up, so a bad literal throws before the
    // program is touched.
    Value v = ParseValue(text);
    Path p = Split(expr);
    bool done = false;
    runtime_.Deliver([&] {
        if (p.third.empty()) {
            if (auto* var = runtime_.FindModuleVariable(p.first, p.second)) {
                var->set(v);
                done = true;
            } else {
                done = Loaded(p.first).set(p.second, v);
            }
        } else {
            done = ControlNamed(Loaded(p.first), p.second)->set(p.third, v);
        }
    });
    // done stays false when the window or control refuses the property, and that becomes this
    // error.
    if (!done) throw ScriptError("cannot set " + expr);
}

void Interpreter::SetTime(const std::string& text) {
    const auto t = ThreeNumbers(text, "%d:%d:%d", {{{0, 23}, {0, 59}, {0, 59}}});
    if (!t) throw ScriptError("bad time " + text);
    session_.backend().SetTimeOfDay((*t)[0], (*t)[1], (*t)[2]);
}

void Interpreter::SetDate(const std::string& text) {
    // Years run from 1601 to 9999, months from 1 to 12 and days from 1 to 31, each field checked
    // on its own.
    const auto d = ThreeNumbers(text, "%d-%d-%d", {{{1601, 9999}, {1, 12}, {1, 31}}});
    if (!d) throw ScriptError("bad date " + text);
    session_.backend().SetDate((*d)[0], (*d)[1], (*d)[2]);
}

void Interpreter::State() {
    for (auto& w : runtime_.windows()) {
        std::string s = w->State();
        if (!s.empty()) out_ << s << '\n';
    }
}

void Interpreter::Screenshot(const std::string& window, const std::string& file) {
    SavePicture(session_.backend().Screen(Loaded(window)), file);
}

void Interpreter::SavePicture(const Canvas& cv, const std::string& file) {
    if (!SavePng(cv.pixels, cv.width, cv.height, file)) throw ScriptError("cannot write " + file);
}

// Prints the colour of one client pixel of a window as drawn, as RRGGBB.
void Interpreter::PrintPixel(const std::string& window, int x, int y) {
    const Canvas& cv = session_.backend().Screen(Loaded(window));
    if (x < 0 || y < 0 || x >= cv.width || y >= cv.height)
        throw ScriptError("pixel " + std::to_string(x) + " " + std::to_string(y) + " is outside " +
                          window);
    char hex[8];
    // The index is computed as size_t from row y and the width. Only the low 24 bits are kept, so
    // 0xFF336699 prints 336699; six digits plus the terminator fit in hex.
    std::snprintf(hex, sizeof hex, "%06X",
                  cv.pixels[static_cast<size_t>(y) * cv.width + x] & 0xFFFFFFu);
    out_ << "pixel " << window << ' ' << x << ' ' << y << " = " << hex << '\n';
}

}  // namespace kelto::replay
