#include "chart/legend_model.h"

#include <QFont>
#include <cmath>

namespace tovanek::chart {
namespace {

const QColor kHiddenText(110, 110, 110);

QString ReadoutVolts(double value, int decimals) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) + " V" : QString::fromUtf8("\u2013");
}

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

int LegendModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : static_cast<int>(names_.size()); }

QVariant LegendModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int trace = index.row();
    const bool visible = visible_[static_cast<size_t>(trace)];
    switch (role) {
    case Qt::DisplayRole:
        return Text(trace);
    case Qt::ForegroundRole:
        return visible ? colours_[static_cast<size_t>(trace)] : kHiddenText;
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

QString LegendModel::Text(int trace) const {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    return QString("%1\nnow %2\nmin %3\nmax %4\nmean %5")
        .arg(names_[trace], ReadoutVolts(summary.latest, decimals_), ReadoutVolts(summary.minimum, decimals_),
             ReadoutVolts(summary.maximum, decimals_), ReadoutVolts(summary.mean, decimals_));
}

QString LegendModel::Spoken(int trace) const {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    return QString("%1, %2, latest %3, minimum %4, maximum %5, mean %6")
        .arg(names_[trace], visible_[static_cast<size_t>(trace)] ? "shown" : "hidden", SpokenVolts(summary.latest, decimals_),
             SpokenVolts(summary.minimum, decimals_), SpokenVolts(summary.maximum, decimals_),
             SpokenVolts(summary.mean, decimals_));
}

}  // namespace tovanek::chart
