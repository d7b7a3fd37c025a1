// The "Markers" list: every marker of the charts it follows, by time and text; choosing one (a click,
// Enter, the arrow keys, or a screen reader's selection) pauses every followed chart centred on it.
#ifndef TOVANEK_CHART_MARKER_LIST_H
#define TOVANEK_CHART_MARKER_LIST_H

#include <QComboBox>
#include <QPointer>
#include <vector>

namespace tovanek::chart {

class StripChart;

class MarkerList : public QComboBox {
    Q_OBJECT

public:
    explicit MarkerList(QWidget *parent = nullptr);

    // Lists the first chart's markers; the charts hold the same markers in the same order, each on its
    // own time axis, so a choice shows the same moment on each.
    void Follow(std::vector<StripChart *> charts);
    // Pauses every followed chart centred on marker `position` of the list.
    void JumpTo(int position);

private:
    void Refill();

    std::vector<QPointer<StripChart>> charts_;
};

}  // namespace tovanek::chart

#endif
