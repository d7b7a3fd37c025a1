// Window, real FFT and the one-sided scaling that makes a bin read the mean-square of the tone on it.
#include "analysis/spectrum_calculator.h"

#include <kiss_fftr.h>

#include <bit>
#include <cmath>
#include <stdexcept>

namespace tovanek::analysis {

struct SpectrumCalculator::Plan {
    explicit Plan(size_t size)
        : config(kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr)), windowed(size), bins(size / 2 + 1) {
        if (!config) throw std::bad_alloc();
    }
    ~Plan() { kiss_fftr_free(config); }
    Plan(const Plan &) = delete;
    Plan &operator=(const Plan &) = delete;

    kiss_fftr_cfg config;
    std::vector<kiss_fft_scalar> windowed;
    std::vector<kiss_fft_cpx> bins;
};

bool SpectrumCalculator::IsSupportedSize(size_t size) {
    return std::has_single_bit(size) && size >= kSmallestSize && size <= kLargestSize;
}

SpectrumCalculator::SpectrumCalculator(size_t size, WindowKind window) : kind_(window) {
    if (!IsSupportedSize(size)) {
        throw std::invalid_argument("a spectrum takes a power of two from 16 to 1048576 samples, not " +
                                    std::to_string(size));
    }
    window_ = WindowSamples(window, size);
    plan_ = std::make_unique<Plan>(size);
}

SpectrumCalculator::~SpectrumCalculator() = default;

bool SpectrumCalculator::Compute(std::span<const double> block, double sampleRateHz, PowerSpectrum &spectrum,
                                 std::string &error) {
    const size_t size = window_.size();
    if (block.size() != size) {
        error = "the block holds " + std::to_string(block.size()) + " samples where " + std::to_string(size) +
                " are needed";
        return false;
    }
    if (!(std::isfinite(sampleRateHz) && sampleRateHz > 0.0)) {
        error = "the sample rate must be a positive number of hertz";
        return false;
    }
    for (size_t n = 0; n < size; ++n) {
        if (!std::isfinite(block[n])) {
            error = "sample " + std::to_string(n) + " of the block is not a finite number";
            return false;
        }
        plan_->windowed[n] = static_cast<kiss_fft_scalar>(block[n] * window_[n]);
    }
    kiss_fftr(plan_->config, plan_->windowed.data(), plan_->bins.data());

    // |X[k]| of a sine of amplitude A on bin k is A·N·gain/2; doubling every bin but DC and Nyquist folds
    // the negative frequencies in, so that bin k reads A²/2 and the bins sum to the block's mean square.
    const double gainCorrection = 1.0 / (static_cast<double>(size) * PropertiesOf(kind_).coherentGain);
    const double scale = gainCorrection * gainCorrection;
    const size_t binCount = plan_->bins.size();
    spectrum.power.resize(binCount);
    for (size_t k = 0; k < binCount; ++k) {
        const double real = plan_->bins[k].r;
        const double imaginary = plan_->bins[k].i;
        const double folded = (k == 0 || k == binCount - 1) ? 1.0 : 2.0;
        spectrum.power[k] = folded * scale * (real * real + imaginary * imaginary);
    }
    spectrum.sampleRateHz = sampleRateHz;
    spectrum.blockSize = size;
    spectrum.window = kind_;
    return true;
}

}  // namespace tovanek::analysis
