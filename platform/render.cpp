/*
 * Turns a window's controls into pixels on a Canvas, finds the control under a point, and repaints
 * only what changed. Px and Bounds turn twips into client pixels; PaintChildren walks each
 * container's children in PaintOrder, recursing into picture boxes and frames with their corner as
 * origin and a narrower clip. ControlAt walks the same order backwards. Repainter keeps one Look
 * per non-timer control from its last paint: Compare diffs them against the window now, Damage
 * merges what changed into disjoint rectangles, and Repaint redraws the window clipped to each.
 * RepaintCheckOn can make every repaint be compared with a full render.
 */
#include "platform/render.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"

namespace kelto {
namespace {

// Twips to the nearest pixel, halves away from zero (as lround, without its library call: the
// float quotient plus one half is exact in double).
int Px(float twips) {
    // Dividing first and rounding the magnitude keeps negative positions symmetric: a quotient of
    // 2.5 gives 3 and -2.5 gives -3, where adding 0.5 and truncating would give -2.
    const double v = twips / kTwipsPerPixel;
    return v >= 0 ? static_cast<int>(v + 0.5) : -static_cast<int>(-v + 0.5);
}

// The rectangle of a control in client pixels, given its container's origin.
Rect Bounds(const Control& c, int ox, int oy) {
    // Right and bottom edges come from rounding Left + Width, not Left and Width apart, so a
    // control whose edge is another's Left meets it with no gap or overlap.
    return {ox + Px(c.Left), oy + Px(c.Top), ox + Px(c.Left + c.Width), oy + Px(c.Top + c.Height)};
}

// The ends of a line in client pixels, given its container's origin.
std::array<int, 4> LineEnds(const Line& ln, int ox, int oy) {
    return {ox + Px(ln.X1), oy + Px(ln.Y1), ox + Px(ln.X2), oy + Px(ln.Y2)};
}

// Every pixel a control may touch when drawn, before its containers clip it: its rectangle,
// or for a line the box around its ends widened by the pen.
Rect Centered(Rect r, bool square);

Rect Extent(const Control& c, int ox, int oy) {
    if (c.kind() == Control::Kind::Shape) {
        // A shape's outline may fall one pixel beside its box, even a box turned inside out.
        auto& s = static_cast<const Shape&>(c);
        // Circles and squares are measured on the centred square they are drawn in, so a wide
        // circle's extent is narrower than its box.
        const Rect b = Centered(Bounds(c, ox, oy), s.ShapeForm != Shape::Form::Rectangle);
        return {std::min(b.x0, b.x1) - 1, std::min(b.y0, b.y1) - 1, std::max(b.x0, b.x1) + 1,
                std::max(b.y0, b.y1) + 1};
    }
    if (c.kind() != Control::Kind::Line) return Bounds(c, ox, oy);
    auto& ln = static_cast<const Line&>(c);
    const auto [x1, y1, x2, y2] = LineEnds(ln, ox, oy);
    const int w = ln.BorderWidth;
    // The box is widened by the pen: width 3 gives lo -1 and hi 1, width 4 gives lo -2 and hi 1,
    // widths 0 and 1 add nothing. The +1 takes in the pixel at the far end.
    const int lo = w <= 1 ? 0 : -(w / 2), hi = w <= 1 ? 0 : (w - 1) / 2;
    return {std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::max(x1, x2) + hi + 1,
            std::max(y1, y2) + hi + 1};
}

// Children of a container (null: the window), bottom of the drawing order first: the light
// controls, then the boxes over them.
std::vector<Control*> PaintOrder(const Window& w, const Control* container) {
    std::vector<Control*> kids;
    for (Control* c : w.controls()) {
        if (c->container() == container && c->kind() != Control::Kind::Timer) kids.push_back(c);
    }
    // Controls that are not boxes come before every box; within each group a higher z comes
    // earlier, so it is drawn further back. The stable sort keeps equal z in w.controls() order.
    std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) {
        if (a->isBox() != b->isBox()) return !a->isBox();
        return a->z() > b->z();
    });
    return kids;
}

void PaintChildren(Canvas& cv, const Window& w, const Control* container, int ox, int oy);

