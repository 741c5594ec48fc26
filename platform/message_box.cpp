/*
 * Builds a message box window from a prompt, a style and a title. The constructor measures the
 * prompt line by line, puts it beside an optional round icon, then centres one OK button or a
 * Yes/No pair below whichever of the two reaches lower, and sizes the client area around them.
 * Each AddButton appends one Button, one ButtonText, two DefaultFrame shapes and one answer, so
 * index i names the same button in all four; AnswerFor, AnswerForKey and MoveFocus rely on that.
 * focused_ starts at 0, and only the first button's frames start visible, so the two agree until
 * MoveFocus changes both.
 */
#include "platform/message_box.h"

#include <algorithm>

#include "platform/runtime.h"
#include "platform/text.h"

namespace kelto {
namespace {

// Sizes are written in pixels and turned into twips, the unit these controls are moved and sized
// in here.
constexpr float kPad = 12 * kTwipsPerPixel;
constexpr float kIconSize = 32 * kTwipsPerPixel;
constexpr float kButtonW = 75 * kTwipsPerPixel;
constexpr float kButtonH = 23 * kTwipsPerPixel;
constexpr float kButtonGap = 8 * kTwipsPerPixel;
constexpr float kFocusInset = 4 * kTwipsPerPixel;
const Color kButtonFace = Rgb(225, 225, 225);

}  // namespace

MessageBoxWindow::MessageBoxWindow(const std::string& prompt, int style, const std::string& title)
    : Window("MsgBox") {
    Caption = title;
    BackColor = Rgb(212, 208, 200);
    KeyPreview = true;

    const int icon = MsgIcon(style);
    const float textLeft = icon ? kPad * 2 + kIconSize : kPad * 2;
    Prompt.TextFont = Font{"MS Sans Serif", 9};
    std::string text = prompt;
    // Carriage returns are dropped so that CRLF prompts split on '\n' alone and no stray character
    // is measured.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    Prompt.Caption = text;
    Prompt.WordWrap = true;
    int textW = 0, textH = 0, lineH = MeasureText(Prompt.TextFont, "Ay").second;
    size_t start = 0;
    // Each '\n'-separated line adds one line height, and `<=` makes an empty prompt or a trailing
    // '\n' count as a line too: "a\n" gives two lines, "" gives one.
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        textW =
            std::max(textW, MeasureText(Prompt.TextFont, text.substr(start, end - start)).first);
        textH += lineH;
        start = end + 1;
    }
    Prompt.Move(textLeft, kPad * 1.5f, (textW + 4) * kTwipsPerPixel, textH * kTwipsPerPixel);
    AddIcon(icon);

    const bool yesNo = HasYesNo(style);
    const int buttons = yesNo ? 2 : 1;
    const float buttonsW = buttons * kButtonW + (buttons - 1) * kButtonGap;
    // The box is as wide as the text plus right padding, or the buttons plus two pads on each
    // side, whichever is more; with two buttons the latter is 75 + 8 + 75 + 48 = 206 pixels.
    const float contentW = std::max(textLeft + Prompt.Width + kPad * 2, buttonsW + kPad * 4);
    // The buttons go below whichever ends lower, the prompt or the icon, with one and a half pads
    // between.
    const float top = std::max(Prompt.Top + Prompt.Height, kPad + kIconSize) + kPad * 1.5f;
    float left = (contentW - buttonsW) / 2;
    if (yesNo) {
        AddButton("Да", kYes, left, top);
        AddButton("Нет", kNo, left + kButtonW + kButtonGap, top);
    } else {
        AddButton("OK", kOk, left, top);
    }
    SetClientSize(contentW, top + kButtonH + kPad);
}

