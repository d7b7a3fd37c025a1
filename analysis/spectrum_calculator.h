// The power spectrum of blocks of one size and one window, with the FFT plan made once and reused.
#ifndef TOVANEK_ANALYSIS_SPECTRUM_CALCULATOR_H
#define TOVANEK_ANALYSIS_SPECTRUM_CALCULATOR_H

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/power_spectrum.h"
#include "analysis/window.h"

namespace tovanek::analysis {

// Samples come in as double, as the acquisition delivers them, and are windowed in double; the FFT itself
// runs in float (the only build of the FFT library that the system ships), and the power is summed in
// double. A calculator is not shared between threads: each worker makes its own.
class SpectrumCalculator {
public:
    static constexpr size_t kSmallestSize = 16;
    static constexpr size_t kLargestSize = size_t{1} << 20;
    // Powers of two from kSmallestSize to kLargestSize.
    static bool IsSupportedSize(size_t size);

    // Throws std::invalid_argument for a size that IsSupportedSize refuses.
    SpectrumCalculator(size_t size, WindowKind window);
    ~SpectrumCalculator();
    SpectrumCalculator(const SpectrumCalculator &) = delete;
    SpectrumCalculator &operator=(const SpectrumCalculator &) = delete;

    size_t size() const { return window_.size(); }
    WindowKind window() const { return kind_; }

    // Fills `spectrum` from exactly size() samples taken at `sampleRateHz`. A block of another length, a
    // sample that is not finite or a rate that is not positive leaves `spectrum` as it was, sets `error`
    // and returns false.
    bool Compute(std::span<const double> block, double sampleRateHz, PowerSpectrum &spectrum, std::string &error);

private:
    struct Plan;

    WindowKind kind_;
    std::vector<double> window_;
    std::unique_ptr<Plan> plan_;
};

}  // namespace tovanek::analysis

#endif
