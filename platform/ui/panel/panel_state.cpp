// A remembered value goes back only when it is one the control could have held: a saved file is as
// much outside input as the panel file, and may be old, hand-edited or cut short.
#include "panel/panel_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStringDecoder>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace tovanek::ui {
namespace {

const char kGeometryKey[] = "windowGeometry";
// Far more than any panel writes; a bigger file is not one of ours.
constexpr qint64 kLargestSettingsFile = 1 << 20;

bool IsRemembered(const QWidget &control) {
    return control.property("remember").toBool() && !control.objectName().isEmpty();
}

QVariant ValueOf(const QWidget &control) {
    if (auto *spin = qobject_cast<const QSpinBox *>(&control)) return spin->value();
    if (auto *spin = qobject_cast<const QDoubleSpinBox *>(&control)) return spin->value();
    if (auto *line = qobject_cast<const QLineEdit *>(&control)) return line->text();
    if (auto *combo = qobject_cast<const QComboBox *>(&control)) return combo->currentText();
    if (auto *button = qobject_cast<const QAbstractButton *>(&control); button && button->isCheckable())
        return button->isChecked();
    return {};
}

// QSettings reads an unquoted line with commas, as a hand-written channel list is, as a list of texts.
QString SavedText(const QVariant &saved) {
    return saved.typeId() == QMetaType::QStringList ? saved.toStringList().join(", ") : saved.toString();
}

bool RestoreSpin(QSpinBox &spin, const QVariant &saved) {
    bool isNumber = false;
    const int value = SavedText(saved).toInt(&isNumber);
    if (!isNumber || value < spin.minimum() || value > spin.maximum()) return false;
    spin.setValue(value);
    return true;
}

bool RestoreDoubleSpin(QDoubleSpinBox &spin, const QVariant &saved) {
    bool isNumber = false;
    const double value = SavedText(saved).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value) || value < spin.minimum() || value > spin.maximum()) return false;
    spin.setValue(value);
    return true;
}

bool IsAcceptable(const QLineEdit &line, QString text) {
    int position = 0;
    return !line.validator() || line.validator()->validate(text, position) != QValidator::Invalid;
}

bool RestoreLine(QLineEdit &line, const QVariant &saved) {
    const QString text = SavedText(saved);
    if (text.size() > line.maxLength() || text.contains(QChar('\n')) || !IsAcceptable(line, text)) return false;
    line.setText(text);
    return true;
}

bool RestoreCombo(QComboBox &combo, const QVariant &saved) {
    const QString text = SavedText(saved);
    const int index = combo.findText(text);
    if (index >= 0) combo.setCurrentIndex(index);
    else if (combo.isEditable()) combo.setEditText(text);
    return index >= 0 || combo.isEditable();
}

bool RestoreButton(QAbstractButton &button, const QVariant &saved) {
    const QString text = SavedText(saved);
    if (!button.isCheckable() || (text != "true" && text != "false")) return false;
    button.setChecked(text == "true");
    return true;
}

bool RestoreControl(QWidget &control, const QVariant &saved) {
    if (!saved.isValid()) return true;
    if (auto *spin = qobject_cast<QSpinBox *>(&control)) return RestoreSpin(*spin, saved);
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(&control)) return RestoreDoubleSpin(*spin, saved);
    if (auto *line = qobject_cast<QLineEdit *>(&control)) return RestoreLine(*line, saved);
    if (auto *combo = qobject_cast<QComboBox *>(&control)) return RestoreCombo(*combo, saved);
    if (auto *button = qobject_cast<QAbstractButton *>(&control)) return RestoreButton(*button, saved);
    return false;
}

bool FitsAScreen(QSize size) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [size](const QScreen *screen) {
        const QSize room = screen->availableGeometry().size();
        return size.width() <= room.width() && size.height() <= room.height();
    });
}

// Qt keeps a restored size however large, and a window larger than every screen costs its whole size in
// memory and time at every layout and paint; a hidden stand-in with no children measures it for free.
bool RestoreGeometry(QWidget &root, const QVariant &saved) {
    if (saved.typeId() != QMetaType::QByteArray) return false;
    QWidget standIn;
    if (!standIn.restoreGeometry(saved.toByteArray()) || !FitsAScreen(standIn.size())) return false;
    return root.restoreGeometry(saved.toByteArray());
}

// The file is always written as UTF-8 text; anything else was damaged or written by something else, and
// the INI reader would make keys out of whatever it found.
bool IsSettingsText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestSettingsFile) return false;
    const QByteArray contents = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(contents);
    return !utf8.hasError() && !contents.contains('\0');
}

}  // namespace

QString SettingsFilePath() {
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
    return base + "/tovanek/settings.ini";
}

StateStatus RestorePanelState(QWidget &root, const QString &scope) {
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path)) return StateStatus::NothingSaved;
    if (!IsSettingsText(path)) return StateStatus::Unreadable;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return StateStatus::Unreadable;
    settings.beginGroup(scope);
    if (settings.childKeys().isEmpty()) return StateStatus::NothingSaved;
    bool allAccepted = true;
    for (QWidget *control : root.findChildren<QWidget *>())
        if (IsRemembered(*control) && !RestoreControl(*control, settings.value(control->objectName()))) allAccepted = false;
    const QVariant geometry = settings.value(kGeometryKey);
    if (geometry.isValid() && !RestoreGeometry(root, geometry)) allAccepted = false;
    return allAccepted ? StateStatus::Restored : StateStatus::PartlyRestored;
}

// Whatever the file held before, the scope is written afresh, so a damaged file heals on the next exit.
StateStatus SavePanelState(const QWidget &root, const QString &scope) {
    const QString path = SettingsFilePath();
    if (QFileInfo::exists(path) && !IsSettingsText(path)) QFile::remove(path);
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) settings.clear();
    settings.remove(scope);
    settings.beginGroup(scope);
    for (const QWidget *control : root.findChildren<QWidget *>()) {
        const QVariant value = IsRemembered(*control) ? ValueOf(*control) : QVariant();
        if (value.isValid()) settings.setValue(control->objectName(), value);
    }
    settings.setValue(kGeometryKey, root.saveGeometry());
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError ? StateStatus::Saved : StateStatus::Unwritable;
}

}  // namespace tovanek::ui
