// Live, the analysis runs every refresh interval while the worker is free; held, only when the span,
// the cursors or the settings change. A result of settings already replaced is dropped.
#include "chart/chart_analysis.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <cmath>

#include "chart/analysis_request.h"
#include "chart/analysis_text.h"
#include "chart/chart_viewport.h"
#include "chart/spectrum_painter.h"

namespace tovanek::chart {

ChartAnalysis::ChartAnalysis(ChartViewport &chart)
    : QObject(&chart.Widget()), chart_(chart), controls_(new SpectrumControls(chart.Widget())),
      table_(new MeasurementTable(&chart.Widget())),
      copier_(new SampleCopier([&chart]() -> const std::vector<TraceHistory> & { return chart.Contents().traces; },
                               this, [&chart] { return chart.Contents().recorded; })) {
    auto analyser = std::make_shared<TraceAnalyser>();
    worker_ = std::make_unique<AnalysisWorker>(
        [analyser](AnalysisRequest &request) { return analyser->Analyse(request); },
        [this](AnalysisResult result) {
            auto spare = std::make_shared<std::vector<TraceSamples>>(std::move(result.spareSamples));
            auto shared = std::make_shared<const AnalysisResult>(std::move(result));
            QMetaObject::invokeMethod(this, [this, shared, spare] {
                spare_ = std::move(*spare);
                Accept(shared);
            }, Qt::QueuedConnection);
        });
    controls_->ShowSettings(settings_);
    connect(controls_, &SpectrumControls::spectrumToggled, this, &ChartAnalysis::SetSpectrumShown);
    connect(controls_, &SpectrumControls::tableToggled, this, &ChartAnalysis::SetTableShown);
    connect(controls_, &SpectrumControls::settingChosen, this, [this](const auto &change) {
        SpectrumSettings changed = settings_;
        change(changed);
        SetSettings(changed);
    });
    connect(&chart.View(), &ChartView::changed, this, &ChartAnalysis::RequestRefresh);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { if (!Held()) RequestRefresh(); });
}

// The worker goes first: no result may arrive for a half-destroyed analysis.
ChartAnalysis::~ChartAnalysis() { worker_.reset(); }

void ChartAnalysis::SetSpectrumShown(bool shown) {
    if (shown == spectrumShown_) return;
    spectrumShown_ = shown;
    controls_->SpectrumButton().setChecked(shown);
    // A spectrum from before the view was hidden is stale: the view says it is computing instead.
    spectrum_.reset();
    cursorAHz_.reset(), cursorBHz_.reset();
    SettingsChanged();
    emit shownChanged();
}

void ChartAnalysis::SetTableShown(bool shown) {
    if (shown == tableShown_) return;
    tableShown_ = shown;
    controls_->TableButton().setChecked(shown);
    table_->setVisible(shown);
    measured_.reset();
    SettingsChanged();
    emit shownChanged();
}

void ChartAnalysis::SetSettings(const SpectrumSettings &settings) {
    settings_ = settings;
    controls_->ShowSettings(settings_);
    SettingsChanged();
}

void ChartAnalysis::SetSoftwareTimed(bool softwareTimed) {
    if (softwareTimed == softwareTimed_) return;
    softwareTimed_ = softwareTimed;
    chart_.Widget().update();
}

// A spectrum of the old settings stays on screen until the new one comes, but is never averaged into it.
void ChartAnalysis::SettingsChanged() {
    ++generation_;
    if (spectrumShown_ || tableShown_) {
        refreshTimer_.start(kRefreshIntervalMs);
        RequestRefresh();
    } else {
        refreshTimer_.stop();
    }
    chart_.Widget().update();
}

void ChartAnalysis::RequestRefresh() {
    if (!spectrumShown_ && !tableShown_) return;
    if (copier_->Busy() || worker_->Busy()) refreshWanted_ = true;
    else Refresh();
}

// A recording is analysed as a held span whether or not its view follows the file: it has no newest
// block that changes by itself, and its spectrum is of the span on screen.
bool ChartAnalysis::Held() const { return chart_.View().IsPaused() || chart_.Contents().recorded; }

void ChartAnalysis::Refresh() {
    refreshWanted_ = false;
    const bool held = Held();
    pending_ = {};
    pending_.settings = settings_;
    // A held span is one spectrum: the running average starts again when the view goes live.
    pending_.settingsGeneration = generation_ * 2 + (held ? 1 : 0);
    pending_.sampleRateHz = 1.0 / chart_.Contents().secondsPerPoint;
    pending_.average = !held;
    pending_.wantSpectrum = spectrumShown_;
    pending_.wantMeasurements = tableShown_;
    pending_.columns = std::max(1, paintedArea_.width());
    copier_->Start(PlanRequest(chart_, pending_, spare_), [this] {
        if (!copier_->Error().empty()) MarkUnread(pending_, copier_->Error());
        worker_->Submit(std::move(pending_));
    });
}

// A spectrum of points that could not be read would be of NaN: it says why instead. The table reports
// such points as a gap.
void ChartAnalysis::MarkUnread(AnalysisRequest &request, const std::string &error) {
    for (TraceSamples &samples : request.traces) {
        samples.spectrumBlock.clear();
        samples.spectrumShortfall = error;
    }
}

