// The X11 calls on a system without X11 (Windows): SDL does everything there, so each call does
// nothing, and waiting and drawing are left to SDL.
#include "platform/live/x11.h"

namespace kelto::x11 {

void SetLegacyName(SDL_Window*, const std::string&) {}

void MarkAsDialog(SDL_Window*, DialogHints) {}

void InstallErrorHandlers(SDL_Window*) {}

void CollectErrors() {}

bool DestroyedFromOutside(const void*, SDL_Window*) {
    return false;
}

std::optional<bool> WaitForInput(SDL_Window*, int, std::optional<int>) {
    return std::nullopt;
}

struct ImageSender::Target {};

ImageSender::ImageSender(SDL_Window*) {}

ImageSender::~ImageSender() = default;

void ImageSender::Clear(int, int) {}

void ImageSender::SendConverted(const Canvas&, const Rect&, int, int, int) {}

void ImageSender::Send(const Canvas&, const std::vector<Rect>&, int, int, int) {}

}  // namespace kelto::x11
