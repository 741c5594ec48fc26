#pragma once
// The JPEG decoder of every build (stb_image's): the same pixels natively and in the browser.
#include <string_view>

#include "platform/picture.h"

namespace kelto {

// A baseline JPEG as opaque pixels; null when the bytes are not one (a progressive JPEG neither)
// or are damaged, or announce a side of 0 or over `maxSide`.
std::shared_ptr<Bitmap> DecodeJpeg(std::string_view bytes, int maxSide);

}  // namespace kelto
