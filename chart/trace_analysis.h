// The spectra and measurements of a chart's traces, computed away from the chart: what goes in, what
// comes out, and the calculator that keeps the FFT plans and running averages between requests.
#ifndef TOVANEK_CHART_TRACE_ANALYSIS_H
#define TOVANEK_CHART_TRACE_ANALYSIS_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/averaging.h"
#include "analysis/measurements.h"
#include "analysis/peak.h"
#include "analysis/spectrum_calculator.h"
#include "analysis/tone_analysis.h"
#include "chart/spectrum_settings.h"

namespace tovanek::chart {

// Samples of one trace, copied on the chart's thread. Either set may be empty when not wanted.
struct TraceSamples {
    int trace = 0;
    std::string name;
    // The newest `blockSize` samples (live), or a power of two from the span on screen (held). Buffers
    // go back and forth between the chart and the worker, so that a refresh neither allocates nor
    // clears megabytes on the chart's thread.
    std::vector<double> spectrumBlock;
    // The measured span: cursor A to B, else the span on screen.
    std::vector<double> measuredSpan;
    // Why there is no spectrum block, when there is none although a spectrum is wanted.
    std::string spectrumShortfall;
};

// (frequency in Hz, level) pairs: the highest bin of each pixel column, what a picture of the spectrum draws.
using SpectrumOutline = std::vector<std::pair<double, double>>;

struct AnalysisRequest {
    SpectrumSettings settings;
    // Pixel columns of the plot, for the outline.
    int columns = 1000;
    // Changes whenever the settings or the kind of span change: the running averages start again.
    uint64_t settingsGeneration = 0;
    double sampleRateHz = 1.0;
    // Averaging applies to successive live blocks only; a held span is one spectrum.
    bool average = false;
    bool wantSpectrum = false;
    bool wantMeasurements = false;
    // The measured span in seconds on the chart's time axis, and whether cursors set it.
    double firstSeconds = 0;
    double lastSeconds = 0;
    bool betweenCursors = false;
    std::vector<TraceSamples> traces;
};

struct TraceSpectrum {
    int trace = 0;
    std::string name;
    // The averaged spectrum on the chosen scale, one value per bin; empty with `error` set when none
    // could be taken.
    std::vector<double> scaled;
    analysis::FrequencyAxis axis;
    size_t blockSize = 0;
    SpectrumOutline outline;
    std::optional<analysis::SpectralPeak> peak;
    // The peak's level on the chosen scale.
    double peakLevel = 0;
    std::string error;
};

struct MeasuredTrace {
    std::string name;
    analysis::SampleMeasurements values{};
    std::optional<analysis::ToneAnalysis> tone;
};

// The measurement table: one row per shown trace, over one span.
struct MeasuredSpan {
    double firstSeconds = 0;
    double lastSeconds = 0;
    bool betweenCursors = false;
    std::vector<MeasuredTrace> rows;
};

struct AnalysisResult {
    SpectrumSettings settings;
    uint64_t settingsGeneration = 0;
    double sampleRateHz = 1.0;
    bool hasSpectrum = false;
    bool hasMeasurements = false;
    std::vector<TraceSpectrum> spectra;
    MeasuredSpan measured;
    // The request's sample buffers, handed back for the next request.
    std::vector<TraceSamples> spareSamples;
};

// Not shared between threads: the worker owns one. It keeps an FFT plan per block size and window, and
// one running average per trace.
class TraceAnalyser {
public:
    // Takes the request's sample buffers into the result's spares.
    AnalysisResult Analyse(AnalysisRequest &request);

private:
    TraceSpectrum SpectrumOf(const AnalysisRequest &request, const TraceSamples &samples);
    MeasuredTrace MeasurementsOf(const AnalysisRequest &request, const TraceSamples &samples);
    analysis::SpectrumCalculator &CalculatorFor(size_t size, analysis::WindowKind window);

    std::map<std::pair<size_t, analysis::WindowKind>, std::unique_ptr<analysis::SpectrumCalculator>> calculators_;
    std::map<int, analysis::SpectrumAverager> averagers_;
    uint64_t averagedGeneration_ = UINT64_MAX;
};

// The largest size that SpectrumCalculator takes within `available` samples; 0 when too few.
size_t LargestBlockWithin(size_t available);

// The highest level of the bins that fall on each of `columns` columns spread over the axis from DC (a
// logarithmic axis: from the first bin) to Nyquist; bins with no finite level are left out.
SpectrumOutline OutlineOf(const std::vector<double> &levels, double binWidthHz, bool logarithmic, int columns);

// The level of a lone tone of `power` (mean square) on the spectrum's scale.
double LevelOnScale(const analysis::PowerSpectrum &like, double power, const SpectrumSettings &settings);

}  // namespace tovanek::chart

#endif
