#pragma once
// The live backend: real SDL2 windows, input and audio. The event loop sleeps until the next
// timer falls due or input arrives, and repaints only windows whose controls changed.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/live/gamepad.h"
#include "platform/live/x11.h"
#include "platform/render.h"
#include "platform/runtime.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace kelto {

class LiveBackend : public Backend {
public:
    LiveBackend();
    ~LiveBackend() override;

    double NowMs() override;
    DateTime LocalTime() override;
    int ShowMessageBox(const std::string& prompt, int style, const std::string& title) override;
    void PlaySound(const std::string& shownPath, const std::string* wav) override;
    void WindowShown(Window& w) override;
    void WindowUnloaded(Window& w) override;
    void WindowResized(Window& w) override;
    void WindowOpacityChanged(Window& w) override;

    // Runs the program until it ends.
    void Run(Runtime& runtime);

private:
    struct Native {
        Window* window = nullptr;
        SDL_Window* sdl = nullptr;
        bool exposed = true;
        int scale = 1;          // the window's pixels are shown scale x scale times as large
        int windowedScale = 1;  // the scale to go back to when leaving the whole screen
        bool fullscreen = false;
        int offsetX = 0, offsetY = 0;  // where the window's pixels start on the whole screen
        Repainter screen;              // the window's pixels, drawn again only where changed
        std::unique_ptr<x11::ImageSender> sender;  // on X11: puts them on the screen
    };
    Native* NativeFor(const Window& w);
    Native* NativeById(unsigned id);
    Native& Create(Window& w, SDL_Window* owner);
    int ScaleFor(const Window& w, int display) const;
    void Destroy(const Window& w);
    bool PumpDue();
    void Pump();
    void Present(Native& n);
    // SDL's surface for the window; when there is none even through a texture, the program
    // says it cannot show its windows and ends.
    static SDL_Surface* WindowSurface(Native& n);
    // Puts the rectangles on the window through SDL's window surface.
    static bool SendThroughSdl(Native& n, const std::vector<Rect>& send);
    void PresentAll();
    // The window pixel under a point of the native window.
    std::pair<int, int> ToWindow(const Native& n, int x, int y) const;
    Control* ControlUnder(const Native& n, int x, int y) const;
    void Handle(Runtime& runtime, const SDL_Event& e);
    // F11 and Alt+Enter: the backend's own keys, never seen by the windows.
    static bool IsFullscreenKey(const SDL_Event& e);
    void ToggleFullscreen(Native& n);
    // The next event, waiting at most timeoutMs (forever when empty); false when none came.
    // A request to end the program (a terminate signal, the end of the session) wakes the wait.
    bool NextEvent(SDL_Event& e, std::optional<double> timeoutMs);
    bool TakeTermination();
    // Game-controller events (hot-plug, buttons, the left stick) as key changes.
    std::vector<KeyChange> Gamepad(const SDL_Event& e);
    // The start-up benchmark's end: prints the time to the first frame and leaves at once.
    bool AnyFrameShown() const;
    void BenchFirstFrame();

    std::vector<Native> natives_;
    uint64_t start_;
    uint32_t audio_ = 0;  // the sound device, 0 when there is none
    bool controllers_ = false;
    bool waitsOnX11_ = false;  // known after the first wait; until then SDL is always asked
    double lastPumpMs_ = 0;    // when SDL was last asked for new events
    GamepadKeys pad_;
    std::vector<std::pair<int, void*>> opened_;  // controller instance id, SDL_GameController*
    std::optional<int> forcedScale_;
    bool x11Handlers_ = false;
    const char* benchFirstFrame_ = nullptr;
};

// Maps an SDL key to the virtual-key code the windows see; 0 for keys the program ignores.
int VirtualKey(int sdlKeycode);

}  // namespace kelto
