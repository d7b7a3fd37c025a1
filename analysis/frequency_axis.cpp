// The logarithmic position is kept here so that the view and any export place a frequency the same way.
#include "analysis/frequency_axis.h"

#include <cmath>
#include <limits>

namespace tovanek::analysis {

double LogAxisPosition(double frequencyHz, double lowestHz, double highestHz) {
    if (!(frequencyHz > 0.0 && lowestHz > 0.0 && highestHz > lowestHz)) return std::numeric_limits<double>::quiet_NaN();
    return std::log(frequencyHz / lowestHz) / std::log(highestHz / lowestHz);
}

}  // namespace tovanek::analysis
