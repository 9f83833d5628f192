#pragma once
// The p-th fraction (0..1) of a set of timings, nearest rank: 0.5 the median, 1 the worst.
#include <algorithm>
#include <vector>

inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}
