// Loading the program's panel and pressing its Start and Stop buttons, without the event loop.
#include "loaded_program.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "panel_source.h"
#include "panel/panel_registry.h"
#include "program_callbacks.h"
#include "ui.h"

namespace bench {

using tovanek::ui::FindControlAs;

// Brings up the run time and drives acquisition by clicking the panel's own Stop and Start buttons
// instead of calling driver functions. LoadProgramPanel must succeed first, because the other
// functions find their controls through the handle it stores in acquisitionState. A failed run
// time or a negative panel handle ends it with false, before anything is shown.
bool LoadProgramPanel() {
    static char name[] = "tovanek";
    static char *argv[] = {name, nullptr};
    UiRegisterCallbacks(callbackTable);
    if (UiInit(0, argv, 0) == 0) return false;
    acquisitionState.panelHandle = UiLoadPanel(0, MainPanelFile(), PANEL);
    if (acquisitionState.panelHandle < 0) return false;
    UiShowPanel(acquisitionState.panelHandle);
    return true;
}

int ProgramPanel() { return acquisitionState.panelHandle; }

void StopAcquiring() { FindControlAs<QAbstractButton>(ProgramPanel(), PANEL_STOP)->click(); }

bool StartAcquiring(int channels) {
    StopAcquiring();
    // Channel ranges count from 0 and include both ends, so 32 channels give "Sim1/ai0:31" and
    // "Sim2/ai0:31".
    const QString lastChannel = QString::number(channels - 1);
    FindControlAs<QLineEdit>(ProgramPanel(), PANEL_CHANNEL_A)->setText("Sim1/ai0:" + lastChannel);
    FindControlAs<QLineEdit>(ProgramPanel(), PANEL_CHANNEL_B)->setText("Sim2/ai0:" + lastChannel);
    FindControlAs<QAbstractButton>(ProgramPanel(), PANEL_START)->click();
    UiSetAttribute(ProgramPanel(), PANEL_TIMER, UI_ATTR_ENABLED, 0);
    return acquisitionState.groupA.taskHandle != 0 && acquisitionState.groupB.taskHandle != 0 &&
           acquisitionState.groupA.channelCount == static_cast<uint32_t>(channels);
}

}  // namespace bench
