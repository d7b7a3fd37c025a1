// The list is filled again from the first chart whenever its markers change; markers come a few at a
// time from a person or a script, so that costs nothing worth keeping a second copy for.
#include "chart/marker_list.h"

#include "chart/strip_chart.h"

namespace tovanek::chart {

MarkerList::MarkerList(QWidget *parent) : QComboBox(parent) {
    setAccessibleName("Markers");
    setToolTip("Jump to a marker: the charts pause centred on it");
    setPlaceholderText("Markers");
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    connect(this, &QComboBox::activated, this, &MarkerList::JumpTo);
}

void MarkerList::Follow(std::vector<StripChart *> charts) {
    for (const QPointer<StripChart> &chart : charts_)
        if (chart) disconnect(chart, nullptr, this, nullptr);
    charts_.assign(charts.begin(), charts.end());
    if (!charts_.empty() && charts_.front())
        connect(charts_.front(), &StripChart::markersChanged, this, &MarkerList::Refill);
    Refill();
}

void MarkerList::JumpTo(int position) {
    for (const QPointer<StripChart> &chart : charts_)
        if (chart) chart->ShowMarker(position);
}

// The choice stays on the marker it named while markers are added after it; a new list starts unchosen.
void MarkerList::Refill() {
    const int chosen = currentIndex();
    clear();
    if (charts_.empty() || !charts_.front()) return;
    const std::vector<ChartMarker> &markers = charts_.front()->Markers();
    for (const ChartMarker &marker : markers) addItem(MarkerLabel(marker));
    setCurrentIndex(chosen < count() ? chosen : -1);
    setAccessibleDescription(QString("%1 markers").arg(markers.size()));
}

}  // namespace tovanek::chart
