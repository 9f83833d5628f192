#pragma once
// The level table: every level is a mission with a number of enemies placed at the start, a number
// of takedowns required and the worst finishing position allowed. Row n is read at index n - 1.
// The in-race manager carries the first two columns as its own fields (scene data, from these
// defaults) and the third class-wide (InGameUIManager::LevelRank).
#include <algorithm>
#include <vector>

namespace nb::LevelTable {

inline constexpr int kLevels = 15;

// Enemies at the start (LevelAiCount).
inline const std::vector<int> kLevelAiCount{3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8};
// Takedowns required (DamageAi).
inline const std::vector<int> kDamageAi{1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7};
// Worst position allowed (LevelRank).
inline const std::vector<int> kLevelRank{4, 4, 4, 3, 3, 3, 2, 2, 2, 3, 3, 3, 1, 1, 1};

// Row `level` (1-based) of a column. A level outside the table reads its nearest row (below 1 the
// first, beyond the last the last) rather than memory past the column; an empty column reads 0.
inline int row(const std::vector<int>& column, int level) {
  if (column.empty()) return 0;
  const int last = static_cast<int>(column.size()) - 1;
  return column[static_cast<size_t>(std::clamp(int64_t{level} - 1, int64_t{0}, int64_t{last}))];
}

}  // namespace nb::LevelTable
