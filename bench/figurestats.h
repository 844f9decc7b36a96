/*
 * Sorts a copy of the timings and picks nearest-rank entries for the median, 90th and 99th
 * percentile, with msSince supplying those timings in milliseconds from the steady clock.
 */
#pragma once
// Percentiles of timed runs, shared by the figure writers.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace figures {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Stats {
    double median = 0, p90 = 0, p99 = 0;
    std::size_t n = 0;
};

// Nearest-rank percentiles.
inline Stats stats(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    // With no samples, every percentile stays 0 and n is 0.
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const auto at = [&v](double p) {
        // For 10 samples, p=0.99 gives rank ceil(9.9)=10, the largest value, and p=0.5 gives rank
        // 5; the clamp keeps the index between 0 and size-1.
        std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
        return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
    };
    s.median = at(0.5);
    s.p90 = at(0.9);
    s.p99 = at(0.99);
    return s;
}

} // namespace figures
