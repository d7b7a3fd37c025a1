// The settings menu opens from the keyboard as any menu button does (Space or Enter on it), and every
// entry is a checkable action that a screen reader reads and triggers.
#include "chart/spectrum_controls.h"

#include <QActionGroup>

#include "analysis/spectrum_calculator.h"

namespace tovanek::chart {
namespace {

using analysis::AveragingMode;
using analysis::SpectrumScale;
using analysis::WindowKind;

constexpr size_t kSmallestOffered = 256;

// Dividing loses nothing for the sizes offered, which are powers of two: 256 stays "256" and 4096
// becomes "4 Ki".
QString SizeText(size_t size) {
    return size >= 1024 * 1024 ? QString("%1 Mi").arg(size / (1024 * 1024))
           : size >= 1024      ? QString("%1 Ki").arg(size / 1024)
                               : QString::number(size);
}

}  // namespace

// The buttons are children of the chart and the menu is a child of its button, so Qt deletes them
// with their parents. menu_ takes settings_ as its parent, so settings_ has to be initialised
// first.
SpectrumControls::SpectrumControls(QWidget &chart)
    : QObject(&chart),
      spectrum_(MakeToggle(chart, "Spectrum", "Spectrum view", "Shows the spectrum of the traces instead of time (F)")),
      table_(MakeToggle(chart, "Measure", "Measurement table", "Shows the measurements of each trace (T)")),
      settings_(new QToolButton(&chart)), menu_(new QMenu(settings_)) {
    settings_->setText("Settings");
    settings_->setAccessibleName("Spectrum settings");
    settings_->setToolTip("Block size, window, averaging, scale and frequency axis of the spectrum");
    settings_->setFocusPolicy(Qt::TabFocus);
    settings_->setPopupMode(QToolButton::InstantPopup);
    settings_->setMenu(menu_);
    BuildMenu();
    // toggled reports every change of state, including one made by setChecked in code, so
    // listeners hear of those as well as of clicks.
    connect(spectrum_, &QToolButton::toggled, this, &SpectrumControls::spectrumToggled);
    connect(table_, &QToolButton::toggled, this, &SpectrumControls::tableToggled);
}

QToolButton *SpectrumControls::MakeToggle(QWidget &chart, const QString &text, const QString &name, const QString &tip) {
    auto *button = new QToolButton(&chart);
    button->setText(text);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(name);
    button->setToolTip(tip);
    return button;
}

// Each entry is a pair of functions: `isChosen` tells whether given settings match it, and
// `change` writes its value into settings. This class holds no settings of its own; it hands
// `change` out through settingChosen for the receiver to apply.
void SpectrumControls::AddChoice(QMenu &menu, const QString &text, std::function<bool(const SpectrumSettings &)> isChosen,
                                 std::function<void(SpectrumSettings &)> change) {
    // The group is a child of its submenu, so the first entry creates it and later ones find it.
    // An action group is exclusive by default, which keeps one entry ticked per submenu without
    // tying the submenus together.
    auto *group = menu.findChild<QActionGroup *>();
    if (!group) group = new QActionGroup(&menu);
    QAction *action = menu.addAction(text);
    action->setCheckable(true);
    group->addAction(action);
    // triggered comes from a user's choice and not from setChecked, so ShowSettings can move the
    // ticks without sending the settings round again.
    connect(action, &QAction::triggered, this, [this, change = std::move(change)] { emit settingChosen(change); });
    choices_.emplace_back(action, std::move(isChosen));
}

void SpectrumControls::BuildMenu() {
    QMenu &sizes = *menu_->addMenu("Block &size (live)");
    // Doubling from 256 offers 256, 512, 1024 and so on, with kLargestSize itself included if the
    // doubling meets it. The lambdas capture `size` by value because the loop goes on changing it
    // and they run long after it has ended.
    for (size_t size = kSmallestOffered; size <= analysis::SpectrumCalculator::kLargestSize; size *= 2)
        AddChoice(sizes, SizeText(size), [size](auto &s) { return s.blockSize == size; }, [size](auto &s) { s.blockSize = size; });
    QMenu &windows = *menu_->addMenu("&Window");
    const std::pair<const char *, WindowKind> windowChoices[] = {{"Rectangular", WindowKind::Rectangular},
        {"Hann", WindowKind::Hann}, {"Flat-top", WindowKind::FlatTop}, {"Blackman-Harris", WindowKind::BlackmanHarris}};
    for (const auto &[text, choice] : windowChoices) {
        // A plain copy, as lambdas cannot portably capture a structured binding before C++20; it
        // also outlives the local array that `choice` refers to.
        const WindowKind kind = choice;
        AddChoice(windows, text, [kind](auto &s) { return s.window == kind; }, [kind](auto &s) { s.window = kind; });
    }
    QMenu &averaging = *menu_->addMenu("&Averaging");
    // The count matters only to linear averaging and the factor only to exponential; the other
    // modes' entries still carry a value for each, which choosing them writes into the settings.
    const std::tuple<const char *, AveragingMode, size_t, double> averagingChoices[] = {
        {"None", AveragingMode::None, 1, 0.1}, {"Linear over 4", AveragingMode::Linear, 4, 0.1},
        {"Linear over 16", AveragingMode::Linear, 16, 0.1}, {"Linear over 64", AveragingMode::Linear, 64, 0.1},
        {"Exponential, weight 1/4", AveragingMode::Exponential, 1, 0.25},
        {"Exponential, weight 1/16", AveragingMode::Exponential, 1, 1.0 / 16}};
    for (const auto &[text, mode, count, factor] : averagingChoices) {
        const analysis::AveragingSetup setup{mode, count, factor};
        AddChoice(averaging, text, [setup](auto &s) {
            const auto &a = s.averaging;
            // Only the field that the mode uses is compared, so linear over 4 is ticked whatever
            // factor the settings hold. Exact comparison of the factors works because 1/4 and 1/16
            // have exact binary forms.
            return a.mode == setup.mode && (a.mode != AveragingMode::Linear || a.count == setup.count) &&
                   (a.mode != AveragingMode::Exponential || a.factor == setup.factor);
        }, [setup](auto &s) { s.averaging = setup; });
    }
    QMenu &scales = *menu_->addMenu("S&cale");
    const std::pair<const char *, SpectrumScale> scaleChoices[] = {{"RMS in decibels", SpectrumScale::DecibelRms},
        {"Noise density (per √Hz)", SpectrumScale::DensityPerRootHz}, {"Linear RMS", SpectrumScale::LinearRms}};
    for (const auto &[text, choice] : scaleChoices) {
        const SpectrumScale scale = choice;
        AddChoice(scales, text, [scale](auto &s) { return s.scale == scale; }, [scale](auto &s) { s.scale = scale; });
    }
    QMenu &axis = *menu_->addMenu("&Frequency axis");
    // The two tests are opposites, so exactly one of these entries matches any settings.
    AddChoice(axis, "Linear", [](auto &s) { return !s.logarithmicFrequency; }, [](auto &s) { s.logarithmicFrequency = false; });
    AddChoice(axis, "Logarithmic", [](auto &s) { return s.logarithmicFrequency; }, [](auto &s) { s.logarithmicFrequency = true; });
}

void SpectrumControls::ShowSettings(const SpectrumSettings &settings) {
    // Every entry is tested anew, so one call brings all submenus into line. A value that is not
    // offered, such as a block size of 300, matches no entry of its submenu.
    for (auto &[action, isChosen] : choices_) action->setChecked(isChosen(settings));
}

}  // namespace tovanek::chart
