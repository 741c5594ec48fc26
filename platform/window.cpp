/*
 * Holds a top-level window's state for the runtime and backends. The size is stored in outer
 * twips, and client pixel sizes are derived by taking off a fixed 3-pixel border on each side and
 * a 19-pixel caption when the window has a border. Size, picture and alpha setters mark the window
 * changed or notify WindowResized or WindowOpacityChanged so a backend repaints. Controls and
 * timers join in creation order, and control arrays are named factories. Scripts reach the static
 * property table first, then exposed variables.
 */
#include "platform/window.h"

#include <cmath>

#include "platform/runtime.h"

namespace kelto {
namespace {

constexpr int kBorderPx = 3;    // fixed single border, each side
constexpr int kCaptionPx = 19;  // caption bar of a fixed single window

int ToPixels(float twips) {
    // Rounds to the nearest pixel, halves away from zero: 10.5 pixels' worth of twips gives 11.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

}  // namespace

Window::Window(std::string name) : name_(std::move(name)) {}

Window::~Window() = default;

void Window::registerControl(Control* c) {
    controls_.push_back(c);
}

int Window::registerTimer(Timer* t) {
    timers_.push_back(t);
    // The index is the timer's place among this window's timers, counting from 0.
    return static_cast<int>(timers_.size()) - 1;
}

void Window::SetPicture(Picture p) {
    picture_ = std::move(p);
    touch();
}

void Window::SetWidth(float twips) {
    outerWidth_ = twips;
    touch();
    WindowResized(*this);
}

void Window::SetHeight(float twips) {
    outerHeight_ = twips;
    touch();
    WindowResized(*this);
}

int Window::FrameLeftPx() const {
    return BorderStyle == Border::None ? 0 : kBorderPx;
}
int Window::FrameTopPx() const {
    return BorderStyle == Border::None ? 0 : kBorderPx + kCaptionPx;
}

// Adds the frame back in twips: with a border, 6 pixels to the width and 22 + 3 = 25 to the
// height. ClientWidthPx and ClientHeightPx take the same amounts off.
void Window::SetClientSize(float widthTwips, float heightTwips) {
    outerWidth_ = widthTwips + 2 * FrameLeftPx() * kTwipsPerPixel;
    outerHeight_ = heightTwips + (FrameTopPx() + FrameLeftPx()) * kTwipsPerPixel;
    touch();
    WindowResized(*this);
}

int Window::ClientWidthPx() const {
    changes::NoteRead(this);
    // At least 1 pixel, so a tiny or zero width still gives a canvas.
    return std::max(1, ToPixels(outerWidth_) - 2 * FrameLeftPx());
}
int Window::ClientHeightPx() const {
    changes::NoteRead(this);
    return std::max(1, ToPixels(outerHeight_) - FrameTopPx() - FrameLeftPx());
}

void Window::SetAlpha(int alpha) {
    // Out-of-range values clamp, e.g. 300 gives 255; the backend is told even when the value is
    // unchanged.
    alpha_ = std::clamp(alpha, 0, 255);
    WindowOpacityChanged(*this);
}

// Returns the first match in creation order; the default index -1 only matches controls whose
// index() is -1.
Control* Window::FindControl(const std::string& name, int index) const {
    for (Control* c : controls_) {
        if (c->name() == name && c->index() == index) return c;
    }
    return nullptr;
}

Timer* Window::FindTimer(const std::string& name) const {
    for (Timer* t : timers_) {
        if (t->name() == name) return t;
    }
    return nullptr;
}

void Window::SetDrawingOrder(std::initializer_list<Control*> topFirst) {
    // Listed controls get z 0, 1, 2 and so on, top first; unlisted ones keep their z.
    int z = 0;
    for (Control* c : topFirst) c->setZ(z++);
}

Control* Window::AddArrayElement(const std::string& name, Control* container) {
    // The first array declared under that name adds the element.
    for (auto& [declared, add] : arrays_) {
        if (declared == name) return &add(container);
    }
    return nullptr;
}

std::vector<std::string> Window::ArrayNames() const {
    std::vector<std::string> names;
    for (const auto& array : arrays_) names.push_back(array.first);
    return names;
}

void DeclareControlArray(Window& w, const std::string& name,
                         std::function<Control&(Control* container)> add) {
    w.arrays_.emplace_back(name, std::move(add));
}

const Window::Variable* Window::FindVariable(const std::string& name) const {
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

const PropertyTable<Window>& Window::Properties() {
    // Built once. Width, Height and Alpha writes go through the setters, so they notify; Visible
    // and Picture can't be set.
    static const PropertyTable<Window> table = {
        Field<Window>("Caption", &Window::Caption),
        {"Width", [](const Window& w) { return ToValue(w.outerWidth_); },
         [](Window& w, const Value& v) { w.SetWidth(FromValue<float>(v)); }},
        {"Height", [](const Window& w) { return ToValue(w.outerHeight_); },
         [](Window& w, const Value& v) { w.SetHeight(FromValue<float>(v)); }},
        {"Alpha", [](const Window& w) { return ToValue(w.alpha_); },
         [](Window& w, const Value& v) { w.SetAlpha(FromValue<int>(v)); }},
        ReadOnly<Window>("Visible", [](const Window& w) { return w.shown_; }),
        ReadOnly<Window>(
            "Picture",
            [](const Window& w) { return w.picture_ ? w.picture_->source : std::string(); }),
    };
    return table;
}

// The window's own properties first, then the variables its code exposes.
std::optional<Value> Window::get(const std::string& prop) const {
    if (auto v = GetProperty(Properties(), *this, prop)) return v;
    if (auto* v = FindVariable(prop)) return v->get();
    return std::nullopt;
}

bool Window::set(const std::string& prop, const Value& v) {
    // A name in the property table is never looked up among variables, even if SetProperty fails;
    // a variable without a setter gives false.
    if (FindProperty(Properties(), prop)) return SetProperty(Properties(), *this, prop, v);
    auto* var = FindVariable(prop);
    if (!var || !var->set) return false;
    var->set(v);
    return true;
}

}  // namespace kelto
