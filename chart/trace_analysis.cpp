// Runs on the analysis worker: spectra with their running averages and peaks, and the measurement rows.
#include "chart/trace_analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "analysis/spectrum_scale.h"

namespace tovanek::chart {
namespace {

// A block size and window in use now and then for tone figures: more plans only cost memory.
constexpr size_t kMostPlansKept = 4;

}  // namespace

// Rounds down to a power of two before capping: 5000 samples give 4096. The calculator still has
// the last word, so a size it does not support becomes 0.
size_t LargestBlockWithin(size_t available) {
    const size_t size = std::min(std::bit_floor(available), analysis::SpectrumCalculator::kLargestSize);
    return analysis::SpectrumCalculator::IsSupportedSize(size) ? size : 0;
}

// Bins come in rising frequency, so a column's bins are adjacent and only the last entry needs
// comparing. Each entry keeps its bin's own frequency, not the column's.
SpectrumOutline OutlineOf(const std::vector<double> &levels, double binWidthHz, bool logarithmic, int columns) {
    SpectrumOutline outline;
    // The last bin lies at Nyquist: 513 bins of 2 Hz reach 1024 Hz. Counting at least 3 bins keeps
    // the divisor above zero for very short input.
    const double nyquist = binWidthHz * static_cast<double>(std::max<size_t>(levels.size(), 3) - 1);
    const double lastColumn = std::max(columns - 1, 1);
    // No column matches -1, so the first finite bin adds an entry before back() is read.
    long column = -1;
    // DC has no place on a logarithmic axis.
    for (size_t bin = logarithmic ? 1 : 0; bin < levels.size(); ++bin) {
        const double hertz = static_cast<double>(bin) * binWidthHz;
        if (!std::isfinite(levels[bin])) continue;
        const double share = logarithmic ? analysis::LogAxisPosition(hertz, binWidthHz, nyquist) : hertz / nyquist;
        const long at = std::lround(share * lastColumn);
        if (at != column) outline.emplace_back(hertz, levels[bin]), column = at;
        else if (levels[bin] > outline.back().second) outline.back() = {hertz, levels[bin]};
    }
    return outline;
}

// A one-bin spectrum with the rate, block size and window of `like`, so that the tone is scaled as
// that spectrum's bins are.
double LevelOnScale(const analysis::PowerSpectrum &like, double power, const SpectrumSettings &settings) {
    analysis::PowerSpectrum tone{{power}, like.sampleRateHz, like.blockSize, like.window};
    return analysis::ScaleSpectrum(tone, settings.scale, settings.unit).front();
}

AnalysisResult TraceAnalyser::Analyse(AnalysisRequest &request) {
    // Without averaging the averagers are emptied on each request, so each spectrum stands alone.
    if (request.settingsGeneration != averagedGeneration_ || !request.average) {
        averagers_.clear();
        averagedGeneration_ = request.settingsGeneration;
    }
    AnalysisResult result{request.settings, request.settingsGeneration, request.sampleRateHz,
                          request.wantSpectrum, request.wantMeasurements, {}, {}, {}};
    result.measured = {request.firstSeconds, request.lastSeconds, request.betweenCursors, {}};
    for (const TraceSamples &samples : request.traces) {
        if (request.wantSpectrum) result.spectra.push_back(SpectrumOf(request, samples));
        if (request.wantMeasurements) result.measured.rows.push_back(MeasurementsOf(request, samples));
    }
    // Only after the loop, which still reads these buffers.
    result.spareSamples = std::move(request.traces);
    return result;
}

// The reference holds until a later call empties the cache, so use it before asking for another
// plan.
analysis::SpectrumCalculator &TraceAnalyser::CalculatorFor(size_t size, analysis::WindowKind window) {
    auto &calculator = calculators_[{size, window}];
    if (!calculator) {
        // The lookup above has already added an empty entry, so a fifth combination is what
        // empties the cache.
        if (calculators_.size() > kMostPlansKept) {
            // This destroys the entry `calculator` refers to, hence the fresh lookup; it finds one
            // entry and cannot recurse again.
            calculators_.clear();
            return CalculatorFor(size, window);
        }
        calculator = std::make_unique<analysis::SpectrumCalculator>(size, window);
    }
    return *calculator;
}

TraceSpectrum TraceAnalyser::SpectrumOf(const AnalysisRequest &request, const TraceSamples &samples) {
    TraceSpectrum spectrum{samples.trace, samples.name, {}, {}, 0, {}, std::nullopt, 0, samples.spectrumShortfall};
    if (!spectrum.error.empty()) return spectrum;
    const std::vector<double> &block = samples.spectrumBlock;
    analysis::PowerSpectrum latest;
    auto &calculator = CalculatorFor(block.size(), request.settings.window);
    // A failed block returns before the averager is touched, leaving the running average as it
    // was.
    if (!calculator.Compute(block, request.sampleRateHz, latest, spectrum.error)) return spectrum;
    // An existing averager keeps the averaging it was made with; a new settings generation
    // replaces it.
    auto averager = averagers_.try_emplace(samples.trace, request.settings.averaging).first;
    averager->second.Add(latest);
    const analysis::PowerSpectrum &power = averager->second.average();
    spectrum.axis = power.axis();
    spectrum.blockSize = power.blockSize;
    spectrum.scaled = analysis::ScaleSpectrum(power, request.settings.scale, request.settings.unit);
    spectrum.outline = OutlineOf(spectrum.scaled, spectrum.axis.binWidthHz, request.settings.logarithmicFrequency, request.columns);
    // The peak is sought in unscaled power, so its level is converted separately.
    spectrum.peak = analysis::FindPeak(power);
    if (spectrum.peak) spectrum.peakLevel = LevelOnScale(power, spectrum.peak->power, request.settings);
    return spectrum;
}

// The tone is read from the newest power of two of the measured span: frequency and period from its
// interpolated peak, SNR and THD from its bins. A span with a gap has no tone figures.
MeasuredTrace TraceAnalyser::MeasurementsOf(const AnalysisRequest &request, const TraceSamples &samples) {
    // These values cover the whole span, even one too short for tone figures.
    MeasuredTrace row{samples.name, analysis::MeasureSamples(samples.measuredSpan), std::nullopt};
    const std::vector<double> &span = samples.measuredSpan;
    const size_t size = LargestBlockWithin(span.size());
    if (size == 0) return row;
    analysis::PowerSpectrum power;
    std::string error;
    // Of 5000 samples, the first 904 are passed over.
    const std::span<const double> newest(span.end() - static_cast<std::ptrdiff_t>(size), span.end());
    // Uses the fixed tone window, whatever window the spectrum has; on failure the error is
    // dropped and the row has no tone.
    if (CalculatorFor(size, kToneWindow).Compute(newest, request.sampleRateHz, power, error))
        row.tone = analysis::AnalyseTone(power);
    return row;
}

}  // namespace tovanek::chart
