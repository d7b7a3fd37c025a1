// Least-squares fit of an offset plus sines and cosines at known frequencies to samples at known times.
#pragma once

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace tovanek::test {

struct ToneFit {
    double offset = 0.0;
    std::vector<double> sines;    // the coefficient of sin(2π f t) for each frequency, in its order
    std::vector<double> cosines;  // likewise of cos(2π f t)
    double residualRms = 0.0;

    double amplitude(size_t tone) const { return std::hypot(sines[tone], cosines[tone]); }
};

namespace toneFitDetail {

inline std::vector<double> basis(double t, const std::vector<double> &frequencies) {
    std::vector<double> row{1.0};
    for (double frequency : frequencies) {
        row.push_back(std::sin(2.0 * std::numbers::pi * frequency * t));
        row.push_back(std::cos(2.0 * std::numbers::pi * frequency * t));
    }
    return row;
}

// Solves the normal equations by elimination with partial pivoting; they are small and well
// conditioned when the samples span a few periods of the lowest frequency.
inline std::vector<double> solve(std::vector<std::vector<double>> matrix, std::vector<double> rhs) {
    const size_t n = rhs.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t row = col + 1; row < n; ++row) {
            if (std::abs(matrix[row][col]) > std::abs(matrix[pivot][col])) pivot = row;
        }
        std::swap(matrix[col], matrix[pivot]);
        std::swap(rhs[col], rhs[pivot]);
        for (size_t row = col + 1; row < n; ++row) {
            const double factor = matrix[row][col] / matrix[col][col];
            for (size_t k = col; k < n; ++k) matrix[row][k] -= factor * matrix[col][k];
            rhs[row] -= factor * rhs[col];
        }
    }
    std::vector<double> solution(n);
    for (size_t row = n; row-- > 0;) {
        double sum = rhs[row];
        for (size_t k = row + 1; k < n; ++k) sum -= matrix[row][k] * solution[k];
        solution[row] = sum / matrix[row][row];
    }
    return solution;
}

}  // namespace toneFitDetail

inline ToneFit fitTones(const std::vector<double> &times, const std::vector<double> &values,
                        const std::vector<double> &frequencies) {
    const size_t n = 1 + 2 * frequencies.size();
    std::vector<std::vector<double>> normal(n, std::vector<double>(n, 0.0));
    std::vector<double> rhs(n, 0.0);
    for (size_t i = 0; i < times.size(); ++i) {
        const std::vector<double> row = toneFitDetail::basis(times[i], frequencies);
        for (size_t a = 0; a < n; ++a) {
            rhs[a] += row[a] * values[i];
            for (size_t b = 0; b < n; ++b) normal[a][b] += row[a] * row[b];
        }
    }
    const std::vector<double> solution = toneFitDetail::solve(normal, rhs);
    ToneFit fit;
    fit.offset = solution[0];
    for (size_t tone = 0; tone < frequencies.size(); ++tone) {
        fit.sines.push_back(solution[1 + 2 * tone]);
        fit.cosines.push_back(solution[2 + 2 * tone]);
    }
    double squares = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        const std::vector<double> row = toneFitDetail::basis(times[i], frequencies);
        double model = 0.0;
        for (size_t a = 0; a < n; ++a) model += row[a] * solution[a];
        squares += (values[i] - model) * (values[i] - model);
    }
    fit.residualRms = std::sqrt(squares / static_cast<double>(times.size()));
    return fit;
}

}  // namespace tovanek::test
