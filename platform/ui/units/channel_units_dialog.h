// The channel table of one group: its unit, and each channel's name, unit, scale and offset, with the
// live values while acquiring; imported from and exported to a TOML file.
#ifndef TOVANEK_UI_UNITS_CHANNEL_UNITS_DIALOG_H
#define TOVANEK_UI_UNITS_CHANNEL_UNITS_DIALOG_H

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "units/channel_table_model.h"

namespace tovanek::ui {

class ChannelUnitsDialog : public QDialog {
    Q_OBJECT

public:
    ChannelUnitsDialog(const QString &group, const QStringList &channels, const UnitsStore &store,
                       chart::StripChart *chart, QWidget *parent = nullptr);

    ChannelTableModel &Model() { return model_; }
    QTableView &Table() { return *table_; }
    QLineEdit &GroupUnit() { return *groupUnit_; }
    QLabel &Problem() { return *problem_; }
    QPushButton &OkButton() { return *buttons_->button(QDialogButtonBox::Ok); }
    // Replaces the table's settings with the file's; a file that cannot be used changes nothing.
    bool ImportFrom(const QString &path, QString &error);
    bool ExportTo(const QString &path, QString &error) const;
    // Opens the calibration of the current row.
    void Calibrate();

private:
    void SettingsChanged(const QModelIndex &topLeft);
    void CheckConflicts();
    void ChooseImport();
    void ChooseExport();

    ChannelTableModel model_;
    QLineEdit *groupUnit_;
    QTableView *table_;
    QLabel *problem_;
    QDialogButtonBox *buttons_;
    QTimer liveTimer_;
    // Why the last edit was refused, until the settings next change.
    QString refusal_;
};

}  // namespace tovanek::ui

#endif