// The back colour, then the picture from the top left corner; the colour shows only where the
// picture does not cover the rectangle.
void PaintBackground(Canvas& cv, Rect r, Color backColor, const Bitmap* picture) {
    // A 100 by 80 rectangle under an opaque 120 by 90 picture skips the fill, since the picture
    // overwrites every pixel; any transparent pixel, or a picture short on either side, needs the
    // fill.
    const bool covered = picture && picture->opaque && r.x1 - r.x0 <= picture->width &&
                         r.y1 - r.y0 <= picture->height;
    if (!covered) cv.FillRect(r, ToPixel(backColor));
    if (picture) cv.DrawPicture(*picture, r.x0, r.y0);
}

Rect Centered(Rect r, bool square) {
    if (!square) return r;
    // The largest square, centred, with an odd leftover pixel going right or down: {0, 0, 101, 60}
    // gives side 60, x 20, and {20, 0, 80, 60}.
    const int side = std::min(r.x1 - r.x0, r.y1 - r.y0);
    const int x = r.x0 + (r.x1 - r.x0 - side) / 2, y = r.y0 + (r.y1 - r.y0 - side) / 2;
    return {x, y, x + side, y + side};
}

void PaintControl(Canvas& cv, const Window& w, const Control& c, int ox, int oy) {
    const Rect r = Bounds(c, ox, oy);
    switch (c.kind()) {
        case Control::Kind::Label: {
            auto& l = static_cast<const Label&>(c);
            // A transparent label draws only its caption over what lies beneath; DrawText fits the
            // caption to the control's width and height.
            if (!l.Transparent) cv.FillRect(r, ToPixel(l.BackColor));
            DrawText(cv, l.TextFont, l.Caption, l.ForeColor, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0,
                     l.Alignment == Label::Align::Center ? TextAlign::Center : TextAlign::Left,
                     l.WordWrap);
            break;
        }
        case Control::Kind::Image: {
            auto& im = static_cast<const Image&>(c);
            if (!im.picture()) break;
            // The picture is drawn at its own size; clipping to the control keeps a larger picture
            // inside it, and the old clip comes back for the siblings.
            const Rect saved = cv.clip;
            cv.clip = cv.clip.intersect(r);
            cv.DrawPicture(*im.picture(), r.x0, r.y0);
            cv.clip = saved;
            break;
        }
        case Control::Kind::Line: {
            auto& ln = static_cast<const Line&>(c);
            const auto [x1, y1, x2, y2] = LineEnds(ln, ox, oy);
            cv.DrawLine(x1, y1, x2, y2, ln.BorderWidth, ToPixel(ln.BorderColor));
            break;
        }
        case Control::Kind::Shape: {
            auto& s = static_cast<const Shape&>(c);
            const Pixel fill = ToPixel(s.FillColor);
            const Pixel border = ToPixel(s.BorderColor);
            if (s.ShapeForm == Shape::Form::Circle) {
                const Rect box = Centered(r, true);
                cv.FillEllipse(box, fill);
                cv.FrameEllipse(box, border);
            } else {
                const Rect box = Centered(r, s.ShapeForm == Shape::Form::Square);
                cv.FillRect(box, fill);
                cv.FrameRect(box, border);
            }
            break;
        }
        case Control::Kind::TextBox: {
            auto& t = static_cast<const TextBox&>(c);
            const Rect saved = cv.clip;
            cv.clip = cv.clip.intersect(r);
            // A white field with a two-pixel sunken edge, then the text inset past that edge (3
            // left, 2 top) in the window text colour; no back colour or alignment of the box
            // applies.
            cv.FillRect(r, Pixel::Opaque(0xFFFFFF));
            cv.FrameRect(r, Pixel::Opaque(0x808080));
            cv.FrameRect({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, Pixel::Opaque(0x404040));
            DrawText(cv, t.TextFont, t.Text, kWindowText, r.x0 + 3, r.y0 + 2, r.x1 - r.x0 - 5,
                     r.y1 - r.y0 - 3, TextAlign::Left, false);
            cv.clip = saved;
            break;
        }
        case Control::Kind::PictureBox:
        case Control::Kind::Frame: {
            const Rect saved = cv.clip;
            cv.clip = cv.clip.intersect(r);
            // A box wholly outside its containers' clip draws neither itself nor any child, which
            // also ends the recursion there.
            if (!cv.clip.empty()) {
                if (c.kind() == Control::Kind::Frame) {
                    cv.FillRect(r, ToPixel(static_cast<const Frame&>(c).BackColor));
                } else {
                    auto& pb = static_cast<const PictureBox&>(c);
                    PaintBackground(cv, r, pb.BackColor, pb.picture().get());
                    // Pixels drawn into the box lie over its background and picture, offset from
                    // its top left corner, and under its children.
                    for (const DrawnPixel& p : pb.drawing()) {
                        cv.Put(r.x0 + p.x, r.y0 + p.y, ToPixel(p.color));
                    }
                }
                // Children are placed from this box's own corner and clipped to it as well as to
                // every container above it.
                PaintChildren(cv, w, &c, r.x0, r.y0);
            }
            cv.clip = saved;
            break;
        }
        case Control::Kind::Timer:
            break;
    }
}

void PaintChildren(Canvas& cv, const Window& w, const Control* container, int ox, int oy) {
    // A hidden container hides its children too, since children are drawn only from their
    // container's PaintControl.
    for (Control* c : PaintOrder(w, container)) {
        // Controls wholly outside the clip draw nothing there.
        if (c->Visible && !Extent(*c, ox, oy).intersect(cv.clip).empty())
            PaintControl(cv, w, *c, ox, oy);
    }
}

// Lines, shapes and timers never take a click, so a click on them reaches whatever lies beneath.
bool TakesMouse(const Control& c) {
    switch (c.kind()) {
        case Control::Kind::Line:
        case Control::Kind::Shape:
        case Control::Kind::Timer:
            return false;
        default:
            return true;
    }
}

Control* HitIn(const Window& w, const Control* container, int ox, int oy, int x, int y) {
    auto kids = PaintOrder(w, container);
    // Backwards through the paint order, so the control drawn last, the topmost, is found first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Control* c = *it;
        if (!c->Visible || !TakesMouse(*c)) continue;
        const Rect r = Bounds(*c, ox, oy);
        if (!r.contains(x, y)) continue;
        // A click inside a container goes to the child under it if there is one, else to the
        // container; children are searched only within the container's own rectangle.
        if (c->isContainer()) {
            if (Control* inner = HitIn(w, c, r.x0, r.y0, x, y)) return inner;
        }
        return c;
    }
    return nullptr;
}

}  // namespace

