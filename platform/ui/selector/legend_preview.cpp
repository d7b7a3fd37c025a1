// Keeps an idle chart's traces in step with its group's channel field.
#include "selector/legend_preview.h"

#include "chart/strip_chart.h"

namespace tovanek::ui {
namespace {

// Finds the charts tied to a field's control and gives each the names in the field, now and on
// every edit, as long as the chart holds no point.
const char *const kChannelsControlProperty = "channelsControl";

void ShowNamed(chart::StripChart &chart, const ChoicesSource &source, const QString &text) {
    if (chart.NewestIndex() >= 0) return;
    const QStringList names = source.ExpandInOrder(text);
    // A text that names nothing still leaves one trace.
    chart.setTraceCount(std::max<int>(1, static_cast<int>(std::min<qsizetype>(names.size(), chart::StripChart::kMaximumTraces))));
    chart.SetTraceNames(names);
}

}  // namespace

void PreviewChannelsInLegends(QLineEdit *edit, int control, std::shared_ptr<ChoicesSource> source) {
    for (chart::StripChart *chart : edit->window()->findChildren<chart::StripChart *>()) {
        if (chart->property(kChannelsControlProperty).toInt() != control) continue;
        ShowNamed(*chart, *source, edit->text());
        // With the chart as context, the connection ends when the chart is destroyed; the captured
        // shared_ptr keeps the source alive until then.
        QObject::connect(edit, &QLineEdit::textChanged, chart, [chart, source](const QString &text) { ShowNamed(*chart, *source, text); });
    }
}

}  // namespace tovanek::ui
