// A recording's markers keep the file's seconds: the charts show a recording on that same time axis.
#include "review/review_markers.h"

#include "chart/chart_marker.h"

namespace tovanek::ui {

void ShowRecordedMarkers(const std::vector<recording::Marker> &markers, const std::vector<chart::StripChart *> &charts) {
    std::vector<chart::ChartMarker> shown;
    shown.reserve(markers.size());
    for (const recording::Marker &marker : markers)
        shown.push_back({marker.seconds, QString::fromStdString(marker.text)});
    for (chart::StripChart *chart : charts) chart->SetMarkers(shown);
}

}  // namespace tovanek::ui