void ChartAnalysis::Accept(std::shared_ptr<const AnalysisResult> result) {
    if (result->settingsGeneration / 2 == generation_) {
        if (result->hasSpectrum) spectrum_ = result;
        if (result->hasMeasurements) {
            measured_ = result->measured;
            table_->Show(*measured_, settings_.unit.name);
        }
        chart_.Widget().update();
        emit analysed();
    }
    if (refreshWanted_ || result->settingsGeneration / 2 != generation_) RequestRefresh();
}

QString ChartAnalysis::Note() const {
    const double period = chart_.Contents().secondsPerPoint;
    return QString("Sample period %1 s, %2").arg(period, 0, 'g', 6).arg(softwareTimed_ ? "software timing" : "device clock");
}

QStringList ChartAnalysis::PeakLines() const {
    QStringList lines;
    if (!spectrum_) return lines;
    for (const TraceSpectrum &trace : spectrum_->spectra) lines << PeakLine(trace, spectrum_->settings);
    return lines;
}

QString ChartAnalysis::Describe() const {
    QStringList parts;
    if (spectrumShown_) parts << Note() + "." << PeakLines().join(". ") + (spectrum_ ? "." : "") << CursorLines().join(". ");
    if (Measured()) parts << DescribeMeasurements(*measured_, settings_.unit.name);
    parts.removeAll(QString());
    return parts.join(" ");
}

void ChartAnalysis::Paint(QPainter &painter, const QRect &area) {
    paintedArea_ = area;
    SpectrumPicture picture;
    picture.result = spectrum_.get();
    const ChartContents contents = chart_.Contents();
    for (int trace = 0; trace < static_cast<int>(contents.traces.size()); ++trace) picture.colours.push_back(contents.palette.Colour(trace));
    picture.cursorAHz = cursorAHz_;
    picture.cursorBHz = cursorBHz_;
    picture.readout = PeakLines() + CursorLines();
    picture.note = Note();
    picture.text = chart_.Widget().palette().color(QPalette::WindowText);
    picture.background = chart_.Widget().palette().color(QPalette::Window);
    PaintSpectrum(painter, area, picture);
}

bool ChartAnalysis::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &chart_.Widget()) return false;
    if (event->type() == QEvent::KeyPress) return OnKey(*static_cast<QKeyEvent *>(event));
    return spectrumShown_ && OnMouse(*event);
}

bool ChartAnalysis::OnKey(const QKeyEvent &key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (key.key()) {
    case Qt::Key_F: SetSpectrumShown(!spectrumShown_); return true;
    case Qt::Key_T: SetTableShown(!tableShown_); return true;
    default: break;
    }
    if (!spectrumShown_) return false;
    switch (key.key()) {
    case Qt::Key_A:
    case Qt::Key_B: {
        PlaceCursor(key.key() == Qt::Key_B, FrequencyAt(hoverX_.value_or(paintedArea_.center().x())));
        return true;
    }
    case Qt::Key_Escape: PlaceCursor(false, std::nullopt), PlaceCursor(true, std::nullopt); return true;
    default: return false;
    }
}

// The time view's drags and wheel have no meaning over frequency; they are kept from it.
bool ChartAnalysis::OnMouse(QEvent &event) {
    switch (event.type()) {
    case QEvent::MouseMove: hoverX_ = static_cast<QMouseEvent &>(event).position().x(); return true;
    case QEvent::MouseButtonPress: {
        const auto &mouse = static_cast<QMouseEvent &>(event);
        if (mouse.button() != Qt::LeftButton) return false;
        PlaceCursor(mouse.modifiers().testFlag(Qt::ControlModifier), FrequencyAt(mouse.position().x()));
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

void ChartAnalysis::PlaceCursor(bool b, std::optional<double> hertz) {
    (b ? cursorBHz_ : cursorAHz_) = hertz;
    chart_.Widget().update();
    emit analysed();
}

std::optional<double> ChartAnalysis::FrequencyAt(double x) const {
    if (!spectrum_) return std::nullopt;
    return SpectrumFrameIn(paintedArea_, chart_.Widget().fontMetrics(), *spectrum_).FrequencyAt(x);
}

// Each cursor's frequency and each trace's level at the bin nearest to it, and the distance A to B.
QStringList ChartAnalysis::CursorLines() const {
    QStringList lines;
    if (!spectrum_) return lines;
    const auto lineFor = [this](const QString &name, double hertz) {
        QStringList levels;
        for (const TraceSpectrum &trace : spectrum_->spectra) {
            if (trace.scaled.empty()) continue;
            const auto bin = static_cast<size_t>(std::lround(trace.axis.BinOf(hertz)));
            if (bin < trace.scaled.size()) levels << QString::fromStdString(trace.name) + " " + FormatLevel(trace.scaled[bin], spectrum_->settings);
        }
        return QString("%1 %2: %3").arg(name, FormatFrequency(hertz), levels.join(", "));
    };
    if (cursorAHz_) lines << lineFor("A", *cursorAHz_);
    if (cursorBHz_) lines << lineFor("B", *cursorBHz_);
    if (cursorAHz_ && cursorBHz_) lines << "B − A: " + FormatFrequency(*cursorBHz_ - *cursorAHz_);
    return lines;
}

}  // namespace tovanek::chart
