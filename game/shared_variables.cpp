/*
 * Binds each Модуль1 variable to a getter and setter pair and registers it with the runtime under
 * the module name; Reset puts them all back to their starting values. The lambdas hold references
 * to the inline variables, which live for the whole run, so the references stay valid.
 */
#include "game/shared_variables.h"

#include "platform/runtime.h"

namespace kelto::Модуль1 {
namespace {

// Reads widen the value to double, and writes narrow the script's number back to int16_t.
Window::Variable Number(int16_t& v) {
    return {[&v] { return Value{static_cast<double>(v)}; },
            [&v](const Value& x) { v = static_cast<int16_t>(AsNumber(x)); }};
}

Window::Variable Flag(bool& v) {
    return {[&v] { return Value{v}; }, [&v](const Value& x) { v = AsBool(x); }};
}

}  // namespace

void Reset() {
    // These are the same values as the declarations in the header, so after Reset every variable
    // reads as it did at start-up.
    JumpSpeed = JumpStartSpeed = FallSpeed = Gravity = WalkStep = 0;
    CurrentLevel = StartFromSave = CurrentScreen = 0;
    InAir = MenuOpen = Busy = FacingLeft = false;
}

void Expose(Runtime& rt) {
    const char* m = "Модуль1";
    rt.ExposeModuleVariable(m, "JumpSpeed", Number(JumpSpeed));
    rt.ExposeModuleVariable(m, "JumpStartSpeed", Number(JumpStartSpeed));
    rt.ExposeModuleVariable(m, "FallSpeed", Number(FallSpeed));
    rt.ExposeModuleVariable(m, "Gravity", Number(Gravity));
    rt.ExposeModuleVariable(m, "WalkStep", Number(WalkStep));
    rt.ExposeModuleVariable(m, "CurrentLevel", Number(CurrentLevel));
    rt.ExposeModuleVariable(m, "StartFromSave", Number(StartFromSave));
    rt.ExposeModuleVariable(m, "CurrentScreen", Number(CurrentScreen));
    rt.ExposeModuleVariable(m, "InAir", Flag(InAir));
    rt.ExposeModuleVariable(m, "MenuOpen", Flag(MenuOpen));
    rt.ExposeModuleVariable(m, "Busy", Flag(Busy));
    rt.ExposeModuleVariable(m, "FacingLeft", Flag(FacingLeft));
}

// clang-format 14 miscounts the bytes of the Cyrillic name in this closing comment and would
// report it as misformatted for ever.
// clang-format off
}  // namespace kelto::Модуль1
// clang-format on
