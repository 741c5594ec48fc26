/*
 * Provides colour arithmetic, an RGBA canvas, image writers and simple sound tools. ToByte is the
 * single rounding step from [0, 1] components to stored bytes, and every writer uses it. PNG and
 * BMP go through ToSurface into an SDL surface saved by SDL_image or SDL. JPEG packs RGB bytes for
 * stb_image_write to encode in memory before one fwrite. WAV files are assembled byte by byte with
 * little-endian helpers. Failures throw std::runtime_error naming the path.
 */
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "gen_math.h"

namespace gen {

Rgba Mix(const Rgba& x, const Rgba& y, double t) {
    return {Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}

Rgba Scale(const Rgba& c, double k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba Over(const Rgba& top, const Rgba& bottom) {
    // Result alpha is top's alpha plus what shows through it; e.g. top (1,0,0,0.5) over opaque
    // blue gives a = 0.5 + 1 * 0.5 = 1, kb = 0.5, colour (0.5, 0, 0.5).
    double a = top.a + bottom.a * (1.0 - top.a);
    // Both layers fully transparent: returns clear black so the divisions below never see zero.
    if (a <= 0) return {0, 0, 0, 0};
    double kb = bottom.a * (1.0 - top.a);
    return {(top.r * top.a + bottom.r * kb) / a, (top.g * top.a + bottom.g * kb) / a,
            (top.b * top.a + bottom.b * kb) / a, a};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

void Canvas::Blend(int x, int y, const Rgba& c) {
    // Out-of-range points are dropped, so shapes may be drawn partly off the canvas.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    At(x, y) = Over(c, At(x, y));
}

Canvas Canvas::Mirrored() const {
    Canvas m(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // Column x takes source column width-1-x; with width 4, x = 0 reads column 3.
        for (int x = 0; x < width_; ++x) m.At(x, y) = At(width_ - 1 - x, y);
    }
    return m;
}

uint8_t ToByte(double v) {
    // Clamps, then rounds half up: 0.5 gives 127.5 + 0.5, stored as 128.
    return uint8_t(int(Clamp01(v) * 255.0 + 0.5));
}

namespace {

// Builds an SDL surface of the canvas; with_alpha selects RGBA32 or RGB24.
SDL_Surface* ToSurface(const Canvas& c, bool with_alpha) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, c.Width(), c.Height(), with_alpha ? 32 : 24,
                                       with_alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < c.Height(); ++y) {
        // Rows are addressed through pitch, which may exceed width times bytes per pixel.
        Uint8* row = static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba& p = c.At(x, y);
            if (with_alpha) {
                Uint8 a = ToByte(p.a);
                // Fully transparent pixels carry no colour, so the file does not depend on it.
                Uint8* q = row + x * 4;
                q[0] = a ? ToByte(p.r) : 0;
                q[1] = a ? ToByte(p.g) : 0;
                q[2] = a ? ToByte(p.b) : 0;
                q[3] = a;
            } else {
                Uint8* q = row + x * 3;
                q[0] = ToByte(p.r);
                q[1] = ToByte(p.g);
                q[2] = ToByte(p.b);
            }
        }
    }
    return s;
}

bool HasTransparency(const Canvas& c) {
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // Tests the rounded byte, so alpha 0.999 rounds to 255 and counts as opaque.
            if (ToByte(c.At(x, y).a) != 255) return true;
        }
    }
    return false;
}

}  // namespace

void Canvas::SavePng(const std::string& path) const {
    // The alpha channel is written only when some pixel needs it. The surface is freed before any
    // throw.
    SDL_Surface* s = ToSurface(*this, HasTransparency(*this));
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

void Canvas::SaveBmp(const std::string& path) const {
    SDL_Surface* s = ToSurface(*this, false);
    int rc = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
}

void Canvas::SaveJpeg(const std::string& path, int quality) const {
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels_.size() * 3);
    for (const Rgba& p : pixels_) {
        rgb.push_back(ToByte(p.r));
        rgb.push_back(ToByte(p.g));
        rgb.push_back(ToByte(p.b));
    }
    std::vector<unsigned char> bytes;
    // A lambda without captures converts to the plain function pointer stb expects. Each encoded
    // chunk is appended to the buffer passed as `out`.
    auto append = [](void* out, void* data, int size) {
        auto* b = static_cast<std::vector<unsigned char>*>(out);
        b->insert(b->end(), static_cast<unsigned char*>(data),
                  static_cast<unsigned char*>(data) + size);
    };
    // Encoding finishes before the file is opened, so a failed encode creates no file.
    if (!stbi_write_jpg_to_func(append, &bytes, width_, height_, 3, rgb.data(), quality))
        throw std::runtime_error("cannot encode " + path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

void Fade(Sound& s, double in_ms, double out_ms) {
    // Milliseconds become samples: 10 ms at 22050 Hz gives 220. The gain rises from 0 at i = 0
    // toward 1. A zero count skips its loop, so nothing divides by zero.
    size_t n_in = size_t(in_ms * kSampleRate / 1000.0);
    size_t n_out = size_t(out_ms * kSampleRate / 1000.0);
    for (size_t i = 0; i < n_in && i < s.size(); ++i) {
        s[i] *= 0.5 - 0.5 * Cos(kPi * double(i) / double(n_in));
    }
    // Mirrors the fade-in from the last sample backwards. On a short sound both ramps can multiply
    // the same samples.
    for (size_t i = 0; i < n_out && i < s.size(); ++i) {
        s[s.size() - 1 - i] *= 0.5 - 0.5 * Cos(kPi * double(i) / double(n_out));
    }
}

void Normalize(Sound& s, double peak) {
    double m = 0;
    // m ends as the largest absolute sample. A silent sound keeps m at 0 and is left unchanged.
    for (double v : s) m = v > m ? v : (-v > m ? -v : m);
    if (m <= 0) return;
    for (double& v : s) v *= peak / m;
}

namespace {

// Low byte first, as RIFF files store integers.
void Put16(std::vector<Uint8>& b, unsigned v) {
    b.push_back(Uint8(v & 0xFF));
    b.push_back(Uint8((v >> 8) & 0xFF));
}
void Put32(std::vector<Uint8>& b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(std::vector<Uint8>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

}  // namespace

void SaveWav(const Sound& s, const std::string& path) {
    unsigned data_bytes = unsigned(s.size() * 2);
    std::vector<Uint8> b;
    PutTag(b, "RIFF");
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header, which is 36 plus the samples.
    Put32(b, 36 + data_bytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kSampleRate);
    Put32(b, kSampleRate * 2);  // bytes per second
    Put16(b, 2);                // block align
    Put16(b, 16);               // bits per sample
    PutTag(b, "data");
    Put32(b, data_bytes);
    for (double v : s) {
        // Rounds half up after scaling; -1 gives -32767. Masking the unsigned cast keeps the
        // two's-complement low 16 bits.
        double x = Clamp(v, -1.0, 1.0) * 32767.0;
        int q = int(std::floor(x + 0.5));
        Put16(b, unsigned(q) & 0xFFFF);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    size_t written = std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    if (written != b.size()) throw std::runtime_error("cannot write " + path);
}

}  // namespace gen
