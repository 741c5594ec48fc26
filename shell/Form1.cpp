/*
 * Builds the main menu window from its design and layout table, then wires each picture button's
 * faces and caption label to the hover, press and release behaviour and to its command. Moving the
 * mouse over the window or over the full-window dark sky picture returns every button to its
 * normal face, and a timer keeps showing and hiding that dark picture. Starting a game checks the
 * save file (for a saved game only) and the four data files, then stores the start mode in the
 * shared variables, unloads this menu and opens the splash window.
 */
#include "shell/Form1.h"

#include "game/shared_variables.h"
#include "platform/files.h"
#include "platform/layout.h"

namespace kelto {
namespace {

using Kind = Control::Kind;

// The window's own picture is what shows while the timer hides Image5, which covers the whole
// client area from the last layout row.
const WindowDesign kDesign{.caption = "Келто-PC v1.00",
                           .icon = "icon.png",
                           .keyPreview = true,
                           .clientWidth = 5235,
                           .clientHeight = 6150,
                           .picture = "sky.png"};

// Each button is three faces on one rectangle, 0 normal, 1 hovered, 2 pressed, under its caption.
// clang-format off
const LayoutRow kLayout[] = {
//   control      kind         container  left  top   width height  properties
    {"Label4",    Kind::Label, nullptr,   2160, 2040, 870,  195,    {.caption = "Новая игра", .autoSize = true}},
    {"Label3",    Kind::Label, nullptr,   2160, 2580, 780,  195,    {.caption = "Загрузить", .autoSize = true}},
    {"Label2",    Kind::Label, nullptr,   2400, 3120, 420,  195,    {.caption = "Инфо", .autoSize = true}},
    {"Label1",    Kind::Label, nullptr,   2340, 3660, 480,  195,    {.caption = "Выход", .autoSize = true}},
    {"Image4(2)", Kind::Image, nullptr,   1920, 3600, 1320, 330,    {.picture = "button_pressed.png", .hidden = true}},
    {"Image4(1)", Kind::Image, nullptr,   1920, 3600, 1320, 330,    {.picture = "button_hover.png", .hidden = true}},
    {"Image4(0)", Kind::Image, nullptr,   1920, 3600, 1320, 330,    {.picture = "button_normal.png"}},
    {"Image3(2)", Kind::Image, nullptr,   1920, 3060, 1320, 330,    {.picture = "button_pressed.png", .hidden = true}},
    {"Image3(1)", Kind::Image, nullptr,   1920, 3060, 1320, 330,    {.picture = "button_hover.png", .hidden = true}},
    {"Image3(0)", Kind::Image, nullptr,   1920, 3060, 1320, 330,    {.picture = "button_normal.png"}},
    {"Image2(2)", Kind::Image, nullptr,   1920, 2520, 1320, 330,    {.picture = "button_pressed.png", .hidden = true}},
    {"Image2(1)", Kind::Image, nullptr,   1920, 2520, 1320, 330,    {.picture = "button_hover.png", .hidden = true}},
    {"Image2(0)", Kind::Image, nullptr,   1920, 2520, 1320, 330,    {.picture = "button_normal.png"}},
    {"Image1(2)", Kind::Image, nullptr,   1920, 1980, 1320, 330,    {.picture = "button_pressed.png", .hidden = true}},
    {"Image1(1)", Kind::Image, nullptr,   1920, 1980, 1320, 330,    {.picture = "button_hover.png", .hidden = true}},
    {"Image1(0)", Kind::Image, nullptr,   1920, 1980, 1320, 330,    {.picture = "button_normal.png"}},
    {"Image5",    Kind::Image, nullptr,   0,    0,    5250, 6150,   {.picture = "sky_dark.png"}},
};
// clang-format on

}  // namespace

Form1::Form1() : Window("Form1") {
    // BuildWindow must run first: it creates the elements of the face arrays that ConnectHandlers
    // loops over, with their pictures and visibility.
    BuildWindow(*this, kDesign, kLayout);
    ConnectHandlers();
}

void Form1::ConnectHandlers() {
    // Each caption label lies over the middle of its faces (Label4 at top 2040 on Image1 at 1980),
    // so the pair must be passed together.
    ConnectButton(Image1, Label4, [this] { StartNewGame(); });
    ConnectButton(Image2, Label3, [this] { StartSavedGame(); });
    ConnectButton(Image3, Label2, [this] { ShowAbout(); });
    ConnectButton(Image4, Label1, [] { End(); });
    // The gaps between buttons show Image5, so moving from one button to the next passes over it
    // and resets the faces on the way.
    MouseMove = [this](int) { ShowAllNormal(); };
    Image5.MouseMove = [this](int) { ShowAllNormal(); };
    // Timer1 fires every 7000 ms as declared in the header; each tick flips between the dark and
    // the plain sky.
    Timer1.Tick = [this] { Image5.Visible = !Image5.Visible; };
}

// The command runs on the release of any mouse button. The runtime sends every event of a press
// to the control where it began, so the release runs the command wherever the pointer is.
void Form1::ConnectButton(ControlArray<Image>& faces, Label& caption,
                          std::function<void()> command) {
    // The pointer is copied into the handlers, which outlive this call, while connect captures by
    // reference and runs only here.
    ControlArray<Image>* button = &faces;
    auto connect = [&](Control& c) {
        c.MouseMove = [button](int) { ShowHovered(*button); };
        c.MouseDown = [button](int) { ShowPressed(*button); };
        // The pressed face is left showing after the release until a later mouse move resets it.
        c.MouseUp = [command](int) { command(); };
    };
    for (Image& face : faces) connect(face);
    // The caption gets the same handlers, so the text over a button acts as part of it.
    connect(caption);
}

// The pressed face is drawn above the hovered one, so it must be hidden for the hovered face to
// show.
void Form1::ShowHovered(ControlArray<Image>& faces) {
    faces[1].Visible = true;
    faces[2].Visible = false;
    faces[0].Visible = false;
}

void Form1::ShowPressed(ControlArray<Image>& faces) {
    faces[2].Visible = true;
    faces[1].Visible = false;
    faces[0].Visible = false;
}

void Form1::ShowAllNormal() {
    for (ControlArray<Image>* faces : {&Image1, &Image2, &Image3, &Image4}) {
        (*faces)[0].Visible = true;
        (*faces)[1].Visible = false;
        (*faces)[2].Visible = false;
    }
}

void Form1::KeyDown(int keyCode) {
    if (keyCode == kKeyEscape) End();
}

void Form1::StartNewGame() {
    StartGame(0);
}

void Form1::StartSavedGame() {
    // Without the save file only the message shows and the menu stays open.
    if (!FileExists(SavePath())) {
        MsgBox("Игра не была сохранена!", kCritical, "Файл не найден");
        return;
    }
    StartGame(1);
}

void Form1::StartGame(int16_t startFromSave) {
    // Every lookup is made before the outcome is decided.
    const bool mn = FileExists(DataPath("Mn.res"));
    const bool op = FileExists(DataPath("Op.res"));
    const bool texture = FileExists(DataPath("Texture1.res"));
    const bool map = FileExists(DataPath("Map.res"));
    // A single message covers any missing file.
    if (!(mn && op && texture && map)) {
        MsgBox("Один или несколько файлов нужных программе не найдены!", kCritical,
               "Работа программы не возможна");
        return;
    }
    PlaySound(DataPath("Mn.res"));
    // Set before Form2 opens, since the game window reads it when the splash window opens it.
    Модуль1::StartFromSave = startFromSave;
    // Unloading only marks this window; it lives until the handler returns.
    Unload(*this);
    Show("Form2");
}

void Form1::ShowAbout() {
    Show("Опрог");
}

}  // namespace kelto
