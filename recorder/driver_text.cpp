// The driver keeps its error text per thread, so this must run on the thread whose call failed.
#include "driver_text.h"

#include <vector>

#include "tovanek_daq.h"

std::string DriverErrorText() {
    const int32_t size = DaqGetErrorText(nullptr, 0);
    if (size <= 0) return "the driver gave no text";
    std::vector<char> text(static_cast<size_t>(size));
    DaqGetErrorText(text.data(), static_cast<uint32_t>(text.size()));
    return text.data();
}
