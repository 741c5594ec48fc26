#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/changes.h"
#include "platform/controls.h"

namespace kelto {

// A top-level window. Each kind has one default instance, addressed by its name; loading creates
// it with its controls in their design state, unloading destroys it.
class Window : public Touchable {
public:
    enum class Border { FixedSingle, None };

    explicit Window(std::string name);
    ~Window() override;
    Window(const Window&) = delete;

    const std::string& name() const { return name_; }

    // Handlers.
    virtual void Load() {}
    virtual void QueryUnload() {}
    virtual void KeyDown(int /*keyCode*/) {}
    virtual void KeyUp(int /*keyCode*/) {}
    MouseHandler MouseDown, MouseUp, MouseMove;  // on the window surface
    // One line describing the game state, for the replay tool's `state`; empty for none.
    virtual std::string State() const { return {}; }

    // Properties.
    Prop<std::string> Caption{this, ""};
    Prop<Color> BackColor{this, Rgb(192, 192, 192)};
    Border BorderStyle = Border::FixedSingle;
    bool KeyPreview = false;
    bool ShowInTaskbar = true;
    Picture Icon;
    const Picture& picture() const {
        changes::NoteRead(this);
        return picture_;
    }
    void SetPicture(Picture p);

    // Outer size in twips (client area plus border and caption).
    float Width() const {
        changes::NoteRead(this);
        return outerWidth_;
    }
    float Height() const {
        changes::NoteRead(this);
        return outerHeight_;
    }
    void SetWidth(float twips);
    void SetHeight(float twips);
    void SetClientSize(float widthTwips, float heightTwips);
    int ClientWidthPx() const;
    int ClientHeightPx() const;
    int FrameLeftPx() const;  // border width; the caption adds to the top
    int FrameTopPx() const;

    // Per-window opacity, 0 to 255.
    int Alpha() const {
        changes::NoteRead(this);
        return alpha_;
    }
    void SetAlpha(int alpha);

    // Controls in the order they were created; the drawing order is by z (lower is on top).
    const std::vector<Control*>& controls() const { return controls_; }
    Control* FindControl(const std::string& name, int index = -1) const;
    Timer* FindTimer(const std::string& name) const;
    const std::vector<Timer*>& timers() const { return timers_; }
    // Restates the drawing order, top first, for controls whose creation order differs.
    void SetDrawingOrder(std::initializer_list<Control*> topFirst);
    // Adds the next element to the window's control array `name`, in `container`; null when the
    // window has no array of that name (the window's layout makes the elements it names).
    Control* AddArrayElement(const std::string& name, Control* container);
    // The names of the window's control arrays, in the order they are declared.
    std::vector<std::string> ArrayNames() const;

    // Window-level variables that scripts may read and set.
    struct Variable {
        std::function<Value()> get;
        std::function<void(const Value&)> set;
    };
    void Expose(const std::string& name, Variable v) { variables_[name] = std::move(v); }
    const Variable* FindVariable(const std::string& name) const;

    // Script access: the window's properties (Properties()), then its exposed variables.
    static const PropertyTable<Window>& Properties();
    std::optional<Value> get(const std::string& prop) const;
    bool set(const std::string& prop, const Value& v);

    void touch() override {
        dirty_ = true;
        changes::NoteChanged(this);
    }
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    // The runtime's bookkeeping, read-only to everyone else.
    bool shown() const { return shown_; }
    bool unloaded() const { return unloaded_; }
    uint64_t sequence() const { return sequence_; }  // the order windows were loaded in

private:
    friend class Runtime;  // shows, unloads and numbers windows
    friend class Control;  // a control joins its window when it is made, and marks it dirty
    friend class Timer;
    friend void DeclareControlArray(Window& w, const std::string& name,
                                    std::function<Control&(Control* container)> add);
    void registerControl(Control* c);
    int registerTimer(Timer* t);  // returns the timer's place in the window's order

    bool shown_ = false;
    bool unloaded_ = false;
    std::string name_;
    float outerWidth_ = 0;
    float outerHeight_ = 0;
    int alpha_ = 255;
    Picture picture_;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    std::map<std::string, Variable> variables_;
    std::vector<std::pair<std::string, std::function<Control&(Control* container)>>> arrays_;
    uint64_t sequence_ = 0;
    bool dirty_ = true;
};

}  // namespace kelto