Canvas RenderWindow(const Window& w) {
    Canvas cv(w.ClientWidthPx(), w.ClientHeightPx());
    RenderWindow(w, cv);
    return cv;
}

void RenderWindow(const Window& w, Canvas& cv) {
    // The canvas is replaced only when the client size changed; otherwise it is reused and painted
    // over entirely.
    if (cv.width != w.ClientWidthPx() || cv.height != w.ClientHeightPx())
        cv = Canvas(w.ClientWidthPx(), w.ClientHeightPx());
    // Drawing starts clipped to the whole canvas; each container narrows this for its children.
    cv.clip = {0, 0, cv.width, cv.height};
    PaintBackground(cv, cv.clip, w.BackColor, w.picture().get());
    PaintChildren(cv, w, nullptr, 0, 0);
}

Control* ControlAt(const Window& w, int x, int y) {
    return HitIn(w, nullptr, 0, 0, x, y);
}

}  // namespace kelto

namespace kelto {
namespace {

// Unset until RepaintCheckOn first reads the environment or SetRepaintCheck decides it.
std::optional<bool>& RepaintCheckSetting() {
    static std::optional<bool> on;
    return on;
}

// Where a control's container puts its children, what clips them, and whether they show.
struct Place {
    int ox = 0, oy = 0;
    Rect clip;
    bool shown = true;
};

// Walks up to the window: the origin is the container's top left corner in client pixels, the clip
// the overlap of every container rectangle on the way, and shown false if any of them is hidden.
// This matches the origin and clip PaintChildren passes down.
Place PlaceOf(const Control* container, Rect window) {
    if (!container) return {0, 0, window, true};
    const Place outer = PlaceOf(container->container(), window);
    const Rect r = Bounds(*container, outer.ox, outer.oy);
    return {r.x0, r.y0, outer.clip.intersect(r), outer.shown && container->Visible};
}

// Three numbers per pixel, x, y and colour, so that two drawings compare with plain vector
// equality.
std::vector<uint32_t> Drawing(const std::vector<DrawnPixel>& drawing) {
    std::vector<uint32_t> flat;
    flat.reserve(drawing.size() * 3);
    for (const DrawnPixel& p : drawing) {
        flat.push_back(static_cast<uint32_t>(p.x));
        flat.push_back(static_cast<uint32_t>(p.y));
        flat.push_back(p.color.bgr);
    }
    return flat;
}

// The pixels two drawings of a box at (ox, oy) cover between them.
Rect DrawingExtent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int ox, int oy) {
    // Each pixel of either drawing widens the box, x + 1 and y + 1 taking in the pixel itself: (2,
    // 3) in one and (5, 1) in the other give {ox + 2, oy + 1, ox + 6, oy + 4}.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const auto* flat : {&a, &b}) {
        for (size_t i = 0; i + 2 < flat->size(); i += 3) {
            const int x = static_cast<int>((*flat)[i]), y = static_cast<int>((*flat)[i + 1]);
            x0 = std::min(x0, x), y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    }
    // With no pixel in either drawing the start values are still crossed, and the empty rectangle
    // damages nothing.
    if (x0 > x1) return {};
    return {ox + x0, oy + y0, ox + x1, oy + y1};
}

// Everything that decides a control's pixels, in client pixels, so that equal Looks paint alike;
// area is the part of its Extent its containers let show.
Repainter::Look LookOf(const Control& c, Rect window) {
    Repainter::Look look;
    const Place at = PlaceOf(c.container(), window);
    look.control = &c;
    look.shown = at.shown && c.Visible;
    if (!look.shown) return look;  // nothing else of a hidden control shows
    look.area = Extent(c, at.ox, at.oy).intersect(at.clip);
    look.z = c.z();
    const Rect r = Bounds(c, at.ox, at.oy);
    look.geometry[0] = r.x0, look.geometry[1] = r.y0, look.geometry[2] = r.x1,
    look.geometry[3] = r.y1;
    switch (c.kind()) {
        case Control::Kind::Label: {
            auto& l = static_cast<const Label&>(c);
            look.colors[0] = l.ForeColor.get().bgr;
            look.colors[1] = l.BackColor.get().bgr;
            // Label flags packed into one number: 1 transparent, 2 word wrap, 4 centred.
            look.style = (l.Transparent ? 1 : 0) | (l.WordWrap ? 2 : 0) |
                         (l.Alignment == Label::Align::Center ? 4 : 0);
            look.text = l.Caption;
            look.font = l.TextFont;
            break;
        }
        case Control::Kind::Image:
            look.picture = static_cast<const Image&>(c).picture();
            break;
        case Control::Kind::Line: {
            auto& ln = static_cast<const Line&>(c);
            const auto ends = LineEnds(ln, at.ox, at.oy);
            // A line's geometry is its two ends rather than its box.
            std::copy(ends.begin(), ends.end(), look.geometry);
            look.colors[0] = ln.BorderColor.get().bgr;
            look.style = ln.BorderWidth;
            break;
        }
        case Control::Kind::Shape: {
            auto& s = static_cast<const Shape&>(c);
            look.colors[0] = s.FillColor.get().bgr;
            look.colors[1] = s.BorderColor.get().bgr;
            look.style = static_cast<int>(s.ShapeForm.get());
            break;
        }
        case Control::Kind::TextBox: {
            auto& t = static_cast<const TextBox&>(c);
            look.text = t.Text;
            look.font = t.TextFont;
            break;
        }
        case Control::Kind::PictureBox: {
            auto& pb = static_cast<const PictureBox&>(c);
            look.colors[0] = pb.BackColor.get().bgr;
            look.picture = pb.picture();
            look.drawn = Drawing(pb.drawing());
            break;
        }
        case Control::Kind::Frame:
            look.colors[0] = static_cast<const Frame&>(c).BackColor.get().bgr;
            break;
        case Control::Kind::Timer:
            break;
    }
    return look;
}

}  // namespace

