// The panel is compiled in, so that the program needs no data folder wherever it is installed.
#include "panel_source.h"

#include <stdlib.h>

const char *MainPanelFile(void)
{
    const char *override = getenv("TOVANEK_PANEL_FILE");
    if (override && *override)
        return override;
    return ":/tovanek/Tovanek.ui";
}
