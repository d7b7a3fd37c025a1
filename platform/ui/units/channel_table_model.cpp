// Numbers are read and written with '.' whatever the locale, as the settings and TOML files hold them.
// The live columns read the chart, which holds scaled values: its volts are the value taken back
// through the scaling the chart applied, so they stay right even after the table was edited.
#include "channel_table_model.h"

#include <QBrush>
#include <QLocale>
#include <cmath>

namespace tovanek::ui {
namespace {

// Shows one row per channel of a group, backed by the model's own copy of the units store. Edits
// through setData, SetScaling and SetGroupUnit change that copy and then announce the cells that
// depend on it. The last two columns are computed on demand from the chart's newest readout, so
// RefreshLive only has to tell the views to ask again. Conflicts come from the store and appear as
// a coloured unit cell and a tooltip, without blocking the edit.
const char *const kHeaders[] = {"Channel", "Name", "Unit", "Scale", "Offset", "Volts", "Value"};
const QColor kConflictColour(255, 200, 200);

QString Number(double value) { return QLocale::c().toString(value, 'g', 10); }

}  // namespace

ChannelTableModel::ChannelTableModel(QString group, QStringList channels, UnitsStore store, chart::StripChart *chart,
                                     QObject *parent)
    : QAbstractTableModel(parent), group_(std::move(group)), channels_(std::move(channels)), store_(std::move(store)),
      chart_(chart) {}

void ChannelTableModel::SetStore(const UnitsStore &store) {
    // Any cell may differ in the new store, so views are told to reread everything.
    beginResetModel();
    store_ = store;
    endResetModel();
}

void ChannelTableModel::SetGroupUnit(const QString &unit) {
    store_.SetGroupUnit(group_, unit.trimmed());
    // With no rows the last index would be invalid, hence the check. All columns are announced
    // because a conflict's tooltip shows on each of them.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void ChannelTableModel::SetScaling(int row, double scale, double offset) {
    // A bad row or a refused scaling is ignored without a signal, unlike a refused edit in
    // setData.
    if (row < 0 || row >= rowCount() || !ScalingProblem(scale, offset).isEmpty()) return;
    ChannelUnit unit = store_.Channel(channels_[row]);
    unit.scale = scale;
    unit.offset = offset;
    store_.SetChannel(channels_[row], unit);
    emit dataChanged(index(row, kScale), index(row, kValue));
}

QString ChannelTableModel::Conflict() const {
    // Reports the first conflict in channel order; an empty text means there is none.
    for (const QString &channel : channels_) {
        const QString conflict = store_.Conflict(group_, channel, store_.Channel(channel));
        if (!conflict.isEmpty()) return conflict;
    }
    return {};
}

void ChannelTableModel::RefreshLive() {
    if (rowCount() > 0) emit dataChanged(index(0, kVolts), index(rowCount() - 1, kValue), {Qt::DisplayRole});
}

int ChannelTableModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(channels_.size());
}

int ChannelTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section == kValue) return QString("Value (%1)").arg(store_.GroupUnit(group_));
    return section >= 0 && section < kColumns ? QString(kHeaders[section]) : QVariant();
}

Qt::ItemFlags ChannelTableModel::flags(const QModelIndex &index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // Relies on Name, Unit, Scale and Offset being neighbouring columns.
    const bool editable = index.column() >= kName && index.column() <= kOffset;
    return editable ? base | Qt::ItemIsEditable : base;
}

QVariant ChannelTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QString conflict = store_.Conflict(group_, channels_[index.row()], store_.Channel(channels_[index.row()]));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // An editor starts from the same text the cell displays.
            return Shown(index.row(), index.column());
        case Qt::BackgroundRole:
            return !conflict.isEmpty() && index.column() == kUnit ? QBrush(kConflictColour) : QVariant();
        case Qt::ToolTipRole:
            return conflict.isEmpty() ? QVariant() : QVariant(conflict);
        case Qt::AccessibleDescriptionRole:
            return conflict.isEmpty() ? QVariant() : QVariant(conflict);
        default:
            return {};
    }
}

QVariant ChannelTableModel::Shown(int row, int column) const {
    const ChannelUnit unit = store_.Channel(channels_[row]);
    switch (column) {
        case kChannel:
            return channels_[row];
        case kName:
            return unit.name;
        case kUnit:
            return unit.unit;
        case kScale:
            return Number(unit.scale);
        case kOffset:
            return Number(unit.offset);
        default:
            break;
    }
    // Only the Volts and Value columns get this far; both show a dash when there is no reading.
    const std::optional<double> volts = NewestVolts(row);
    if (!volts) return QString::fromUtf8("\u2013");
    if (column == kVolts) return Number(*volts);
    // Uses the table's scaling, not the chart's. If the chart applied scale 2 and offset 1 and
    // shows 7, the volts are 3; a row since edited to scale 10 and offset 0 then shows 30.
    return Number(unit.scale * *volts + unit.offset);
}

std::optional<double> ChannelTableModel::NewestVolts(int row) const {
    if (!chart_) return std::nullopt;
    // Finds the trace by physical channel name, so the chart's traces may be in another order than
    // the rows, or lack the channel.
    const int trace = static_cast<int>(chart_->property("tracePhysicalNames").toStringList().indexOf(channels_[row]));
    if (trace < 0 || trace >= chart_->traceCount()) return std::nullopt;
    const double shown = chart_->Readout(trace).latest;
    if (!std::isfinite(shown)) return std::nullopt;
    const chart::TraceScaling applied = chart::ScalingOf(chart_->Scalings(), trace);
    // Inverts value = scale * volts + offset.
    return (shown - applied.offset) / applied.scale;
}

bool ChannelTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // Edits a copy, so a refused number leaves the store as it was.
    ChannelUnit unit = store_.Channel(channels_[index.row()]);
    const QString text = value.toString().trimmed();
    if (index.column() == kName)
        unit.name = text;
    else if (index.column() == kUnit)
        unit.unit = text;
    else {
        // Text that is no number puts NaN in the copy only: the refusal below returns before it is
        // stored.
        const std::optional<double> number = ParseNumber(text);
        (index.column() == kScale ? unit.scale : unit.offset) = number.value_or(NAN);
        // Scale and offset are judged together, the new one with the row's present other one.
        const QString problem =
            number ? ScalingProblem(unit.scale, unit.offset) : QString("\"%1\" is not a number").arg(text);
        if (!problem.isEmpty()) {
            emit editRefused(QString("%1: %2.").arg(channels_[index.row()], problem));
            return false;
        }
    }
    store_.SetChannel(channels_[index.row()], unit);
    // The whole row is announced, since one edit can change the computed value as well as the
    // conflict marking.
    emit dataChanged(this->index(index.row(), kChannel), this->index(index.row(), kValue));
    return true;
}

}  // namespace tovanek::ui
