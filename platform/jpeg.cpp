#include "platform/jpeg.h"

#include <climits>

// One decoder, private to this file, without the SIMD paths (whose results the scalar ones
// match anyway) so that every build runs the very same arithmetic.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// The decoder's inverse transform wraps its 32-bit sums on coefficients no real picture has; the
// result is clamped to a byte either way, so a damaged file gives wrong pixels, never a fault.
// The sanitizers are told so rather than stopping there.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("signed-integer-overflow"))), \
                             apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace kelto {
namespace {

// The decoder trusts a file's Huffman tables: a table of more than 256 codes writes past its
// arrays, and a scan that uses a table never defined reads past them; its progressive path is
// the least proven. The game's pictures are baseline JPEGs, so only those go to the decoder, and
// only when their tables fit and every scan's tables are defined before it.
constexpr size_t kMaxHuffmanCodes = 256;

class JpegReader {
public:
    explicit JpegReader(std::string_view bytes) : bytes_(bytes) {}

    bool SafeToDecode() {
        if (Byte(0) != 0xFF || Byte(1) != 0xD8) return false;
        size_t at = 2;
        bool sequential = false, scanned = false;
        while (at < bytes_.size()) {
            if (Byte(at) != 0xFF) return false;
            while (Byte(at) == 0xFF && at < bytes_.size()) ++at;
            const size_t marker = Byte(at++);
            if (marker == 0xD9) break;  // the end of the picture
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
            const size_t length = Byte(at) << 8 | Byte(at + 1);
            if (length < 2 || at + length > bytes_.size()) return false;
            const std::string_view segment = bytes_.substr(at + 2, length - 2);
            at += length;
            if (marker == 0xC0 || marker == 0xC1)
                sequential = true;
            else if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC)
                return false;  // progressive, lossless or arithmetic-coded
            if (marker == 0xC4 && !DefineTables(segment)) return false;
            if (marker == 0xDA) {
                if (!sequential || !TablesDefinedFor(segment)) return false;
                scanned = true;
                at = AfterEntropyCodedData(at);
            }
        }
        return sequential && scanned;
    }

private:
    size_t Byte(size_t i) const {
        return i < bytes_.size() ? static_cast<unsigned char>(bytes_[i]) : 0;
    }

    // Tables as the decoder reads them: class and number, 16 counts, the codes.
    bool DefineTables(std::string_view segment) {
        size_t at = 0;
        while (at < segment.size()) {
            if (at + 17 > segment.size()) return false;
            const size_t kind = static_cast<unsigned char>(segment[at]) >> 4;
            const size_t number = static_cast<unsigned char>(segment[at]) & 15;
            if (kind > 1 || number > 3) return false;
            size_t codes = 0;
            for (size_t i = 1; i <= 16; ++i) codes += static_cast<unsigned char>(segment[at + i]);
            if (codes > kMaxHuffmanCodes || at + 17 + codes > segment.size()) return false;
            defined_[kind][number] = true;
            at += 17 + codes;
        }
        return true;
    }

    // A scan names, for each of its components, its DC and AC tables.
    bool TablesDefinedFor(std::string_view scan) const {
        if (scan.empty()) return false;
        const size_t components = static_cast<unsigned char>(scan[0]);
        if (components < 1 || components > 4 || scan.size() < 1 + 2 * components) return false;
        for (size_t c = 0; c < components; ++c) {
            const size_t tables = static_cast<unsigned char>(scan[2 + 2 * c]);
            const size_t dc = tables >> 4, ac = tables & 15;
            if (dc > 3 || ac > 3 || !defined_[0][dc] || !defined_[1][ac]) return false;
        }
        return true;
    }

    // The next marker after a scan's data: a 0xFF that is neither a stuffed byte nor a restart.
    size_t AfterEntropyCodedData(size_t at) const {
        for (; at + 1 < bytes_.size(); ++at) {
            const size_t next = Byte(at + 1);
            if (Byte(at) == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7)) return at;
        }
        return bytes_.size();
    }

    std::string_view bytes_;
    bool defined_[2][4] = {};
};

}  // namespace

std::shared_ptr<Bitmap> DecodeJpeg(std::string_view bytes, int maxSide) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    if (!JpegReader(bytes).SafeToDecode()) return nullptr;
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) return nullptr;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return nullptr;
    stbi_uc* rgb = stbi_load_from_memory(data, size, &w, &h, &channels, 3);
    if (!rgb) return nullptr;
    auto bmp = std::make_shared<Bitmap>();
    bmp->width = w;
    bmp->height = h;
    bmp->pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < bmp->pixels.size(); ++i) {
        const stbi_uc* p = rgb + i * 3;
        bmp->pixels[i] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgb);
    bmp->opaque = true;
    return bmp;
}

}  // namespace kelto
