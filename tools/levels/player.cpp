/*
 * Runs the game headless inside a temporary copy of its data folder. ProgramFolderCopy makes that
 * copy, installs the chosen map as Map.res and can write a save into it. Player starts a fresh
 * HeadlessSession in the copy, with a Backend that answers message boxes and records what they
 * reported in an Outcome. The hero is then driven by keys, elapsed time, replay commands, or
 * Restore, which places it at a given Stand. A Begin call, through the Start methods or Restore,
 * must come before Wait, KeyDown, KeyUp or Command, because those use session_ directly; level,
 * stand and standing read the shared Модуль1 variables.
 */
#include "tools/levels/player.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/program.h"
#include "game/game_window.h"
#include "game/save_file.h"
#include "game/shared_variables.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "tools/replay/interpreter.h"

namespace kelto::levels {

namespace fs = std::filesystem;

ProgramFolderCopy::ProgramFolderCopy(const std::string& dataDir, const std::string& map) {
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder; failure
    // throws.
    std::string pattern = (fs::temp_directory_path() / "kelto-levels-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    fs::create_directories(fs::path(path_) / "Data");
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        // Kelto.sav is left out, so only a save written through WriteSave is ever found.
        if (entry.is_regular_file() && entry.path().filename() != "Kelto.sav")
            fs::copy_file(entry.path(), fs::path(path_) / "Data" / entry.path().filename());
    }
    // Copied last with overwrite, so the chosen map replaces any Map.res from the data folder.
    fs::copy_file(map, fs::path(path_) / "Data" / "Map.res", fs::copy_options::overwrite_existing);
}

ProgramFolderCopy::~ProgramFolderCopy() {
    // Errors are ignored so the destructor never throws.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ProgramFolderCopy::WriteSave(int level, int screen, float left, float top) const {
    const std::string bytes =
        FormatSave({static_cast<int16_t>(screen), static_cast<int16_t>(level), left, top});
    // The game looks for its save in this folder's own place once it runs here.
    SetProgramFolder(path_);
    if (!WriteFileReplacing(SavePath(), bytes))
        throw std::runtime_error("cannot write the save file");
}

namespace {
// Swallows the headless backend's event log.
struct NullBuffer : std::streambuf {
    // Returning c rather than EOF means the stream never fails and discards everything written to
    // it.
    int overflow(int c) override { return c; }
};
NullBuffer g_nullBuffer;
std::ostream g_nullStream(&g_nullBuffer);
}  // namespace

// Answers the game's message boxes and notes what they told: the level and game completion
// messages get OK, the fall-out question gets No.
class Player::Backend : public HeadlessBackend {
public:
    Backend() : HeadlessBackend(g_nullStream) {}
    // The flags are recorded before answering, and any yes/no box sets fellOut. Answers queued by
    // a script take precedence; otherwise a yes/no box gets No and any other box gets OK.
    int ShowMessageBox(const std::string& prompt, int style, const std::string& title) override {
        if (prompt == "Вы прошли уровень!") outcome.levelComplete = true;
        if (prompt == "Вы прошли игру!") outcome.gameComplete = true;
        const bool yesNo = HasYesNo(style);
        if (yesNo) outcome.fellOut = true;
        if (pendingAnswers() > 0) return HeadlessBackend::ShowMessageBox(prompt, style, title);
        return yesNo ? kNo : kOk;
    }
    void PlaySound(const std::string&, const std::string*) override {}
    Outcome outcome;
};

Player::Player(const ProgramFolderCopy& folder) : folder_(folder) {}

Player::~Player() = default;

void Player::Begin(int startFromSave, bool showGame) {
    // The interpreter is reset before the session because it holds a reference to the session.
    interpreter_.reset();
    session_.reset();
    SetProgramFolder(folder_.path());
    startFromSave_ = startFromSave;
    auto backend = std::make_unique<Backend>();
    // The session owns the backend; backend_ only keeps a pointer to read the outcome.
    backend_ = backend.get();
    // A fresh program: every shared variable unassigned.
    session_ = std::make_unique<HeadlessSession>(std::move(backend), PrepareProgram);
    session_->afterInstant = [this] {
        if (observer_ && running()) observer_();
    };
    interpreter_ = std::make_unique<replay::Interpreter>(*session_, g_nullStream);
    Runtime& rt = session_->runtime();
    StartProgram(rt);
    // StartProgramOnly stops here, leaving the script to open the game window.
    if (!showGame) return;
    // Set before Show so the window's load decides between a new game and the save.
    Модуль1::StartFromSave = static_cast<int16_t>(startFromSave);
    rt.Deliver([&] { rt.Show("Игра"); });
    if (!running()) throw std::runtime_error("the game window did not open");
}

void Player::StartNewGame() {
    Begin(0);
}
void Player::StartFromSave() {
    Begin(1);
}
void Player::StartProgramOnly() {
    Begin(0, false);
}

bool Player::running() const {
    // True only while the session lives and the game window exists.
    return session_ && !session_->ended() && session_->runtime().Find("Игра") != nullptr;
}

bool Player::ended() const {
    return !session_ || session_->ended();
}

Игра& Player::game() const {
    Window* w = session_ ? session_->runtime().Find("Игра") : nullptr;
    if (!w) throw std::runtime_error("the game window is not loaded");
    return static_cast<Игра&>(*w);
}

int Player::level() const {
    return Модуль1::CurrentLevel;
}

Stand Player::stand() const {
    const Игра& g = game();
    return {Модуль1::CurrentScreen, g.Picture5.Left.get(), g.Picture5.Top.get(),
            Модуль1::FacingLeft};
}

bool Player::standing() const {
    const Игра& g = game();
    // On the ground: Timer2 running, Timer1 stopped and not in the air.
    return g.Timer2.Enabled() && !g.Timer1.Enabled() && !Модуль1::InAir;
}

const Outcome& Player::outcome() const {
    return backend_->outcome;
}
void Player::ResetOutcome() {
    backend_->outcome = {};
}

void Player::Restore(int level, const Stand& s) {
    // A closed window, for example after a fall-out, restarts the program in the same start mode
    // as the last Begin.
    if (!running()) Begin(startFromSave_);
    ResetOutcome();
    session_->runtime().Deliver([&] {
        using namespace Модуль1;
        Игра& g = game();
        g.Timer1.SetEnabled(false);
        g.Timer3.SetEnabled(false);
        g.Timer4.SetEnabled(false);
        CurrentLevel = static_cast<int16_t>(level);
        CurrentScreen = static_cast<int16_t>(s.screen);
        JumpSpeed = JumpStartSpeed;
        FallSpeed = 0;
        InAir = false;
        Busy = false;
        // The hero picture is reloaded only when the facing changes.
        if (FacingLeft != s.facingLeft) {
            FacingLeft = s.facingLeft;
            g.Picture5.SetPicture(LoadPicture(DataPath(s.facingLeft ? "Per2.res" : "Per.res")));
        }
        g.PlaceBlocks(level, s.screen, 1);
        g.Picture5.Left = s.left;
        g.Picture5.Top = s.top;
        // Gravity found the hero standing at this very instant: its next tick is one period on.
        g.Timer2.SetEnabled(false);
        g.Timer2.SetEnabled(true);
    });
}

void Player::Wait(double ms) {
    session_->AdvanceBy(ms);
}

void Player::KeyDown(int code) {
    session_->runtime().KeyDown(code);
}
void Player::KeyUp(int code) {
    session_->runtime().KeyUp(code);
}

void Player::Command(const replay::Command& c) {
    // Commands whose descriptor is marked reportsOnly are skipped; every other command goes to the
    // interpreter.
    if (replay::FindCommand(c.verb)->reportsOnly) return;
    interpreter_->Run(c);
}

}  // namespace kelto::levels
