// Feeds arbitrary bytes to UiLoadPanel as a panel file, on the real run time with the program's callbacks.
//
// A file that loads is shown and painted once, then discarded, so that values read from the file
// (chart sizes, timer settings, ids) also reach the widgets that use them. Every widget the load
// made must be gone afterwards: leak checks cannot see a lost panel, since Qt's form reader
// allocates its widgets and its own leaks there are suppressed.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "fuzz_scratch_file.h"
#include "program_callbacks.h"
#include "ui.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    UiRegisterCallbacks(callbackTable);
    if (UiInit(0, *argv, 0) == 0) {
        std::fprintf(stderr, "panel file fuzzer: the run time cannot start\n");
        std::abort();
    }
    return 0;
}

namespace {

void ShowAndDiscard(int panel) {
    UiShowPanel(panel);
    QApplication::processEvents();
    UiDiscardPanel(panel);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = tovanek::fuzz::ScratchPath("panel.ui");
    tovanek::fuzz::WriteScratchFile(path, data, size);
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    const int panel = UiLoadPanel(0, path.c_str(), 1);
    if (panel > 0) ShowAndDiscard(panel);
    if (QApplication::allWidgets().size() != widgetsBefore) {
        std::fprintf(stderr, "panel file fuzzer: %lld widgets outlived their panel\n",
                     static_cast<long long>(QApplication::allWidgets().size() - widgetsBefore));
        std::abort();
    }
    return 0;
}
