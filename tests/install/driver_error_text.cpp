// Prints the text a "DAQ Error" box would show after the first driver call, as the program gets it
// through the driver loader: the loader's own report when the driver library cannot be used.
#include <cstdio>

#include "tovanek_daq.h"

int main() {
    uint32_t task = 0;
    const int32_t status = DaqCreateTask("", &task);
    char text[2048] = "";
    DaqGetErrorText(text, sizeof text);
    std::printf("%d %s\n", static_cast<int>(status), text);
    if (status >= 0) DaqClearTask(task);
    return 0;
}
