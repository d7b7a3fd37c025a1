// The fixed palette of the first sixteen traces, and hues by the golden angle after them.
#include "chart/trace_palette.h"

#include <array>

namespace tovanek::ui {
namespace {

constexpr std::array<QRgb, 16> kFixedColours = {
    0xFFE6194B, 0xFF3CB44B, 0xFFFFE119, 0xFF4363D8, 0xFFF58231, 0xFF42D4F4, 0xFFF032E6, 0xFFBFEF45,
    0xFFFABED4, 0xFF469990, 0xFFDCBEFF, 0xFF9A6324, 0xFFFFFAC8, 0xFFAAFFC3, 0xFFFFD8B1, 0xFFA9A9A9,
};
constexpr int kGoldenAngleDegrees = 137;

}  // namespace

QColor TraceColour(int trace) {
    if (trace >= 0 && trace < static_cast<int>(kFixedColours.size())) return QColor::fromRgb(kFixedColours[trace]);
    return QColor::fromHsv((trace * kGoldenAngleDegrees) % 360, 200, 255);
}

}  // namespace tovanek::ui
