/*
 * Readies a runtime and starts the program: PrepareProgram clears shared variables and the level
 * map before registering the game, shell and About windows, and StartProgram then hands the
 * showing of Form1 to Deliver.
 */
#include "app/program.h"

#include "about/windows.h"
#include "game/game_window.h"
#include "game/shared_variables.h"
#include "platform/runtime.h"
#include "shell/windows.h"

namespace kelto {

void RegisterProgramWindows(Runtime& runtime) {
    RegisterGameWindows(runtime);
    RegisterShellWindows(runtime);
    RegisterAboutWindows(runtime);
}

void ResetProgramState() {
    Модуль1::Reset();
    Игра::LevelData() = LevelMapData{};
}

void PrepareProgram(Runtime& runtime) {
    ResetProgramState();
    RegisterProgramWindows(runtime);
}

void StartProgram(Runtime& runtime) {
    runtime.Deliver([&] { runtime.Show("Form1"); });
}

}  // namespace kelto
