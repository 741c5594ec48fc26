#pragma once
// The web backend: every program window is a frame on the page with a canvas of the renderer's
// pixels. Nothing runs between events: each input event and each due timer comes in from the
// page's script, is delivered, the changed windows are repainted and the next tick is scheduled
// for its due time. A message box suspends the handler that asked (Asyncify) until it is answered.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace kelto {

class MessageBoxWindow;

class WebBackend : public Backend {
public:
    WebBackend();

    double NowMs() override;
    DateTime LocalTime() override;
    int ShowMessageBox(const std::string& prompt, int style, const std::string& title) override;
    void PlaySound(const std::string& shownPath, const std::string* wav) override;
    void WindowShown(Window& w) override;
    void WindowUnloaded(Window& w) override;
    void WindowResized(Window& w) override;
    void WindowOpacityChanged(Window& w) override;
    void ProgramEnded() override;

    // Entry points from the page; each ends with AfterEvent.
    void Key(bool down, int virtualKey);
    void Mouse(Window* w, Runtime::Mouse kind, int x, int y, int button);
    void Activate(Window* w);
    void Close(Window* w);
    void Tick();
    // Input for the open message box.
    void BoxKey(int virtualKey);
    void BoxMouse(bool down, int x, int y);
    // The data folder has arrived (it is fetched after the main menu is shown): the input held
    // meanwhile is delivered, in order.
    void DataArrived();

    // Repaints what changed, keeps the save file in the browser's storage, schedules the next
    // tick, and shows the end page once the program has ended.
    void AfterEvent();
    bool Known(const Window* w) const;
    int idleWakeUps() const { return idleWakeUps_; }

private:
    struct Frame {
        Window* window = nullptr;
        Repainter screen;  // the window's pixels, drawn again only where changed
        std::string caption;
        bool exposed = true;
    };
    Frame* FrameFor(const Window& w);
    Frame& Open(Window& w, bool modal);
    void Present(Frame& f);
    void PresentAll();
    void KeepSave();
    // Runs an input event now, or keeps it until the data folder has arrived.
    void Deliver(std::function<void()> event);
    void DeliverHeld();
    // The page's number for a sound file, decoded there again only when its bytes changed.
    int SoundNumber(const std::string& shownPath, std::string_view wav, bool& changed);

    Runtime& runtime() { return Runtime::Get(); }
    std::vector<std::unique_ptr<Frame>> frames_;
    double start_;
    MessageBoxWindow* box_ = nullptr;
    int boxAnswer_ = 0;
    bool boxPressed_ = false;
    bool endShown_ = false;
    std::string savedStamp_;
    int idleWakeUps_ = 0;         // ticks scheduled that came before anything was due
    std::optional<double> wake_;  // when the page's timer wakes the program, if it does
    bool dataArrived_ = false;
    std::vector<std::function<void()>> held_;
    struct Sound {
        std::string path;
        std::string wav;  // the bytes last decoded
    };
    std::vector<Sound> sounds_;
};

}  // namespace kelto
