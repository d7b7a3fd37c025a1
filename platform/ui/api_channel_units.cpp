// UiMakeChannelUnitsButton and UiGetChartScalings: the channel table of a group, and what its chart applies.
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>
#include <string>

#include "chart/strip_chart.h"
#include "run_time.h"
#include "ui.h"
#include "units/channel_units_dialog.h"
#include "units/units_store.h"

using namespace tovanek::ui;
using tovanek::chart::StripChart;

namespace {

// Puts a button under a channel text field that opens a table of the channels the field names, and
// reports the scaling its chart applies. Making the button ties the field to the nearest chart;
// each click then expands the field's current text, runs the dialog, and on acceptance replaces
// the shared store from ChannelUnits() and saves it. UiGetChartScalings reads the chart rather
// than that store, so it tells what the chart holds at the moment of the call.
const char kUnitsButtonName[] = "channelUnitsButton";

using ExpandText = int32_t (*)(const char *text, char *buffer, uint32_t bufferSize);

// The chart that shows what a channel field names: the one in the field's own group box.
StripChart *ChartBeside(QWidget *field) {
    // Climbs one parent at a time and searches everything below it, so the innermost container
    // that holds a chart wins. The result is null when no ancestor holds one.
    for (QWidget *around = field->parentWidget(); around; around = around->parentWidget())
        if (auto *chart = around->findChild<StripChart *>()) return chart;
    return nullptr;
}

// Calls expand twice, first with no buffer to learn the size and then to fill one. "Dev1/ai0,
// Dev1/ai1" is 18 characters, so the size is 19 with the NUL, and the result is two names. A
// failure of either call gives an empty list, just as a text that names nothing does.
QStringList ExpandedChannels(const QString &text, ExpandText expand) {
    const std::string list = text.toStdString();
    const int32_t size = expand(list.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::string expanded(static_cast<size_t>(size), '\0');
    if (expand(list.c_str(), expanded.data(), static_cast<uint32_t>(size)) < 0) return {};
    // Cuts off the terminator that the size included; otherwise the last channel's name would end
    // in a NUL character and match nothing.
    expanded.resize(std::strlen(expanded.c_str()));
    QStringList channels;
    for (const QString &channel : QString::fromStdString(expanded).split(',', Qt::SkipEmptyParts))
        channels << channel.trimmed();
    return channels;
}

void OpenChannelTable(QLineEdit *field, StripChart *chart, ExpandText expand) {
    const QString group = chart->group();
    // Read at the click, not when the button was made, so the table follows what the operator has
    // typed since.
    const QStringList channels = ExpandedChannels(field->text(), expand);
    if (channels.isEmpty()) {
        QMessageBox::warning(
            field->window(), "No channels",
            QString("Group %1's channel list names no channel the driver knows; correct it first.").arg(group));
        return;
    }
    ChannelUnitsDialog dialog(group, channels, ChannelUnits(), chart, field->window());
    if (dialog.exec() != QDialog::Accepted) return;
    // The store in memory is replaced before it is written to disk, so a failed write loses the
    // units only for the next start.
    ChannelUnits() = dialog.Model().Store();
    if (!SaveChannelUnits(ChannelUnits()))
        QMessageBox::warning(field->window(), "Channel units not remembered",
                             "The settings file could not be written; the units hold until the program ends.");
}

// A row of its own under the field, so that the button takes focus in turn after it.
bool PlaceUnderField(QLineEdit *field, QPushButton *button) {
    for (QFormLayout *form : field->parentWidget()->findChildren<QFormLayout *>()) {
        // getWidgetPosition leaves row untouched when the field is not in that form, so the -1 is
        // what marks a form to pass over. With the field in row 2 the button gets row 3 and the
        // later rows move down.
        int row = -1;
        QFormLayout::ItemRole role{};
        form->getWidgetPosition(field, &row, &role);
        if (row < 0) continue;
        form->insertRow(row + 1, QString(), button);
        return true;
    }
    return false;
}

}  // namespace

extern "C" int UiMakeChannelUnitsButton(int panel, int control,
                                        int32_t (*expandText)(const char *text, char *buffer, uint32_t bufferSize)) {
    return Guarded([&]() -> int {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        auto *field = qobject_cast<QLineEdit *>(found.widget);
        StripChart *chart = field ? ChartBeside(field) : nullptr;
        if (!chart) return UI_ERR_BAD_CONTROL;
        if (!expandText) return UI_ERR_BAD_VALUE;
        // A second call for the same group finds the button by its name and succeeds without
        // adding another. For a group "A" the name is "channelUnitsButtonA", looked for in the
        // whole window.
        if (field->window()->findChild<QPushButton *>(kUnitsButtonName + chart->group())) return UI_SUCCESS;
        auto *button = new QPushButton("Units…", field->parentWidget());
        button->setObjectName(kUnitsButtonName + chart->group());
        button->setAccessibleName(QString("Group %1 channel units").arg(chart->group()));
        button->setToolTip("Name, unit, scale and offset of each channel");
        if (!PlaceUnderField(field, button)) return UI_ERR_BAD_CONTROL;
        QWidget::setTabOrder(field, button);
        // The field is the connection's context, so Qt drops the connection when the field is
        // destroyed. The chart and expandText are held as plain pointers and must stay valid for
        // as long as the button can be clicked.
        QObject::connect(button, &QPushButton::clicked, field,
                         [field, chart, expandText] { OpenChannelTable(field, chart, expandText); });
        return UI_SUCCESS;
    });
}

extern "C" int UiGetChartScalings(int panel, int control, double *scales, double *offsets, int count, char *unit,
                                  size_t unitSize) {
    return Guarded([&]() -> int {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        auto *chart = qobject_cast<StripChart *>(found.widget);
        if (!chart) return UI_ERR_BAD_CONTROL;
        if (!scales || !offsets || count < 0 || !unit || unitSize == 0) return UI_ERR_BAD_VALUE;
        // Fills all count entries, whatever the number of traces, so the caller's arrays need room
        // for count values each.
        for (int trace = 0; trace < count; ++trace) {
            const tovanek::chart::TraceScaling scaling = tovanek::chart::ScalingOf(chart->Scalings(), trace);
            scales[trace] = scaling.scale;
            offsets[trace] = scaling.offset;
        }
        const QByteArray text = chart->Unit().toUtf8();
        // One byte is reserved for the NUL: with a unitSize of 4, "mbar" is kept as "mba".
        const size_t kept = std::min(unitSize - 1, static_cast<size_t>(text.size()));
        std::memcpy(unit, text.constData(), kept);
        unit[kept] = '\0';
        // An empty list of scalings means that the chart shows volts as they come.
        return chart->Scalings().empty() ? 0 : 1;
    });
}
