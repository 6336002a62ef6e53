#pragma once
// The limits of a project: how many objects the document creates and a
// data version loads.

#include <cstddef>

// Children (of any kind) of one sector, the root included.
constexpr std::size_t kMaxSectorChildren = 7;
// A sector takes a new source only while it has fewer children than this.
constexpr std::size_t kMaxSourcesPerSector = 5;
constexpr std::size_t kMaxVariables = 30;
constexpr std::size_t kMaxSubstanceGroups = 3;
constexpr std::size_t kMaxSubstancesPerGroup = 5;
