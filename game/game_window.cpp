/*
 * Builds the game window from one design and a layout table, then sets up a level when Load runs.
 * The constructor only creates the controls, exposes LevelCount and ties each timer's Tick to its
 * handler. Load reads the level map and then either starts level 1, screen 1 or restores the save,
 * and only after that sets the texture, the motion values and the control positions. The motion,
 * save and menu code then drive play through the timers wired here and the Модуль1 variables set
 * here.
 */
#include "game/game_window.h"

#include <sstream>

#include "game/constants.h"
#include "game/shared_variables.h"
#include "platform/files.h"
#include "platform/layout.h"

namespace kelto {
namespace {

using Kind = Control::Kind;

const Font kMenuFont{"Comic Sans MS", 12};
// The menu bar's captions, and the rules along the top of each half and under its captions.
const Design kMenuCaption{.font = kMenuFont, .fore = kPaleYellow, .centred = true};
// A six-wide brown border, used for the rules Line2 to Line5 on the two halves of the menu bar.
const Design kBarRule{.border = kBrown, .borderWidth = 6};

const WindowDesign kDesign{.caption = "Келто",
                           .icon = "icon.png",
                           .keyPreview = true,
                           .clientWidth = 12225,
                           .clientHeight = 8715};

// Every menu label starts from kMenuCaption and differs only in its text, so font, colour and
// centring change in one place.
Design MenuCaption(const char* text) {
    Design d = kMenuCaption;
    d.caption = text;
    return d;
}

// clang-format off
const LayoutRow kLayout[] = {
//   control        kind              container   left               top               width         height        properties
    {"Frame1",      Kind::Frame,      nullptr,    11040,             240,              8295,         7935,         {.back = kBlack, .hidden = true}},
    {"Label6",      Kind::Label,      "Frame1",   3120,              3300,             1965,         570,          {.caption = "Загрузка...", .font = Font{"Comic Sans MS", 20.25f}, .fore = kYellow, .autoSize = true}},
    {"Picture4",    Kind::PictureBox, nullptr,    kBarLeftOpen,      7020,             4035,         675,          {.back = kPalePeach, .picture = "marble.png"}},
    {"Label3",      Kind::Label,      "Picture4", 2340,              180,              1395,         435,          MenuCaption("Сохранить")},
    {"Label2",      Kind::Label,      "Picture4", 480,               180,              1395,         435,          MenuCaption("Новая игра")},
    {"Line3",       Kind::Line,       "Picture4", 0,                 640,              4020,         640,          kBarRule},
    {"Line2",       Kind::Line,       "Picture4", 0,                 45,               4020,         45,           kBarRule},
    {"Picture3",    Kind::PictureBox, nullptr,    kBarRightOpen,     7020,             4095,         675,          {.back = kPalePink, .picture = "marble.png"}},
    {"Label5",      Kind::Label,      "Picture3", 2100,              180,              1395,         435,          MenuCaption("Выйти")},
    {"Label4",      Kind::Label,      "Picture3", 240,               180,              1395,         435,          MenuCaption("Загрузить")},
    {"Line5",       Kind::Line,       "Picture3", 0,                 640,              4080,         640,          kBarRule},
    {"Line4",       Kind::Line,       "Picture3", 0,                 45,               4080,         45,           kBarRule},
    {"Picture1",    Kind::PictureBox, nullptr,    0,                 kFieldTop,        kFieldWidth,  kFieldHeight, {.back = kSky}},
    {"Picture5",    Kind::PictureBox, "Picture1", kNewGameStartLeft, kNewGameStartTop, 375,          480,          {.back = kSky, .picture = "hero.png", .autoSize = true}},
    {"Picture2(7)", Kind::PictureBox, "Picture1", 2160,              4680,             3795,         735,          {.back = kGreen}},
    {"Picture2(4)", Kind::PictureBox, "Picture1", 5940,              4680,             2055,         675,          {.back = kGreen}},
    {"Picture2(10)",Kind::PictureBox, "Picture1", 2760,              1260,             435,          3435,         {.back = kOrange}},
    {"Picture2(9)", Kind::PictureBox, "Picture1", 5700,              1260,             435,          3435,         {.back = kOrange}},
    {"Picture2(8)", Kind::PictureBox, "Picture1", 4200,              2940,             855,          375,          {.back = kOrange}},
    {"Picture2(6)", Kind::PictureBox, "Picture1", -180,              180,              315,          4515,         {.back = kOrange}},
    {"Picture2(3)", Kind::PictureBox, "Picture1", 0,                 4680,             2175,         795,          {.back = kGreen}},
    {"Picture2(2)", Kind::PictureBox, "Picture1", 4200,              180,              435,          3135,         {.back = kOrange}},
    {"Picture2(1)", Kind::PictureBox, "Picture1", 1200,              3000,             555,          375,          {.back = kOrange}},
    {"Picture2(5)", Kind::PictureBox, "Picture1", 0,                 -180,             7995,         375,          {.back = kOrange}},
    {"Shape4",      Kind::Shape,      "Picture1", 0,                 5220,             8055,         195,          {.fill = kCyan}},
    {"Shape3",      Kind::Shape,      "Picture1", -60,               -120,             8055,         195,          {.fill = kBlack}},
    {"Line1",       Kind::Line,       "Picture1", 0,                 kFallOutLine,     7140,         kFallOutLine},
    {"Picture2(0)", Kind::PictureBox, nullptr,    9660,              7380,             855,          795,          {.back = kGreen}},
    {"Picture6",    Kind::PictureBox, nullptr,    0,                 5640,             8040,         1260},
    {"Label1",      Kind::Label,      "Picture6", 0,                 300,              7995,         495,          {.font = Font{"Comic Sans MS", 15.75f}, .fore = kPaleGreen, .centred = true}},
    {"Image3(2)",   Kind::Image,      "Picture6", -240,              840,              480,          480,          {.picture = "gear_a.png"}},
    {"Image3(3)",   Kind::Image,      "Picture6", -240,              840,              480,          480,          {.picture = "gear_b.png", .hidden = true}},
    {"Image3(0)",   Kind::Image,      "Picture6", 7800,              840,              480,          480,          {.picture = "gear_a.png"}},
    {"Image3(1)",   Kind::Image,      "Picture6", 7800,              840,              480,          480,          {.picture = "gear_b.png"}},
    {"Label7",      Kind::Label,      nullptr,    3240,              60,               1815,         315,          {.caption = "Игра сохранена", .font = Font{"Comic Sans MS", 9.75f}, .fore = kRed, .centred = true, .hidden = true}},
};
// clang-format on

}  // namespace

// As a function-local static it is built on first call, and every caller shares it, including the
// LevelCount getter that the constructor exposes.
LevelMapData& Игра::LevelData() {
    static LevelMapData data;
    return data;
}

// The LevelCount getter reads the shared map on each call, so it reports whatever the latest map
// load set. The empty second entry gives it no setter.
Игра::Игра() : Window("Игра") {
    BuildWindow(*this, kDesign, kLayout);
    Expose("LevelCount", {[] { return Value{static_cast<double>(LevelData().LevelCount)}; }, {}});
    ConnectHandlers();
}

// Shagi switches Шаги on and off, and Шаги plays one step per tick. The lambdas capture this, and
// the timers are members of the same window.
void Игра::ConnectHandlers() {
    Timer1.Tick = [this] { Timer1_Timer(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
    Timer3.Tick = [this] { Timer3_Timer(); };
    Timer4.Tick = [this] { Timer4_Timer(); };
    Shagi.Tick = [this] { Shagi_Timer(); };
    Шаги.Tick = [this] { Шаги_Timer(); };
    Сохр.Tick = [this] { Сохр_Timer(); };
    ConnectMenuBar();
}

void Игра::Load() {
    using namespace Модуль1;
    // Stopped first so that no footstep plays while the map and the save are read.
    Шаги.SetEnabled(false);
    // A refused map closes the window at once, before any shared variable is touched.
    if (!ReadLevelMap()) {
        Unload(*this);
        return;
    }
    if (StartFromSave == 0) {
        CurrentLevel = 1;
        CurrentScreen = 1;
        PlaceBlocks(1, 1, 3);
    } else {
        // ReadSaveFile sets CurrentLevel and CurrentScreen, so it must run before PlaceBlocks
        // reads them. A damaged file closes the window.
        if (!ReadSaveFile()) {
            Unload(*this);
            return;
        }
        PlaceBlocks(CurrentLevel, CurrentScreen, 1);
    }
    LoadLevelTexture(CurrentLevel);
    // Each Timer1 tick takes Gravity off JumpSpeed and then raises the hero by it. Starting from
    // 60, a rise that hits no ceiling climbs 59+58+…+1 = 1770 twips before Timer2 takes over, and
    // each landing resets JumpSpeed to JumpStartSpeed.
    JumpStartSpeed = 60;
    JumpSpeed = JumpStartSpeed;
    Gravity = 1;
    // Each Timer3 or Timer4 tick moves the hero 30 twips before block collisions push it back.
    WalkStep = 30;
    SetWidth(8085);
    SetHeight(7305);
    // Frame1 is designed off to the right. Moved to the corner, its 8295 by 7935 size covers the
    // whole 8085 by 7305 window whenever LoadCommand or RightEdgeRule shows it.
    Frame1.Left = 0;
    Frame1.Top = 0;
    // The bars start at their closed positions, which matches MenuOpen being set to false below.
    Picture3.Left = kBarRightClosed;
    Picture3.Top = kBarTop;
    Picture4.Left = kBarLeftClosed;
    Picture4.Top = kBarTop;
    // This must agree with the Per.res picture loaded next, because Walk swaps the picture only
    // when the walk direction differs from FacingLeft.
    FacingLeft = false;
    // A missing or damaged hero picture leaves the packaged design picture in place.
    if (Picture p = LoadPicture(DataPath("Per.res"))) Picture5.SetPicture(p);
    MenuOpen = false;
    // LeftEdgeRule and RightEdgeRule use this width as the screen's edge, both to detect leaving
    // the screen and to place the hero on the next one.
    Picture1.Width = kFieldWidth;
    ShowLevelCaption();
}

// When the window is about to close, the window named Form1 is shown.
void Игра::QueryUnload() {
    Show("Form1");
}

std::string Игра::State() const {
    using namespace Модуль1;
    auto b = [](bool v) { return v ? "True" : "False"; };
    std::ostringstream s;
    s << "Игра: Left=" << FormatNumber(Picture5.Left) << " Top=" << FormatNumber(Picture5.Top)
      << " Level=" << CurrentLevel << " Screen=" << CurrentScreen << " JumpSpeed=" << JumpSpeed
      << " FallSpeed=" << FallSpeed << " InAir=" << b(InAir) << " Busy=" << b(Busy)
      << " MenuOpen=" << b(MenuOpen) << " FacingLeft=" << b(FacingLeft) << " timers=";
    // Enabled timers are listed comma-separated in the order timers() gives them. There is no
    // leading comma because sep starts empty.
    const char* sep = "";
    for (const Timer* t : timers()) {
        if (t->Enabled()) {
            s << sep << t->name();
            sep = ",";
        }
    }
    s << " caption=" << FormatValue(Value{Label1.Caption.get()});
    return s.str();
}

// The module variables are exposed before the window is registered, and each call of the factory
// makes a new Игра.
void RegisterGameWindows(Runtime& runtime) {
    Модуль1::Expose(runtime);
    runtime.RegisterWindow("Игра", [] { return std::make_unique<Игра>(); });
}

}  // namespace kelto
