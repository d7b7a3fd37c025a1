// The buttons beside a chart's Pause control: the Spectrum toggle, the measurement table toggle, and the
// menu of spectrum settings. Each is in the tab order with an accessible name.
#ifndef TOVANEK_CHART_SPECTRUM_CONTROLS_H
#define TOVANEK_CHART_SPECTRUM_CONTROLS_H

#include <QMenu>
#include <QObject>
#include <QToolButton>
#include <functional>

#include "chart/spectrum_settings.h"

namespace tovanek::chart {

class SpectrumControls : public QObject {
    Q_OBJECT

public:
    // The buttons are children of `chart`, which lays them out.
    explicit SpectrumControls(QWidget &chart);

    QToolButton &SpectrumButton() { return *spectrum_; }
    QToolButton &TableButton() { return *table_; }
    QToolButton &SettingsButton() { return *settings_; }
    // Checks the menu entries that match `settings`.
    void ShowSettings(const SpectrumSettings &settings);

signals:
    void spectrumToggled(bool shown);
    void tableToggled(bool shown);
    // One entry of the settings menu was chosen: it changes `settings` in place.
    void settingChosen(const std::function<void(SpectrumSettings &)> &change);

private:
    QToolButton *MakeToggle(QWidget &chart, const QString &text, const QString &name, const QString &tip);
    void AddChoice(QMenu &menu, const QString &text, std::function<bool(const SpectrumSettings &)> isChosen,
                   std::function<void(SpectrumSettings &)> change);
    void BuildMenu();

    QToolButton *spectrum_;
    QToolButton *table_;
    QToolButton *settings_;
    QMenu *menu_;
    std::vector<std::pair<QAction *, std::function<bool(const SpectrumSettings &)>>> choices_;
};

}  // namespace tovanek::chart

#endif
