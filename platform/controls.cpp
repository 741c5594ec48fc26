/*
 * Gives the control kinds their construction, naming, repaint marking, picture and drawing layers,
 * and each kind's static table of script-visible properties. Changes made through these members
 * reach changes::NoteChanged, directly or through touch(), which also marks the window dirty.
 * Timers keep a due time on a grid of period() steps. SetEnabled and SetInterval restart it from
 * the clock, Fire moves it past now, and Wake can push it forward past a given event's key.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/changes.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/window.h"

namespace kelto {
namespace {

// The place and visibility every control kind but the timer has, added to the kind's own.
template <class C>
PropertyTable<C> Placed(PropertyTable<C> own) {
    // The five placement fields go at the front of the kind's table, before its own fields.
    own.insert(own.begin(),
               {Field<C>("Left", &Control::Left), Field<C>("Top", &Control::Top),
                Field<C>("Width", &Control::Width), Field<C>("Height", &Control::Height),
                Field<C>("Visible", &Control::Visible)});
    return own;
}

// The file a picture was loaded from; "" for none.
std::string SourceOf(const Picture& p) {
    // An empty Picture gives the empty string.
    return p ? p->source : std::string();
}

}  // namespace

// z_ takes the count of controls registered so far, because registerControl only runs afterwards
// in the body; the first control gets 0.
Control::Control(Window& window, Control* container, std::string name, int index)
    : window_(window),
      container_(container),
      name_(std::move(name)),
      index_(index),
      z_(static_cast<int>(window.controls().size())) {
    window.registerControl(this);
}

std::string Control::fullName() const {
    // A negative index marks a control that belongs to no array, giving "Box" rather than
    // "Box(2)".
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::touch() {
    // Notes the change for resting timers and flags the window for repainting.
    changes::NoteChanged(this);
    window_.dirty_ = true;
}

// Each Prop assignment touches only when its value differs, so moving a control to the same place
// notes no change.
void Control::Move(float left, float top, float width, float height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void Label::AutoSizeToText() {
    // MeasureText gives pixels. At 15 twips per pixel, a 40 × 13 text becomes 600 × 195.
    auto [w, h] = MeasureText(TextFont.get(), Caption.get());
    Width = static_cast<float>(w) * kTwipsPerPixel;
    Height = static_cast<float>(h) * kTwipsPerPixel;
}

const PropertyTable<Label>& Label::Properties() {
    static const PropertyTable<Label> table = Placed<Label>({
        Field<Label>("Caption", &Label::Caption),
        Field<Label>("ForeColor", &Label::ForeColor),
        Field<Label>("BackColor", &Label::BackColor),
    });
    return table;
}

void PictureBox::SetPicture(Picture p) {
    picture_ = std::move(p);
    // AutoSize only resizes when a picture is set; a cleared picture keeps the old size. touch()
    // runs even when the same picture is set again.
    if (AutoSize && picture_) {
        Width = static_cast<float>(picture_->width) * kTwipsPerPixel;
        Height = static_cast<float>(picture_->height) * kTwipsPerPixel;
    }
    touch();
}

void PictureBox::Cls() {
    // Clearing an empty layer is not a change, so a tick that only does this can still rest.
    if (drawing_.empty()) return;
    drawing_.clear();
    touch();
}

void PictureBox::PSet(int x, int y, Color color) {
    drawing_.push_back({x, y, color});
    touch();
}

const PropertyTable<PictureBox>& PictureBox::Properties() {
    // The table is built once on first use. Picture and Drawn are read-only: the picture's source
    // path and the number of drawn pixels.
    static const PropertyTable<PictureBox> table = Placed<PictureBox>({
        Field<PictureBox>("BackColor", &PictureBox::BackColor),
        ReadOnly<PictureBox>("Picture", [](const PictureBox& b) { return SourceOf(b.picture_); }),
        ReadOnly<PictureBox>("Drawn",
                             [](const PictureBox& b) { return double(b.drawing_.size()); }),
    });
    return table;
}

const PropertyTable<Frame>& Frame::Properties() {
    static const PropertyTable<Frame> table = Placed<Frame>({
        Field<Frame>("BackColor", &Frame::BackColor),
    });
    return table;
}

void Image::SetPicture(Picture p) {
    picture_ = std::move(p);
    touch();
}

const PropertyTable<Image>& Image::Properties() {
    static const PropertyTable<Image> table = Placed<Image>({
        ReadOnly<Image>("Picture", [](const Image& i) { return SourceOf(i.picture_); }),
    });
    return table;
}

const PropertyTable<Line>& Line::Properties() {
    static const PropertyTable<Line> table = Placed<Line>({
        Field<Line>("X1", &Line::X1),
        Field<Line>("Y1", &Line::Y1),
        Field<Line>("X2", &Line::X2),
        Field<Line>("Y2", &Line::Y2),
        Field<Line>("BorderColor", &Line::BorderColor),
        Field<Line>("BorderWidth", &Line::BorderWidth),
    });
    return table;
}

const PropertyTable<Shape>& Shape::Properties() {
    static const PropertyTable<Shape> table = Placed<Shape>({
        Field<Shape>("FillColor", &Shape::FillColor),
        Field<Shape>("BorderColor", &Shape::BorderColor),
    });
    return table;
}

const PropertyTable<TextBox>& TextBox::Properties() {
    static const PropertyTable<TextBox> table = Placed<TextBox>({
        Field<TextBox>("Text", &TextBox::Text),
    });
    return table;
}

// enabled_ starts false so that SetEnabled(enabled) gets past its same-state check and, when
// enabled, sets the first due time. Visible is set false, so a timer is never shown.
Timer::Timer(Window& w, std::string name, double intervalMs, bool enabled)
    : Scriptable(w, nullptr, std::move(name), -1),
      enabled_(false),
      interval_(intervalMs),
      declared_(w.registerTimer(this)) {
    Visible = false;
    SetEnabled(enabled);
}

double Timer::period() const {
    // An interval of 0 or 1 ticks every 15.625 ms; an interval of 100 stays 100.
    return std::max(interval_, 15.625);
}

void Timer::SetEnabled(bool on) {
    // Repeating the current state is not a change. Switching on starts a fresh period from now;
    // switching off leaves due_ where it was.
    if (on == enabled_) return;
    if (on) due_ = ClockMs() + period();
    enabled_ = on;
    resting_ = false;
    changes::NoteChanged(this);
}

void Timer::SetInterval(double ms) {
    // Only a disabled timer given its current interval returns early. An enabled timer restarts
    // its period from now, even for the same value.
    if (ms == interval_ && !enabled_) return;
    interval_ = ms;
    if (enabled_) due_ = ClockMs() + period();
    resting_ = false;
    changes::NoteChanged(this);
}

TickKey Timer::tickKey() const {
    return {due_, window().sequence(), declared_};
}

void Timer::Fire() {
    ++ticks_;
    const double now = ClockMs();
    while (due_ <= now) due_ += period();
    if (Tick) Tick();
}

double Timer::ScheduledFrom(double ms) const {
    if (due_ >= ms) return due_;
    // Rounds up to the next point on the grid: due 100, period 50, from 260 gives 100 +
    // ceil(3.2)·50 = 300.
    return due_ + std::ceil((ms - due_) / period()) * period();
}

bool Timer::Read(const Touchable* what) const {
    // Binary search relies on read_ being sorted, as Rest requires.
    return std::binary_search(read_.begin(), read_.end(), what);
}

void Timer::Wake(const TickKey& after, bool countSkipped) {
    resting_ = false;
    if (!countSkipped) return;
    // Whole keys are compared, so at an equal due time the window order and then the declaration
    // order decide whether a tick still counts as before `after`.
    while (tickKey() < after) {
        due_ += period();
        ++ticks_;
    }
}

// A timer has no place on the window: only whether it runs and how often.
const PropertyTable<Timer>& Timer::Properties() {
    // The setters go through SetEnabled and SetInterval, so a change from a script reschedules the
    // timer the same way a change from code does.
    static const PropertyTable<Timer> table = {
        {"Enabled", [](const Timer& t) { return Value{t.enabled_}; },
         [](Timer& t, const Value& v) { t.SetEnabled(AsBool(v)); }},
        {"Interval", [](const Timer& t) { return Value{t.interval_}; },
         [](Timer& t, const Value& v) { t.SetInterval(AsNumber(v)); }},
    };
    return table;
}

}  // namespace kelto
