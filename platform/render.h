#pragma once
// The one renderer: draws a window's client area into pixels, live and headless alike.
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/window.h"

namespace kelto {

// The whole client area drawn afresh: the reference every other way of drawing must equal.
Canvas RenderWindow(const Window& w);
// The same into a canvas kept from an earlier frame (resized when the window changed size).
void RenderWindow(const Window& w, Canvas& into);

// The control that receives the mouse at a client pixel (topmost visible control that takes
// mouse events), or null for the window surface.
Control* ControlAt(const Window& w, int x, int y);

// Keeps one window's picture between frames and draws again only what changed. A repaint
// compares what every control shows (where it is, whether it shows, its picture, colours, text,
// font, drawn pixels, line ends, drawing order) with the record of the last repaint; the old and
// new areas of each control that differs are the damage, drawn again in the drawing order and
// clipped to it. A change of the window's size, back colour or picture damages everything.
class Repainter {
public:
    // Brings the picture up to date and returns the rectangles drawn again, none overlapping
    // (empty when nothing visible changed). Only a window marked dirty is compared at all.
    const std::vector<Rect>& Repaint(Window& w);
    const Canvas& canvas() const { return canvas_; }

    // What a control showed at a repaint, but for its drawing layer.
    struct Under {
        const Control* control = nullptr;
        bool shown = false;
        Rect area;  // the pixels it may touch, within its containers and the window
        int z = 0;
        int geometry[4] = {};  // its rectangle, or a line's two ends, in client pixels
        uint32_t colors[3] = {};
        int style = 0;    // transparency, alignment, word wrap, shape, line width
        Picture picture;  // held, so that no other picture can take its address meanwhile
        std::string text;
        Font font;
        bool operator==(const Under&) const = default;
    };
    // What a control showed at a repaint: equal records draw equal pixels.
    struct Look : Under {
        std::vector<uint32_t> drawn;  // the drawing layer: x, y and colour of each pixel
        bool operator==(const Look&) const = default;
        bool SameUnderTheDrawing(const Look& o) const {
            return static_cast<const Under&>(*this) == static_cast<const Under&>(o);
        }
    };
    struct WindowLook {
        int width = 0, height = 0;
        uint32_t backColor = 0;
        Picture picture;
        bool operator==(const WindowLook&) const = default;
    };

private:
    void Damage(Rect r);
    void Compare(const Window& w);
    void Check(const Window& w) const;

    Canvas canvas_{0, 0};
    bool painted_ = false;
    WindowLook window_;
    std::vector<Look> looks_;
    std::vector<Look> next_;
    std::vector<Rect> damage_;
};

// The debug check: when on, every repaint also draws the whole window afresh and ends the program
// with a message naming the window and the first differing pixel if the two pictures differ. On
// when the environment variable KELTO_CHECK_REPAINT is set to anything but 0, or when switched on.
bool RepaintCheckOn();
void SetRepaintCheck(bool on);

}  // namespace kelto
