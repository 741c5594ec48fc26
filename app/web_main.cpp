// kelto in the browser: the page's desktop opens the main menu; from then on every event comes
// from the page, and main returns with the program still running.
#include "app/program.h"
#include "platform/files.h"
#include "platform/web/web_backend.h"

int main() {
    // Data/ is packed with the page under the program folder; the save folder is kept in the
    // browser's storage.
    kelto::SetProgramFolder("/kelto");
    kelto::SetSaveFolder("/save");
    static kelto::WebBackend backend;
    static kelto::Runtime runtime(backend);
    kelto::RegisterProgramWindows(runtime);
    kelto::StartProgram(runtime);
    backend.AfterEvent();
    return 0;
}
