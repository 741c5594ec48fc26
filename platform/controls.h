#pragma once
// Windows hold controls; controls hold the state. Every property change marks the window for
// repainting, so a window is drawn only when something in it changed.
#include <compare>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/changes.h"
#include "platform/color.h"
#include "platform/picture.h"
#include "platform/properties.h"
#include "platform/value.h"

namespace kelto {

class Window;
class Control;

constexpr float kTwipsPerPixel = 15.0f;

constexpr Color kButtonShadow = Rgb(128, 128, 128);
constexpr Color kButtonHighlight = Rgb(255, 255, 255);
constexpr Color kWindowText = Rgb(0, 0, 0);

// Anything whose properties, when changed, call for a repaint.
class Touchable {
public:
    virtual ~Touchable() = default;
    virtual void touch() = 0;
};

// A property: reads like the value, and marks its window dirty when it changes.
template <class T>
class Prop {
public:
    Prop(Touchable* owner, T v) : owner_(owner), v_(std::move(v)) {}
    Prop(const Prop&) = delete;
    operator const T&() const {
        changes::NoteRead(owner_);
        return v_;
    }
    const T& get() const {
        changes::NoteRead(owner_);
        return v_;
    }
    Prop& operator=(const T& v) {
        if (!(v == v_)) {
            v_ = v;
            owner_->touch();
        }
        return *this;
    }
    Prop& operator=(const Prop& other) { return *this = other.v_; }
    template <class U>
    Prop& operator+=(const U& d) {
        return *this = static_cast<T>(v_ + d);
    }
    template <class U>
    Prop& operator-=(const U& d) {
        return *this = static_cast<T>(v_ - d);
    }

private:
    Touchable* owner_;
    T v_;
};

struct Font {
    std::string face = "MS Sans Serif";  // "Comic Sans MS" or the default sans-serif
    float size = 8.0f;                   // points
    bool bold = false;
    bool operator==(const Font&) const = default;
};

using Handler = std::function<void()>;
using MouseHandler = std::function<void(int button)>;

class Control : public Touchable {
public:
    enum class Kind { Label, PictureBox, Image, Frame, Line, Shape, TextBox, Timer };

    Control(Window& window, Control* container, std::string name, int index);
    virtual ~Control() = default;
    Control(const Control&) = delete;

    virtual Kind kind() const = 0;
    bool isContainer() const { return kind() == Kind::PictureBox || kind() == Kind::Frame; }
    // Boxes (picture boxes, frames, text boxes) always cover the light controls beside them.
    bool isBox() const { return isContainer() || kind() == Kind::TextBox; }

    Window& window() const { return window_; }
    Control* container() const { return container_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    std::string fullName() const;  // Name or Name(i)
    int z() const { return z_; }
    void setZ(int z) { z_ = z; }

    void Move(float left, float top, float width, float height);

    Prop<float> Left{this, 0};
    Prop<float> Top{this, 0};
    Prop<float> Width{this, 0};
    Prop<float> Height{this, 0};
    Prop<bool> Visible{this, true};

    MouseHandler MouseDown, MouseUp, MouseMove;
    Handler Click;

    // Property access by name for scripts, from the kind's table of properties: nullopt for an
    // unknown name, false for an unknown or read-only one.
    virtual std::optional<Value> get(const std::string& prop) const = 0;
    virtual bool set(const std::string& prop, const Value& v) = 0;
    virtual std::vector<std::string> propertyNames() const = 0;

    void touch() override;

private:
    Window& window_;
    Control* container_;
    std::string name_;
    int index_;
    int z_;
};

// A control kind whose scriptable properties are the table Self::Properties().
template <class Self>
class Scriptable : public Control {
public:
    using Control::Control;
    std::optional<Value> get(const std::string& prop) const override {
        return GetProperty(Self::Properties(), static_cast<const Self&>(*this), prop);
    }
    bool set(const std::string& prop, const Value& v) override {
        return SetProperty(Self::Properties(), static_cast<Self&>(*this), prop, v);
    }
    std::vector<std::string> propertyNames() const override {
        return PropertyNames(Self::Properties());
    }
};

class Label : public Scriptable<Label> {
public:
    enum class Align { Left, Center };
    Label(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::Label; }

    Prop<std::string> Caption{this, ""};
    Prop<Color> ForeColor{this, kWindowText};
    Prop<Color> BackColor{this, Rgb(192, 192, 192)};
    Prop<bool> Transparent{this, true};
    Prop<Align> Alignment{this, Align::Left};
    Prop<bool> WordWrap{this, false};
    Prop<Font> TextFont{this, Font{}};
    // Sized to its text: Width and Height follow the caption and the font.
    void AutoSizeToText();

    static const PropertyTable<Label>& Properties();
};

// Pixels drawn on a box at run time (set-pixel), beneath its controls, above its picture.
struct DrawnPixel {
    int x, y;
    Color color;
};

class PictureBox : public Scriptable<PictureBox> {
public:
    PictureBox(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::PictureBox; }

    Prop<Color> BackColor{this, Rgb(192, 192, 192)};
    // Sized to its picture: setting a picture resizes the box.
    bool AutoSize = false;
    const Picture& picture() const {
        changes::NoteRead(this);
        return picture_;
    }
    void SetPicture(Picture p);

