// Markers of a reviewed recording, handed on to the charts once they can draw them.
#include "review/review_markers.h"

namespace tovanek::ui {

void ShowRecordedMarkers(const std::vector<recording::Marker> &, const std::vector<chart::StripChart *> &) {}

}  // namespace tovanek::ui
