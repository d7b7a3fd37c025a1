#include "chart/legend_model.h"

#include <QFont>
#include <cmath>

namespace tovanek::chart {
namespace {

const QColor kHidden(110, 110, 110);

// Volts are spoken as a word; any other unit as it is written.
QString SpokenValue(double value, int decimals, const QString &unit) {
    if (!std::isfinite(value)) return QString("none");
    return QString::number(value, 'f', decimals) + " " + (unit == "V" ? QString("volts") : unit);
}

}  // namespace

LegendModel::LegendModel(const TraceStatistics &statistics, QObject *parent)
    : QAbstractListModel(parent), statistics_(statistics) {}

// Rows are listed anew only when the names or their number change: hiding or recolouring a trace changes
// the rows in place, so that a screen reader's place and the rows' accessible objects stay as they were.
void LegendModel::Show(const QStringList &names, const TracePalette &palette, int traces) {
    QStringList shownNames;
    std::vector<QColor> colours;
    std::vector<char> visible;
    for (int trace = 0; trace < traces; ++trace) {
        shownNames << (trace < names.size() && !names[trace].isEmpty() ? names[trace] : QString("Trace %1").arg(trace + 1));
        colours.push_back(palette.Colour(trace));
        visible.push_back(palette.IsVisible(trace));
    }
    if (shownNames == names_) {
        colours_ = std::move(colours);
        visible_ = std::move(visible);
        if (traces > 0) emit dataChanged(index(0), index(traces - 1));
        return;
    }
    beginResetModel();
    names_ = std::move(shownNames);
    colours_ = std::move(colours);
    visible_ = std::move(visible);
    endResetModel();
}

QString LegendModel::Readout(double value) const {
    return std::isfinite(value) ? QString::number(value, 'f', decimals_) : QString::fromUtf8("\u2013");
}

int LegendModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : static_cast<int>(names_.size()); }

// A shown trace's text takes the view's own text colour: the swatch alone carries the trace's.
QVariant LegendModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int trace = index.row();
    const bool visible = visible_[static_cast<size_t>(trace)];
    switch (role) {
    case Qt::DisplayRole:
        return names_[trace];
    case Qt::DecorationRole:
        return visible ? colours_[static_cast<size_t>(trace)] : kHidden;
    case kReadoutsRole:
        return Readouts(trace);
    case Qt::ForegroundRole:
        return visible ? QVariant() : QVariant(kHidden);
    case Qt::FontRole: {
        QFont font;
        font.setStrikeOut(!visible);
        return font;
    }
    case Qt::ToolTipRole:
        return names_[trace] + (visible ? "" : " (hidden)");
    case Qt::CheckStateRole:
        return visible ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return Spoken(trace);
    default:
        return {};
    }
}

Qt::ItemFlags LegendModel::flags(const QModelIndex &index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

QStringList LegendModel::Readouts(int trace) const {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    return {Readout(summary.latest), Readout(summary.minimum), Readout(summary.maximum), Readout(summary.mean)};
}

QString LegendModel::Spoken(int trace) const {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    return QString("%1, %2, latest %3, minimum %4, maximum %5, mean %6")
        .arg(names_[trace], visible_[static_cast<size_t>(trace)] ? "shown" : "hidden",
             SpokenValue(summary.latest, decimals_, unit_), SpokenValue(summary.minimum, decimals_, unit_),
             SpokenValue(summary.maximum, decimals_, unit_), SpokenValue(summary.mean, decimals_, unit_));
}

}  // namespace tovanek::chart