bool RepaintCheckOn() {
    auto& on = RepaintCheckSetting();
    // A set, non-empty KELTO_CHECK_REPAINT other than 0 turns the check on; the answer is kept, so
    // the environment is read once.
    if (!on) {
        const char* env = std::getenv("KELTO_CHECK_REPAINT");
        on = env && *env && std::string(env) != "0";
    }
    return *on;
}

void SetRepaintCheck(bool on) {
    RepaintCheckSetting() = on;
}

void Repainter::Damage(Rect r) {
    // Only pixels on the canvas count; a rectangle wholly off it adds nothing.
    r = r.intersect({0, 0, canvas_.width, canvas_.height});
    if (r.empty()) return;
    // Overlapping rectangles become one, so that no pixel is drawn twice.
    for (size_t i = 0; i < damage_.size();) {
        if (damage_[i].intersect(r).empty()) {
            ++i;
            continue;
        }
        const Rect d = damage_[i];
        r = {std::min(r.x0, d.x0), std::min(r.y0, d.y0), std::max(r.x1, d.x1),
             std::max(r.y1, d.y1)};
        damage_.erase(damage_.begin() + static_cast<long>(i));
        // Restart after each merge, since the grown rectangle may now overlap ones already passed;
        // this keeps the list pairwise disjoint. {0, 0, 10, 10} and a new {5, 5, 20, 20} leave
        // just {0, 0, 20, 20}.
        i = 0;
    }
    damage_.push_back(r);
}

