#include "about/about_window.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "about/clock_geometry.h"
#include "about/strips.h"
#include "about/windows.h"
#include "platform/layout.h"

namespace kelto {
namespace {

using Kind = Control::Kind;

// The About window's colours.
constexpr Color kSky{0x00FFC0C0};        // the window's back
constexpr Color kGreen{0x0000C000};      // the two bands
constexpr Color kPaleGreen{0x00C0FFC0};  // under the author's line
constexpr Color kDarkGreen{0x00004000};
constexpr Color kRed{0x000000FF};  // the author's line, the second hand
constexpr Color kBlue{0x00FF0000};
constexpr Color kNavy{0x00800000};
constexpr Color kWhite{0x00FFFFFF};

const Font kLarge{"Comic Sans MS", 14.25f};
const Font kMedium{"Comic Sans MS", 12};

constexpr float kCentreX = 2520;
constexpr float kCentreY = 3180;
constexpr double kLongHand = 1080;
constexpr double kShortHand = 540;

const WindowDesign kDesign{.caption = "О программе",
                           .icon = "about_icon.png",
                           .keyPreview = true,
                           .back = kSky,
                           .clientWidth = 6585,
                           .clientHeight = 6465};

// Text4 is the fade-in counter: the alpha last applied, as decimal text. It lies right of the
// visible area, and the runtime's text box takes no typing, so only the fade changes it.
// Line11 to Line4 are the sunken rules above and below the two green bands, Label5 and Label6.
// The hands start at the centre and point to 12. Element 0 of the dial digits Цифры and of the
// mark dots Line3 is a hidden template; the dots get their places on load.
// Label4 is wider than the 2835 twips the layout was drawn with for a narrower face: in Comfortaa
// the first line, "С отзывами обращаться:", needs 229 pixels at 12 pt. The box still ends left of
// the version text, and the address wraps onto the second line.
// Line2 and Line1 are guides at the right and bottom edges of the visible area; Недели and Mes the
// hidden strips.
// clang-format off
const LayoutRow kLayout[] = {
//   control        kind         container left     top      width    height   properties
    {"Text4",      Kind::TextBox,    nullptr, 5400,    1560,    255,     285,     {.caption = "0"}},
    {"Label3",     Kind::Label,      nullptr, 0,       900,     5070,    390,     {.caption = "Автор: Команда Келто", .font = kLarge, .fore = kRed, .back = kPaleGreen, .opaque = true, .centred = true}},
    {"Label8",     Kind::Label,      nullptr, 3780,    5580,    585,     345,     {.caption = "v1.00", .font = kMedium, .autoSize = true}},
    {"Line11",     Kind::Line,       nullptr, 0,       6060,    4980,    6060,    {.border = kButtonShadow}},
    {"Line10",     Kind::Line,       nullptr, 0,       6075,    4980,    6075,    {.border = kButtonHighlight}},
    {"Line9",      Kind::Line,       nullptr, 0,       5340,    4980,    5340,    {.border = kButtonShadow}},
    {"Line8",      Kind::Line,       nullptr, 0,       5355,    4980,    5355,    {.border = kButtonHighlight}},
    {"Line7",      Kind::Line,       nullptr, 0,       720,     4980,    720,     {.border = kButtonShadow}},
    {"Line6",      Kind::Line,       nullptr, 0,       735,     4980,    735,     {.border = kButtonHighlight}},
    {"Line5",      Kind::Line,       nullptr, 0,       255,     4980,    255,     {.border = kButtonHighlight}},
    {"Line4",      Kind::Line,       nullptr, 0,       240,     4980,    240,     {.border = kButtonShadow}},
    {"Label7",     Kind::Label,      nullptr, 1620,    4680,    1845,    375,     {.caption = "Label7", .font = kMedium, .fore = kWhite, .centred = true}},
    {"Shape2",     Kind::Shape,      nullptr, 2340,    3000,    375,     375,     {.shape = Shape::Form::Circle, .fill = kBlue}},
    {"Секунда",    Kind::Line,       nullptr, kCentreX, kCentreY, kCentreX, 2100,    {.border = kRed, .borderWidth = 3}},
    {"Chas",       Kind::Line,       nullptr, kCentreX, kCentreY, kCentreX, 2640,    {.border = kBlue, .borderWidth = 5}},
    {"Минута",     Kind::Line,       nullptr, kCentreX, kCentreY, kCentreX, 2100,    {.borderWidth = 5}},
    {"Цифры(0)",   Kind::Label,      nullptr, 5580,    480,     255,     345,     {.caption = "12", .font = kMedium, .autoSize = true, .hidden = true}},
    {"Цифры(1)",   Kind::Label,      nullptr, 3120,    1860,    255,     345,     {.caption = "1", .font = kMedium, .autoSize = true}},
    {"Цифры(2)",   Kind::Label,      nullptr, 3540,    2280,    255,     345,     {.caption = "2", .font = kMedium, .autoSize = true}},
    {"Цифры(3)",   Kind::Label,      nullptr, 3720,    3000,    255,     345,     {.caption = "3", .font = kMedium, .autoSize = true}},
    {"Цифры(4)",   Kind::Label,      nullptr, 3540,    3660,    255,     345,     {.caption = "4", .font = kMedium, .autoSize = true}},
    {"Цифры(5)",   Kind::Label,      nullptr, 3180,    4140,    255,     345,     {.caption = "5", .font = kMedium, .autoSize = true}},
    {"Цифры(6)",   Kind::Label,      nullptr, 2460,    4260,    255,     345,     {.caption = "6", .font = kMedium, .autoSize = true}},
    {"Цифры(7)",   Kind::Label,      nullptr, 1800,    4080,    255,     345,     {.caption = "7", .font = kMedium, .autoSize = true}},
    {"Цифры(8)",   Kind::Label,      nullptr, 1380,    3600,    255,     345,     {.caption = "8", .font = kMedium, .autoSize = true}},
    {"Цифры(9)",   Kind::Label,      nullptr, 1140,    3000,    255,     345,     {.caption = "9", .font = kMedium, .autoSize = true}},
    {"Цифры(10)",  Kind::Label,      nullptr, 1320,    2280,    255,     345,     {.caption = "10", .font = kMedium, .autoSize = true}},
    {"Цифры(11)",  Kind::Label,      nullptr, 1800,    1860,    255,     345,     {.caption = "11", .font = kMedium, .autoSize = true}},
    {"Цифры(12)",  Kind::Label,      nullptr, 2400,    1680,    255,     345,     {.caption = "12", .font = kMedium, .autoSize = true}},
    {"Line3(0)",   Kind::Line,       nullptr, 5940,    840,     5940,    480,     {.borderWidth = 5, .hidden = true}},
    {"Line3(1)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(2)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(3)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(4)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(5)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(6)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(7)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(8)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(9)",   Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(10)",  Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(11)",  Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Line3(12)",  Kind::Line,       nullptr, 0,       0,       0,       0,       {.borderWidth = 5}},
    {"Label4",     Kind::Label,      nullptr, 180,     5340,    3555,    675,     {.caption = "С отзывами обращаться: kelto@example.org", .font = kMedium, .fore = kDarkGreen, .wordWrap = true}},
    {"Label2",     Kind::Label,      nullptr, 2760,    300,     720,     390,     {.caption = "2026", .font = kLarge, .autoSize = true}},
    {"Label1",     Kind::Label,      nullptr, 1380,    300,     1095,    390,     {.caption = "Февраль", .font = kLarge, .autoSize = true}},
    {"Line2",      Kind::Line,       nullptr, 4920,    6120,    4920,    0,       {.hidden = true}},
    {"Line1",      Kind::Line,       nullptr, 0,       6120,    4920,    6120,    {.hidden = true}},
    {"Label5",     Kind::Label,      nullptr, -120,    5340,    5115,    735,     {.back = kGreen, .opaque = true}},
    {"Label6",     Kind::Label,      nullptr, -120,    240,     5115,    495,     {.back = kGreen, .opaque = true}},
    {"Shape1",     Kind::Shape,      nullptr, 1020,    1620,    3015,    3075,    {.shape = Shape::Form::Circle, .fill = kWhite}},
    {"Shape3",     Kind::Shape,      nullptr, 600,     1500,    3855,    3615,    {.shape = Shape::Form::Square, .fill = kNavy}},
    {"Недели",     Kind::Label,      nullptr, 120,     720,     315,     4575,    {.font = kLarge, .hidden = true}},
    {"Mes",        Kind::Label,      nullptr, 4500,    660,     315,     4575,    {.font = kLarge, .hidden = true}},
    {"Timer2",     Kind::Timer,      nullptr, 0,       0,       0,       0},
    {"Timer1",     Kind::Timer,      nullptr, 0,       0,       0,       0},
    {"Часы",       Kind::Timer,      nullptr, 0,       0,       0,       0},
};
// clang-format on

// Sets a hand's moving end, X2 first, then Y2.
void PointHand(Line& hand, int clockDegrees, double length) {
    const Point end = HandEndPoint(HandAngle(clockDegrees), length);
    hand.X2 = static_cast<float>(end.x);
    hand.Y2 = static_cast<float>(end.y);
}

std::string TimeText(const DateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

}  // namespace

Опрог::Опрог() : Window("Опрог") {
    BuildWindow(*this, kDesign, kLayout);
    Timer1.Tick = [this] { Timer1_Timer(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
    Часы.Tick = [this] { Часы_Timer(); };
}

void Опрог::Load() {
    // Fully transparent until the fade-in starts.
    SetAlpha(0);

    // The hidden strips: today's weekday and date, one character per line. The weekday number
    // and its name are counted from the same first day of the week (Monday, as in the Russian
    // locale), so the strip names today's day whichever day a week starts on.
    const DateTime today = LocalTime();
    Недели.Caption = ReadDownwards(WeekdayName(today.weekday()));
    Mes.Caption = ReadDownwards(DayMonthYear(today.day, today.month, today.year));

    // The visible part of the design: Text4 and the hidden templates stay right of it.
    SetHeight(6630);
    SetWidth(5025);

    PlaceMarks();
}

void Опрог::PlaceMarks() {
    for (int i = 1; i <= 12; ++i) Line3[i].X1 = static_cast<float>(MarkPositions[i].x);
    for (int i = 1; i <= 12; ++i) Line3[i].Y1 = static_cast<float>(MarkPositions[i].y);
    for (int i = 1; i <= 12; ++i) {
        Line3[i].X2 = Line3[i].X1.get();
        Line3[i].Y2 = Line3[i].Y1.get();
    }
}

void Опрог::KeyDown(int keyCode) {
    if (keyCode == kKeyEscape) Unload(*this);
}

void Опрог::Timer2_Timer() {
    const int alpha = std::stoi(Text4.Text.get()) + 5;
    if (alpha == 215) Timer2.SetEnabled(false);
    SetAlpha(alpha);
    Text4.Text = std::to_string(alpha);
}

void Опрог::Timer1_Timer() {
    Mes.Top += 60;
    if (Mes.Top > Height()) Mes.Top = -Mes.Height;
    Недели.Top -= 60;
    if (-Недели.Height > Недели.Top) Недели.Top = Height();
}

void Опрог::Часы_Timer() {
    // Every value is read from the clock when it is used.
    Label7.Caption = TimeText(LocalTime());
    const int s = LocalTime().second;
    const int secondDegrees = 6 * s;
    const int m = LocalTime().minute;
    const int minuteDegrees = 6 * m;
    const int h = LocalTime().hour;
    const int m2 = LocalTime().minute;
    const int hourDegrees = HourHandDegrees(h, m2);
    PointHand(Секунда, secondDegrees, kLongHand);
    PointHand(Минута, minuteDegrees, kLongHand);
    PointHand(Chas, hourDegrees, kShortHand);
}

void RegisterAboutWindows(Runtime& runtime) {
    runtime.RegisterWindow("Опрог", [] { return std::make_unique<Опрог>(); });
}

}  // namespace kelto
