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
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace kelto {

std::shared_ptr<Bitmap> DecodeJpeg(std::string_view bytes, int maxSide) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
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
