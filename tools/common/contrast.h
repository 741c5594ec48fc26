// How well the texts the game window draws over a level texture read: the contrast ratio of a
// text colour against the median colour of the picture behind it (WCAG 2's relative luminance).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelto::contrast {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};

// A rectangle in pixels, right and bottom excluded.
struct Patch {
    int left, top, right, bottom;
};

// The red "Игра сохранена" notice, drawn with a transparent back over the window's own picture
// (the texture, from the client area's top left corner).
inline constexpr Rgb8 kNoticeRed{255, 0, 0};
inline constexpr Patch kNoticeInClient{216, 4, 337, 25};
inline constexpr double kNoticeLeast = 3.0;
// The light-green level caption, over the strip under the play field (the texture again, from
// the strip's own top left corner at client pixel row 376).
inline constexpr Rgb8 kCaptionGreen{192, 255, 192};
inline constexpr int kStripTopInClient = 376;
inline constexpr Patch kCaptionInClient{0, 396, 533, 429};
inline constexpr double kCaptionLeast = 4.5;

// Where the two patches fall on the texture itself.
inline constexpr Patch kNoticeOnTexture = kNoticeInClient;
inline constexpr Patch kCaptionOnTexture{
    kCaptionInClient.left, kCaptionInClient.top - kStripTopInClient, kCaptionInClient.right,
    kCaptionInClient.bottom - kStripTopInClient};

inline double Linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(Rgb8 c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

inline double Ratio(Rgb8 a, Rgb8 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The median of each channel on its own.
inline Rgb8 Median(const std::vector<Rgb8>& colours) {
    auto channel = [&](uint8_t Rgb8::*c) {
        std::vector<uint8_t> v;
        v.reserve(colours.size());
        for (const Rgb8& p : colours) v.push_back(p.*c);
        if (v.empty()) return uint8_t(0);
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {channel(&Rgb8::r), channel(&Rgb8::g), channel(&Rgb8::b)};
}

// The median colour of `patch` of a picture: `at(x, y)` gives a pixel.
template <typename At>
Rgb8 MedianOf(const Patch& patch, At at) {
    std::vector<Rgb8> colours;
    for (int y = patch.top; y < patch.bottom; ++y) {
        for (int x = patch.left; x < patch.right; ++x) colours.push_back(at(x, y));
    }
    return Median(colours);
}

}  // namespace kelto::contrast
