/*
 * Software drawing over a buffer of 32-bit 0xAARRGGBB pixels, limited to a clip rectangle.
 * FillRect clips its rectangle once, and Put and Blend test each pixel. FrameRect, FillEllipse and
 * FrameEllipse are built from FillRect strips, and DrawLine stamps its pen through Put. Put,
 * FillRect and blended pixels store an alpha byte of 0xFF. Indexing relies on the clip lying
 * within width by height, which is what the constructor sets it to.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kelto {

Rect Rect::intersect(const Rect& o) const {
    // Rectangles that don't overlap give an empty result: {0,0,5,5} with {8,0,9,5} gives
    // {8,0,5,5}, which empty() reports.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Canvas::Canvas(int w, int h)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xFF000000u), clip{0, 0, w, h} {}

void Canvas::Put(int x, int y, Pixel p) {
    // The source alpha is replaced by 0xFF, so Put always writes an opaque pixel, unlike Blend.
    if (clip.contains(x, y)) pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | p.argb;
}

void Canvas::Blend(int x, int y, Pixel p) {
    if (!clip.contains(x, y)) return;
    const uint32_t argb = p.argb, a = p.alpha();
    // A fully transparent pixel changes nothing.
    if (a == 0) return;
    uint32_t& d = pixels[static_cast<size_t>(y) * width + x];
    // Alpha 255 takes the source as it is, since its alpha byte is already 0xFF.
    if (a == 255) {
        d = argb;
        return;
    }
    // This is a weighted average per channel, rounded to nearest. For example, source 255 over 0
    // at alpha 128 gives (32640 + 0 + 127) / 255 = 128.
    auto mix = [a](uint32_t s, uint32_t t) { return (s * a + t * (255 - a) + 127) / 255; };
    const uint32_t r = mix(argb >> 16 & 0xFF, d >> 16 & 0xFF);
    const uint32_t g = mix(argb >> 8 & 0xFF, d >> 8 & 0xFF);
    const uint32_t b = mix(argb & 0xFF, d & 0xFF);
    d = 0xFF000000u | r << 16 | g << 8 | b;
}

void Canvas::FillRect(Rect r, Pixel p) {
    // Clipping first keeps every row and column written inside the clip.
    r = r.intersect(clip);
    for (int y = r.y0; y < r.y1; ++y) {
        std::fill_n(&pixels[static_cast<size_t>(y) * width + r.x0], r.x1 - r.x0,
                    0xFF000000u | p.argb);
    }
}

void Canvas::FrameRect(Rect r, Pixel p) {
    // The frame is four one-pixel strips inside r. The corners are painted twice, which changes
    // nothing because the fill is opaque.
    FillRect({r.x0, r.y0, r.x1, r.y0 + 1}, p);
    FillRect({r.x0, r.y1 - 1, r.x1, r.y1}, p);
    FillRect({r.x0, r.y0, r.x0 + 1, r.y1}, p);
    FillRect({r.x1 - 1, r.y0, r.x1, r.y1}, p);
}

void Canvas::DrawPicture(const Bitmap& b, int x, int y) {
    Rect r = Rect{x, y, x + b.width, y + b.height}.intersect(clip);
    if (r.empty()) return;
    // An opaque bitmap is copied row by row without blending. Source offsets subtract the
    // picture's origin, so a picture at x = -3 clipped at x0 = 0 starts from its column 3.
    if (b.opaque) {
        for (int py = r.y0; py < r.y1; ++py) {
            std::copy_n(&b.pixels[static_cast<size_t>(py - y) * b.width + (r.x0 - x)], r.x1 - r.x0,
                        &pixels[static_cast<size_t>(py) * width + r.x0]);
        }
        return;
    }
    for (int py = r.y0; py < r.y1; ++py) {
        for (int px = r.x0; px < r.x1; ++px) Blend(px, py, Pixel::Argb(b.at(px - x, py - y)));
    }
}

void Canvas::DrawLine(int x1, int y1, int x2, int y2, int w, Pixel p) {
    // The pen is a disc w pixels across stamped at every point of the line. Its pixels are
    // worked out once, and a stamp wholly outside the clip is skipped: a repaint of a small
    // area does not pay for the whole line.
    const int lo = -(w / 2), hi = w <= 1 ? 0 : (w - 1) / 2;
    // This is the bounding box of every stamp. The pen covers lo..hi around each point: w = 4
    // gives lo = -2 and hi = 1, which is four pixels.
    const Rect reach{std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::max(x1, x2) + hi + 1,
                     std::max(y1, y2) + hi + 1};
    if (reach.intersect(clip).empty()) return;
    std::vector<std::pair<int, int>> disc;
    if (w <= 1) {
        disc.emplace_back(0, 0);
    } else {
        const double r = w / 2.0;
        // Even widths centre the disc on a pixel corner. With w = 4, the offsets -2..1 are tested
        // at -1.5..1.5 against r² = 4, so the four corners (4.5) drop out and 12 pixels stay. With
        // w = 3, the full 3×3 square stays, since 1 + 1 <= 2.25.
        const double shift = w % 2 ? 0 : 0.5;
        for (int dy = lo; dy <= hi; ++dy) {
            for (int dx = lo; dx <= hi; ++dx) {
                const double ex = dx + shift, ey = dy + shift;
                if (ex * ex + ey * ey <= r * r) disc.emplace_back(dx, dy);
            }
        }
    }
    auto stamp = [&](int cx, int cy) {
        if (cx + hi < clip.x0 || cx + lo >= clip.x1 || cy + hi < clip.y0 || cy + lo >= clip.y1)
            return;
        for (auto [dx, dy] : disc) Put(cx + dx, cy + dy, p);
    };
    // Integer Bresenham for every octant: dy is kept negative so that err = dx + dy, and each step
    // moves x, y or both. Both endpoints are stamped.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        stamp(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

namespace {
// Calls span(y, xFrom, xTo) for each row of the ellipse inscribed in the box.
template <class Span>
void EllipseRows(Rect box, Span span) {
    // Each row is tested at its centre, y + 0.5. Here t is that height in units of ry, and the
    // half-width follows from (x/rx)² + t² = 1. For box 0..10, row 0 gives t = -0.9, half ≈ 2.18,
    // and a span of 3..7.
    const double rx = (box.x1 - box.x0) / 2.0, ry = (box.y1 - box.y0) / 2.0;
    const double cx = box.x0 + rx, cy = box.y0 + ry;
    // A box with no width or height draws nothing.
    if (rx <= 0 || ry <= 0) return;
    for (int y = box.y0; y < box.y1; ++y) {
        const double t = (y + 0.5 - cy) / ry;
        if (std::fabs(t) > 1) continue;
        const double half = rx * std::sqrt(1 - t * t);
        span(y, static_cast<int>(std::lround(cx - half)), static_cast<int>(std::lround(cx + half)));
    }
}
}  // namespace

void Canvas::FillEllipse(Rect box, Pixel p) {
    EllipseRows(box, [&](int y, int a, int b) { FillRect({a, y, b, y + 1}, p); });
}

void Canvas::FrameEllipse(Rect box, Pixel p) {
    int prevA = -1, prevB = -1;
    bool first = true;
    EllipseRows(box, [&](int y, int a, int b) {
        // The top and bottom rows are drawn whole. Every other row draws only the runs from its
        // edges to the previous row's edges, so steep sides stay joined. For example, prevA = 3
        // and a = 1 fill pixels 1 to 3. The right edge pixel is b - 1, because b is exclusive.
        if (first || y == box.y1 - 1) {
            FillRect({a, y, b, y + 1}, p);
        } else {
            FillRect({std::min(a, prevA), y, std::max(a, prevA) + 1, y + 1}, p);
            FillRect({std::min(b, prevB) - 1, y, std::max(b, prevB), y + 1}, p);
        }
        first = false;
        prevA = a;
        prevB = b;
    });
}

}  // namespace kelto
