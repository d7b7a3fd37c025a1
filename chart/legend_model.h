// The legend's rows, read from the chart's statistics whenever they are asked for: a refresh of the
// readouts is then only a repaint of the rows on screen.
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
    // The readouts as numbers without their unit, one a column: now, min, max, mean.
    static constexpr int kReadoutsRole = Qt::UserRole;
    static constexpr int kReadouts = 4;

    explicit LegendModel(const TraceStatistics &statistics, QObject *parent = nullptr);
    // Lists `traces` rows; a trace without a name is called "Trace N".
    void Show(const QStringList &names, const TracePalette &palette, int traces);
    const QStringList &Names() const { return names_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    int Decimals() const { return decimals_; }
    void SetUnit(const QString &unit) { unit_ = unit; }
    // A readout as its column shows it.
    QString Readout(double value) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The trace's colour as its swatch (grey when hidden), the name as display text, the readouts, grey
    // struck-out text for a hidden trace, the name as tool tip, and the whole row as a sentence for a
    // screen reader.
    QVariant data(const QModelIndex &index, int role) const override;
    // Checkable, checked while shown, so that a screen reader says so and offers its toggle action.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList Readouts(int trace) const;
    QString Spoken(int trace) const;

    const TraceStatistics &statistics_;
    QStringList names_;
    std::vector<QColor> colours_;
    std::vector<char> visible_;
    int decimals_ = 3;
    QString unit_ = "V";
};

}  // namespace tovanek::chart

#endif