void MessageBoxWindow::AddIcon(int icon) {
    if (!icon) return;
    Shape& disc = IconShape.Add(nullptr);
    disc.ShapeForm = Shape::Form::Circle;
    disc.Move(kPad * 1.5f, kPad, kIconSize, kIconSize);
    Label& mark = IconMark.Add(nullptr);
    mark.TextFont = Font{"MS Sans Serif", 16, true};
    mark.ForeColor = Rgb(255, 255, 255);
    mark.Alignment = Label::Align::Center;
    mark.Move(disc.Left, disc.Top + 2 * kTwipsPerPixel, kIconSize, kIconSize);
    // Any icon other than the critical one or the question gets the blue "i".
    switch (icon) {
        case kCritical:
            disc.FillColor = Rgb(220, 30, 30);
            mark.Caption = "X";
            break;
        case kQuestion:
            disc.FillColor = Rgb(40, 90, 210);
            mark.Caption = "?";
            break;
        default:
            disc.FillColor = Rgb(40, 90, 210);
            mark.Caption = "i";
            break;
    }
    disc.BorderColor = disc.FillColor;
    SetDrawingOrder({&mark, &disc});
}

void MessageBoxWindow::AddButton(const std::string& text, int answer, float left, float top) {
    PictureBox& box = Button.Add(nullptr);
    box.BackColor = kButtonFace;
    box.Move(left, top, kButtonW, kButtonH);
    Label& label = ButtonText.Add(&box);
    label.TextFont = Font{"MS Sans Serif", 9};
    label.Alignment = Label::Align::Center;
    label.Caption = text;
    label.Move(0, 4 * kTwipsPerPixel, kButtonW, kButtonH);
    // Only the first button's frame starts visible, which matches focused_ = 0.
    AddFocusFrame(box, label, answers_.empty());
    answers_.push_back(answer);
}

void MessageBoxWindow::AddFocusFrame(PictureBox& button, Label& text, bool shown) {
    // The button Enter presses: a dark outline, and a focus frame inside it.
    Shape& outline = DefaultFrame.Add(&button);
    outline.Move(0, 0, kButtonW, kButtonH);
    outline.BorderColor = Rgb(0, 0, 0);
    Shape& focus = DefaultFrame.Add(&button);
    focus.Move(kFocusInset, kFocusInset, kButtonW - 2 * kFocusInset, kButtonH - 2 * kFocusInset);
    focus.BorderColor = Rgb(96, 96, 96);
    for (Shape* s : {&outline, &focus}) {
        s->FillColor = kButtonFace;
        s->Visible = shown;
    }
    SetDrawingOrder({&text, &focus, &outline});
}

int MessageBoxWindow::AnswerFor(const Control* c) const {
    // Button[i] and ButtonText[i] come from the same AddButton call as answers_[i], so a click on
    // a button's face or on its label gives that button's answer.
    for (int i = 0; i < static_cast<int>(answers_.size()); ++i) {
        const Control* box = &Button[i];
        const Control* label = &ButtonText[i];
        if (c == box || c == label) return answers_[static_cast<size_t>(i)];
    }
    return 0;
}

int MessageBoxWindow::AnswerForKey(int keyCode) const {
    // answers_[focused_] needs at least one button, and the constructor always adds one.
    if (keyCode == kKeyEnter) return answers_[focused_];
    // Escape answers only a lone OK button; with Yes/No it gives 0 and the box stays open.
    if (keyCode == kKeyEscape && answers_.size() == 1) return answers_.front();
    return 0;
}

bool MessageBoxWindow::MoveFocus(int keyCode, bool shift) {
    constexpr int kKeyTab = 9;
    const bool tab = keyCode == kKeyTab;
    const bool next = (tab && !shift) || keyCode == kKeyRight || keyCode == kKeyDown;
    const bool back = (tab && shift) || keyCode == kKeyLeft || keyCode == kKeyUp;
    const size_t count = answers_.size();
    if ((!next && !back) || count < 2) return false;
    // Adding count - 1 steps back without going below zero: with two buttons, going back from 0
    // gives (0 + 1) % 2 = 1.
    focused_ = (focused_ + (next ? 1 : count - 1)) % count;
    // Each button has its two frame shapes; only the focused button's are shown.
    for (int i = 0; i < DefaultFrame.Count(); ++i)
        DefaultFrame[i].Visible = static_cast<size_t>(i / 2) == focused_;
    return true;
}

}  // namespace kelto
