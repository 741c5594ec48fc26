#pragma once
// What the live backend asks of the X Window System directly, where SDL has no call for it:
// legacy window names, dialog hints for message boxes, error handlers, waiting on the
// connection, and putting pixels on a window without a round trip. Every function does nothing
// (or reports false) when the window is not on X11.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

struct SDL_Window;

namespace kelto::x11 {

// Sets the window's legacy name (WM_NAME) as a properly encoded text property, so window
// managers that read only it show the caption as written.
void SetLegacyName(SDL_Window* window, const std::string& utf8);

struct DialogHints {
    bool closeBox;  // whether the window manager may offer a close box
};
// Marks a hidden window as a modal dialog: the dialog window type, the modal state, and no
// minimize or maximize button (and no close box unless asked for).
void MarkAsDialog(SDL_Window* window, DialogHints hints);

// Installs handlers so that an X protocol error is reported and the program goes on, and a lost
// connection to the display (the end of the session) ends the program quietly.
void InstallErrorHandlers(SDL_Window* anyWindow);

// Waits for the display's answers to every request sent: errors about them (a window destroyed
// from outside destroyed again) arrive while the program's handler still reports them, not after
// SDL has put back Xlib's own at its end, which would end the program with a failure.
void CollectErrors();

// Whether `systemMessage` (an SDL_SysWMmsg) says that the window was destroyed by someone
// else: another program, or a window manager that crashed.
bool DestroyedFromOutside(const void* systemMessage, SDL_Window* window);

// Waits until the display connection of `anyWindow` has input, `fd` is readable, or
// `timeoutMs` passes (forever when empty): true when input came, false when the time passed.
// Empty when the window is not on X11: the caller then waits some other way.
std::optional<bool> WaitForInput(SDL_Window* anyWindow, int fd, std::optional<int> timeoutMs);

// Puts a window's pixels on the screen with plain image requests, each pixel a scale x scale
// square. SDL's own way (shared memory, then a round trip to the server for every frame) makes
// the program wait for the display server once per frame; these requests are only queued and
// flushed, so a frame costs no wake-up of its own.
class ImageSender {
public:
    // usable() is false when the window is not on X11: the caller then goes through SDL.
    explicit ImageSender(SDL_Window* window);
    ~ImageSender();
    ImageSender(const ImageSender&) = delete;
    ImageSender& operator=(const ImageSender&) = delete;

    bool usable() const { return target_ != nullptr; }
    // Makes the window's first width x height pixels black.
    void Clear(int width, int height);
    // Sends the rectangles of the canvas (in its own pixels) to the window, scaled and placed at
    // (offsetX, offsetY).
    void Send(const Canvas& canvas, const std::vector<Rect>& rects, int scale, int offsetX,
              int offsetY);

private:
    // One rectangle through an image in the visual's own pixel values.
    void SendConverted(const Canvas& canvas, const Rect& r, int scale, int x, int y);
    struct Target;
    std::unique_ptr<Target> target_;
};

}  // namespace kelto::x11
