#include "chart/legend_model.h"

#include <QFont>
#include <cmath>

namespace tovanek::chart {
namespace {

const QColor kHidden(110, 110, 110);

QString SpokenVolts(double value, int decimals) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) + " volts" : QString("none");
}

}  // namespace

LegendModel::LegendModel(const TraceStatistics &statistics, QObject *parent)
    : QAbstractListModel(parent), statistics_(statistics) {}

void LegendModel::Show(const QStringList &names, const TracePalette &palette, int traces) {
    beginResetModel();
    names_.clear();
    colours_.clear();
    visible_.clear();
    for (int trace = 0; trace < traces; ++trace) {
        names_ << (trace < names.size() && !names[trace].isEmpty() ? names[trace] : QString("Trace %1").arg(trace + 1));
        colours_.push_back(palette.Colour(trace));
        visible_.push_back(palette.IsVisible(trace));
    }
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
    case Qt::AccessibleTextRole:
        return Spoken(trace);
    default:
        return {};
    }
}

QStringList LegendModel::Readouts(int trace) const {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    return {Readout(summary.latest), Readout(summary.minimum), Readout(summary.maximum), Readout(summary.mean)};
}

QString LegendModel::Spoken(int trace) const {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    return QString("%1, %2, latest %3, minimum %4, maximum %5, mean %6")
        .arg(names_[trace], visible_[static_cast<size_t>(trace)] ? "shown" : "hidden", SpokenVolts(summary.latest, decimals_),
             SpokenVolts(summary.minimum, decimals_), SpokenVolts(summary.maximum, decimals_),
             SpokenVolts(summary.mean, decimals_));
}

}  // namespace tovanek::chart
