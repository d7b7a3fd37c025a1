// The table edits a copy of the store: Cancel leaves everything as it was, OK hands the copy back. A
// channel in a unit other than its group's would put two quantities on one axis, so OK waits until the
// table has none, and says which channel is in the way.
#include "channel_units_dialog.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

#include "units/calibration_dialog.h"
#include "units/units_file.h"

namespace tovanek::ui {
namespace {

constexpr int kLiveIntervalMs = 250;
const char kFileFilter[] = "Channel units (*.toml);;All files (*)";

// The text can hold a path or a key out of an imported file, and a message box left to itself
// renders what looks like HTML, so the format is set to plain text before the box is shown.
void Warn(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QPushButton *AddButton(QHBoxLayout &row, const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    // Screen readers get the name without the shortcut mark and the ellipsis: "&Calibrate…" is
    // announced as "Calibrate". The removal works on a copy, since the button keeps the full text.
    button->setAccessibleName(QString(text).remove("&").remove("…"));
    row.addWidget(button);
    return button;
}

}  // namespace

ChannelUnitsDialog::ChannelUnitsDialog(const QString &group, const QStringList &channels, const UnitsStore &store,
                                       chart::StripChart *chart, QWidget *parent)
    : QDialog(parent), model_(group, channels, store, chart), groupUnit_(new QLineEdit(store.GroupUnit(group), this)),
      table_(new QTableView(this)), problem_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(QString("Group %1 channel units").arg(group));
    auto *layout = new QVBoxLayout(this);
    auto *unitRow = new QFormLayout;
    groupUnit_->setAccessibleName(QString("Group %1 unit").arg(group));
    unitRow->addRow("Group &unit:", groupUnit_);
    layout->addLayout(unitRow);
    table_->setModel(&model_);
    table_->setAccessibleName(QString("Group %1 channel table").arg(group));
    table_->setAccessibleDescription("Value = scale × volts + offset. Changes apply from the next Start.");
    // Tab then leaves the table for the next control instead of stepping through every cell; the
    // arrow keys still move between cells.
    table_->setTabKeyNavigation(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    // Units, channel names and file names are the user's text, never markup.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setAccessibleName("Channel units problem");
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto *actions = new QHBoxLayout;
    connect(AddButton(*actions, "&Calibrate…", this), &QPushButton::clicked, this, &ChannelUnitsDialog::Calibrate);
    connect(AddButton(*actions, "&Import…", this), &QPushButton::clicked, this, &ChannelUnitsDialog::ChooseImport);
    connect(AddButton(*actions, "&Export…", this), &QPushButton::clicked, this, &ChannelUnitsDialog::ChooseExport);
    actions->addStretch();
    actions->addWidget(buttons_);
    layout->addLayout(actions);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited fires only for the user's typing, not for setText, so the text that ImportFrom
    // puts in the field is not sent back to the model as an edit.
    connect(groupUnit_, &QLineEdit::textEdited, this, [this](const QString &unit) {
        model_.SetGroupUnit(unit);
        CheckConflicts();
    });
    connect(&model_, &ChannelTableModel::dataChanged, this, &ChannelUnitsDialog::SettingsChanged);
    connect(&model_, &ChannelTableModel::modelReset, this, &ChannelUnitsDialog::CheckConflicts);
    // The reason is stored rather than written to the label directly, because CheckConflicts
    // rewrites the label on each run and decides whether a conflict takes its place.
    connect(&model_, &ChannelTableModel::editRefused, this, [this](const QString &refusal) {
        refusal_ = refusal;
        CheckConflicts();
    });
    connect(&liveTimer_, &QTimer::timeout, &model_, &ChannelTableModel::RefreshLive);
    liveTimer_.start(kLiveIntervalMs);
    // Calibrate works on the current row, so starting on the first channel's name lets it be used
    // before any cell is clicked.
    if (model_.rowCount() > 0) table_->setCurrentIndex(model_.index(0, ChannelTableModel::kName));
    resize(720, 360);
    // The store passed in may already hold a conflict, and nothing has been edited yet to trigger
    // the check, so OK and the message get their first state here.
    CheckConflicts();
}

// The live columns change several times a second; only a change of the settings answers a refused edit.
void ChannelUnitsDialog::SettingsChanged(const QModelIndex &topLeft) {
    // This relies on the order of the Column enum: the settings, kChannel to kOffset, come before
    // kVolts and kValue. A refresh that starts at kVolts therefore leaves the refusal on screen,
    // while an edit that starts at kScale clears it.
    if (topLeft.column() < ChannelTableModel::kVolts) refusal_.clear();
    CheckConflicts();
}

// A conflict holds OK back, so it goes before a refused edit, which changed nothing.
void ChannelUnitsDialog::CheckConflicts() {
    // The model names only the first conflict, so after that channel is mended the next one
    // appears, and OK is enabled once none is left.
    const QString conflict = model_.Conflict();
    OkButton().setEnabled(conflict.isEmpty());
    problem_->setText(conflict.isEmpty() ? refusal_ : conflict + ": set the channel's unit to the group's, or leave it empty.");
}

// The file is read into a store of its own, and the model is touched only after the whole file has
// been accepted. The model is given everything in the file, including channels and units of other
// groups.
bool ChannelUnitsDialog::ImportFrom(const QString &path, QString &error) {
    const std::optional<UnitsStore> imported = ReadUnitsFile(path, error);
    if (!imported) return false;
    model_.SetStore(*imported);
    // A group that the file does not mention shows "V" here, since GroupUnit falls back to volts.
    groupUnit_->setText(imported->GroupUnit(model_.Group()));
    return true;
}

// This writes the working copy, so edits made since the dialog opened are exported even before OK
// is pressed.
bool ChannelUnitsDialog::ExportTo(const QString &path, QString &error) const {
    return WriteUnitsFile(model_.Store(), path, error);
}

void ChannelUnitsDialog::Calibrate() {
    // Without a current cell the index is invalid and its row is -1, so there is nothing to
    // calibrate.
    const int row = table_->currentIndex().row();
    if (row < 0) return;
    const QString channel = model_.index(row, ChannelTableModel::kChannel).data().toString();
    CalibrationDialog calibration(channel, model_.Store().GroupUnit(model_.Group()), this);
    // Cancelling, or closing without a usable line, leaves the row's scale and offset untouched.
    if (calibration.exec() != QDialog::Accepted || !calibration.Scaling()) return;
    model_.SetScaling(row, calibration.Scaling()->scale, calibration.Scaling()->offset);
}

void ChannelUnitsDialog::ChooseImport() {
    const QString path = QFileDialog::getOpenFileName(this, "Import channel units", {}, kFileFilter);
    QString error;
    // An empty path means the file dialog was cancelled, which is not an error and gets no
    // warning.
    if (!path.isEmpty() && !ImportFrom(path, error)) Warn(this, "Channel units not imported", error);
}

void ChannelUnitsDialog::ChooseExport() {
    const QString path = QFileDialog::getSaveFileName(this, "Export channel units", "channel-units.toml", kFileFilter);
    QString error;
    if (!path.isEmpty() && !ExportTo(path, error)) Warn(this, "Channel units not exported", error);
}

}  // namespace tovanek::ui
