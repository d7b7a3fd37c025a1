// The legend's entries, read from the chart's statistics whenever they are asked for: a refresh of the
// readouts is then only a repaint of the entries on screen.
#ifndef TOVANEK_CHART_LEGEND_MODEL_H
#define TOVANEK_CHART_LEGEND_MODEL_H

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <vector>

#include "chart/trace_palette.h"
#include "chart/data/trace_statistics.h"

namespace tovanek::chart {

class LegendModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit LegendModel(const TraceStatistics &statistics, QObject *parent = nullptr);
    // Lists `traces` entries; a trace without a name is called "Trace N".
    void Show(const QStringList &names, const TracePalette &palette, int traces);
    const QStringList &Names() const { return names_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    int Decimals() const { return decimals_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The name and readouts as lines of text, the trace's colour (grey when hidden), a struck-out font
    // for a hidden trace, the name as tool tip, and the whole entry as a sentence for a screen reader.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString Text(int trace) const;
    QString Spoken(int trace) const;

    const TraceStatistics &statistics_;
    QStringList names_;
    std::vector<QColor> colours_;
    std::vector<char> visible_;
    int decimals_ = 3;
};

}  // namespace tovanek::chart

#endif
