// Where a reviewed recording's markers go: the charts that show its groups.
#ifndef TOVANEK_UI_REVIEW_REVIEW_MARKERS_H
#define TOVANEK_UI_REVIEW_REVIEW_MARKERS_H

#include <vector>

#include "chart/strip_chart.h"
#include "recording_reader.h"

namespace tovanek::ui {

// Called with every marker the file holds when it opens, again when more are appended, and with none
// when it closes: each chart then draws and lists exactly the file's markers.
void ShowRecordedMarkers(const std::vector<recording::Marker> &markers, const std::vector<chart::StripChart *> &charts);

}  // namespace tovanek::ui

#endif