// Looks are taken in w.controls() order, skipping timers as painting does, and paired with the
// last paint's by position.
void Repainter::Compare(const Window& w) {
    const WindowLook now{w.ClientWidthPx(), w.ClientHeightPx(), w.BackColor.get().bgr, w.picture()};
    const Rect whole{0, 0, now.width, now.height};
    next_.clear();
    for (const Control* c : w.controls()) {
        if (c->kind() != Control::Kind::Timer) next_.push_back(LookOf(*c, whole));
    }
    // The first paint, a different window look (size, back colour or picture), or a control added
    // or removed repaints everything; the canvas is reallocated only when its size changed.
    if (!painted_ || !(now == window_) || next_.size() != looks_.size()) {
        if (canvas_.width != now.width || canvas_.height != now.height)
            canvas_ = Canvas(now.width, now.height);
        Damage(whole);
    } else {
        for (size_t i = 0; i < next_.size(); ++i) {
            const Look& was = looks_[i];
            const Look& is = next_[i];
            if (was == is) continue;
            // A different control at the same position means the order changed, so the pairing
            // says nothing and everything is repainted.
            if (was.control != is.control) {
                Damage(whole);
                break;
            }
            if (is.shown && was.SameUnderTheDrawing(is)) {
                // Only the drawing changed (the lightning): the pixels it covered and covers.
                Damage(DrawingExtent(was.drawn, is.drawn, is.geometry[0], is.geometry[1])
                           .intersect(is.area));
                continue;
            }
            // Otherwise both where the control was and where it is now, which covers a move, a
            // hide, a show and a change in place.
            if (was.shown) Damage(was.area);
            if (is.shown) Damage(is.area);
        }
    }
    window_ = now;
    std::swap(looks_, next_);
    next_.clear();  // lets go of the pictures no longer shown
    painted_ = true;
}

const std::vector<Rect>& Repainter::Repaint(Window& w) {
    // Cleared first so the rectangles returned name only what this call repainted; a window that
    // is not dirty returns none.
    damage_.clear();
    if (w.dirty() || !painted_) {
        Compare(w);
        const Rect whole{0, 0, canvas_.width, canvas_.height};
        // Each damaged rectangle repaints the whole window with the clip set to it, so only its
        // pixels change; the rectangles being disjoint, no pixel is painted twice.
        for (const Rect& r : damage_) {
            canvas_.clip = r;
            PaintBackground(canvas_, whole, w.BackColor, w.picture().get());
            PaintChildren(canvas_, w, nullptr, 0, 0);
        }
        // The clip goes back to the whole canvas for any later drawing on it.
        canvas_.clip = whole;
        w.clearDirty();
    }
    if (RepaintCheckOn()) Check(w);
    return damage_;
}

// Renders the window from scratch and aborts on the first difference in size or pixel, printing
// the colours' low 24 bits.
void Repainter::Check(const Window& w) const {
    const Canvas whole = RenderWindow(w);
    if (whole.width != canvas_.width || whole.height != canvas_.height) {
        std::fprintf(stderr, "repaint check: window %s is %dx%d, its repaint %dx%d\n",
                     w.name().c_str(), whole.width, whole.height, canvas_.width, canvas_.height);
        std::abort();
    }
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            const size_t i = static_cast<size_t>(y) * whole.width + x;
            if (whole.pixels[i] == canvas_.pixels[i]) continue;
            std::fprintf(stderr,
                         "repaint check: window %s differs from a whole repaint at pixel (%d, %d): "
                         "%06X drawn, %06X expected\n",
                         w.name().c_str(), x, y, canvas_.pixels[i] & 0xFFFFFFu,
                         whole.pixels[i] & 0xFFFFFFu);
            std::abort();
        }
    }
}

}  // namespace kelto
