#include "shell/Form2.h"

#include "platform/layout.h"

namespace kelto {

std::string NextDotsCaption(const std::string& caption) {
    if (caption == "Подождите") return "Подождите.";
    if (caption == "Подождите.") return "Подождите..";
    if (caption == "Подождите..") return "Подождите...";
    if (caption == "Подождите...") return "Подождите";
    return caption;
}

namespace {

using Kind = Control::Kind;

constexpr Color kSplashBack{0x00C0FFC0};  // pale green under the striped picture

const WindowDesign kDesign{.borderless = true,
                           .inTaskbar = false,
                           .back = kSplashBack,
                           .clientWidth = 5235,
                           .clientHeight = 2265,
                           .picture = "splash.png"};

// clang-format off
const LayoutRow kLayout[] = {
//   control   kind            container  left  top  width height  properties
    {"Label1", Kind::Label,    nullptr,   1200, 840, 2835, 615,    {.caption = "Подождите...", .font = Font{"Comic Sans MS", 20.25f}}},
};
// clang-format on

}  // namespace

Form2::Form2() : Window("Form2") {
    BuildWindow(*this, kDesign, kLayout);
    Timer1.Tick = [this] { Label1.Caption = NextDotsCaption(Label1.Caption); };
    Timer2.Tick = [this] { HandOver(); };
}

void Form2::Load() {
    Timer2.SetEnabled(true);
}

void Form2::HandOver() {
    Timer2.SetEnabled(false);
    // The game window loads inside this call while the splash stays on the screen.
    Show("Игра");
    Unload(*this);
}

}  // namespace kelto
