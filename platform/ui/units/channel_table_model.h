// The rows of a group's channel table: each channel of the group's list with its name, unit, scale and
// offset, edited in a working copy of the store, and its newest value in volts and in the unit.
#ifndef TOVANEK_UI_UNITS_CHANNEL_TABLE_MODEL_H
#define TOVANEK_UI_UNITS_CHANNEL_TABLE_MODEL_H

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <optional>

#include "chart/strip_chart.h"
#include "units/units_store.h"

namespace tovanek::ui {

class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kChannel, kName, kUnit, kScale, kOffset, kVolts, kValue, kColumns };

    // `chart` shows the group while acquiring; it may be null or go away.
    ChannelTableModel(QString group, QStringList channels, UnitsStore store, chart::StripChart *chart,
                      QObject *parent = nullptr);

    const UnitsStore &Store() const { return store_; }
    void SetStore(const UnitsStore &store);
    QString Group() const { return group_; }
    void SetGroupUnit(const QString &unit);
    // Sets a row's scale and offset at once, as a calibration gives them.
    void SetScaling(int row, double scale, double offset);
    // The first channel whose unit differs from the group's, as a sentence; empty when none.
    QString Conflict() const;
    // Rewrites the live columns from the chart's newest points.
    void RefreshLive();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A scale or offset that is not a usable number is refused and leaves the row as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // A cell edit was refused, with the reason.
    void editRefused(const QString &reason);

private:
    QVariant Shown(int row, int column) const;
    std::optional<double> NewestVolts(int row) const;

    QString group_;
    QStringList channels_;
    UnitsStore store_;
    QPointer<chart::StripChart> chart_;
};

}  // namespace tovanek::ui

#endif
