// Key colours, then sixteen hand-picked colours that read well on the dark plot, then hues by the
// golden angle; a candidate that looks like a key colour is passed over, so the key stays unambiguous.
#include "chart/trace_palette.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tovanek::chart {
namespace {

constexpr std::array<QRgb, 16> kFixedColours = {
    0xFFE6194B, 0xFF3CB44B, 0xFFFFE119, 0xFF4363D8, 0xFFF58231, 0xFF42D4F4, 0xFFF032E6, 0xFFBFEF45,
    0xFFFABED4, 0xFF469990, 0xFFDCBEFF, 0xFF9A6324, 0xFFFFFAC8, 0xFFAAFFC3, 0xFFFFD8B1, 0xFFA9A9A9,
};
constexpr int kGoldenAngleDegrees = 137;
constexpr int kSameHueDegrees = 25;
constexpr int kChromaticSaturation = 50;
constexpr int kSameGreyDistance = 60;

QColor Candidate(int number) {
    if (number < static_cast<int>(kFixedColours.size())) return QColor::fromRgb(kFixedColours[number]);
    return QColor::fromHsv((number * kGoldenAngleDegrees) % 360, 200, 255);
}

bool LookAlike(QColor one, QColor other) {
    const bool chromatic = one.hsvSaturation() > kChromaticSaturation && other.hsvSaturation() > kChromaticSaturation;
    if (chromatic) {
        const int apart = std::abs(one.hsvHue() - other.hsvHue());
        return std::min(apart, 360 - apart) < kSameHueDegrees;
    }
    return std::abs(one.value() - other.value()) < kSameGreyDistance && one.hsvSaturation() <= kChromaticSaturation &&
           other.hsvSaturation() <= kChromaticSaturation;
}

}  // namespace

void TracePalette::SetKeyColour(int position, QColor colour) {
    if (position < 0 || position >= kMaximumKeys) return;
    if (keys_.size() <= static_cast<size_t>(position)) keys_.resize(static_cast<size_t>(position) + 1);
    keys_[static_cast<size_t>(position)] = colour;
    Fit(static_cast<int>(colours_.size()));
}

bool TracePalette::CloseToAKey(QColor candidate) const {
    return std::any_of(keys_.begin(), keys_.end(), [candidate](QColor key) { return key.isValid() && LookAlike(key, candidate); });
}

void TracePalette::Fit(int traces) {
    colours_.assign(static_cast<size_t>(std::max(traces, 1)), QColor());
    visible_.resize(colours_.size(), 1);
    int candidate = 0;
    for (size_t trace = 0; trace < colours_.size(); ++trace) {
        if (trace < keys_.size() && keys_[trace].isValid()) {
            colours_[trace] = keys_[trace];
            continue;
        }
        // The golden-angle hues never run out, and at most a few dozen of them look like a key.
        while (CloseToAKey(Candidate(candidate)) && candidate < traces + 64 * kMaximumKeys) ++candidate;
        colours_[trace] = Candidate(candidate++);
    }
}


void TracePalette::SetVisible(int trace, bool visible) {
    if (trace >= 0 && static_cast<size_t>(trace) < visible_.size()) visible_[static_cast<size_t>(trace)] = visible;
}

}  // namespace tovanek::chart