    // Drawing layer, in pixels of the box.
    void Cls();
    void PSet(int x, int y, Color color);
    const std::vector<DrawnPixel>& drawing() const {
        changes::NoteRead(this);
        return drawing_;
    }

    static const PropertyTable<PictureBox>& Properties();

private:
    Picture picture_;
    std::vector<DrawnPixel> drawing_;
};

class Frame : public Scriptable<Frame> {
public:
    Frame(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::Frame; }
    Prop<Color> BackColor{this, Rgb(192, 192, 192)};
    static const PropertyTable<Frame>& Properties();
};

// A picture drawn at its natural size; transparent where the picture is.
class Image : public Scriptable<Image> {
public:
    Image(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::Image; }
    const Picture& picture() const {
        changes::NoteRead(this);
        return picture_;
    }
    void SetPicture(Picture p);
    static const PropertyTable<Image>& Properties();

private:
    Picture picture_;
};

class Line : public Scriptable<Line> {
public:
    Line(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::Line; }
    void Set(float x1, float y1, float x2, float y2) { X1 = x1, Y1 = y1, X2 = x2, Y2 = y2; }
    Prop<float> X1{this, 0};
    Prop<float> Y1{this, 0};
    Prop<float> X2{this, 0};
    Prop<float> Y2{this, 0};
    Prop<Color> BorderColor{this, kWindowText};
    Prop<int> BorderWidth{this, 1};
    static const PropertyTable<Line>& Properties();
};

class Shape : public Scriptable<Shape> {
public:
    enum class Form { Rectangle, Square, Circle };
    Shape(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::Shape; }
    Prop<Form> ShapeForm{this, Form::Rectangle};
    Prop<Color> FillColor{this, kWindowText};
    Prop<Color> BorderColor{this, kWindowText};
    static const PropertyTable<Shape>& Properties();
};

class TextBox : public Scriptable<TextBox> {
public:
    TextBox(Window& w, Control* container, std::string name, int index = -1)
        : Scriptable(w, container, std::move(name), index) {}
    Kind kind() const override { return Kind::TextBox; }
    Prop<std::string> Text{this, ""};
    Prop<Font> TextFont{this, Font{}};
    static const PropertyTable<TextBox>& Properties();
};

// Where a tick stands among the ticks due: the earlier due time first; at the same time, the
// window loaded first; within one window, the timer declared first.
struct TickKey {
    double due;
    uint64_t windowSequence;
    int declared;
    auto operator<=>(const TickKey&) const = default;
};

// A periodic timer of its window. Switching it on starts a fresh interval; it never has more
// than one tick pending. A timer whose tick changed nothing may rest (runtime.h): its ticks are
// not delivered, since they would change nothing either, until something changes.
class Timer : public Scriptable<Timer> {
public:
    Timer(Window& w, std::string name, double intervalMs, bool enabled);
    Kind kind() const override { return Kind::Timer; }

    bool Enabled() const {
        changes::NoteRead(this);
        return enabled_;
    }
    void SetEnabled(bool on);
    double Interval() const {
        changes::NoteRead(this);
        return interval_;
    }
    void SetInterval(double ms);
    Handler Tick;

    // Runtime side.
    double due() const { return due_; }
    double period() const;  // the interval as ticked: never shorter than 15.625 ms
    uint64_t tickCount() const { return ticks_; }
    void Fire();  // delivers one tick and schedules the next
    TickKey tickKey() const;
    // The first tick on the timer's schedule at or after `ms` (a resting timer's due time
    // stays where its rest began).
    double ScheduledFrom(double ms) const;
    bool resting() const { return resting_; }
    // Rests until one of `read` (what the tick read, sorted) changes, or everything wakes.
    void Rest(std::vector<const Touchable*> read) {
        resting_ = true;
        read_ = std::move(read);
    }
    bool Read(const Touchable* what) const;
    // Ends a rest after a change made by the event with key `after`. With `countSkipped`, the
    // ticks due before it count as had and the next comes on the timer's own schedule.
    void Wake(const TickKey& after, bool countSkipped);

    static const PropertyTable<Timer>& Properties();

private:
    bool enabled_;
    double interval_;
    double due_ = 0;
    uint64_t ticks_ = 0;
    int declared_;  // the timer's place among its window's timers
    bool resting_ = false;
    std::vector<const Touchable*> read_;
};

// Makes `add` the way a window's layout adds an element to its control array `name`.
void DeclareControlArray(Window& w, const std::string& name,
                         std::function<Control&(Control* container)> add);

// Elements sharing one name, addressed by index from 0.
template <class T>
class ControlArray {
public:
    ControlArray(Window& w, std::string name) : window_(w), name_(std::move(name)) {
        DeclareControlArray(w, name_,
                            [this](Control* container) -> Control& { return Add(container); });
    }
    T& Add(Control* container) {
        return elements_.emplace_back(window_, container, name_,
                                      static_cast<int>(elements_.size()));
    }
    T& operator[](int i) { return elements_.at(static_cast<size_t>(i)); }
    T& operator()(int i) { return elements_.at(static_cast<size_t>(i)); }
    const T& operator[](int i) const { return elements_.at(static_cast<size_t>(i)); }
    int Count() const { return static_cast<int>(elements_.size()); }
    auto begin() { return elements_.begin(); }
    auto end() { return elements_.end(); }

private:
    Window& window_;
    std::string name_;
    std::deque<T> elements_;
};

}  // namespace kelto
