#include "modelcore/cellpool.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridoperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace
{

using quasko::CellPool;

constexpr std::size_t kBlock = CellPool::kBlockUnit;

TEST(CellPool, ReusesBlocksAndRemembersWhatTheyWereFilledWith)
{
  CellPool pool(3 * kBlock);
  std::optional<CellPool::Retention> retention(pool);
  void* plain = pool.Take(kBlock - 100);
  void* filled = pool.Take(kBlock);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plain) % kBlock, 0u) << "blocks are aligned for huge pages";
  std::memset(filled, 0, kBlock);
  pool.Give(plain, kBlock - 100);
  pool.GiveFilled(filled, kBlock, 0u);
  EXPECT_EQ(pool.KeptBytes(), 2 * kBlock);

  // Plain takes leave the filled block for those who want it filled.
  bool isFilled = true;
  EXPECT_EQ(pool.Take(kBlock), plain);
  EXPECT_EQ(pool.TakeFilled(kBlock, 0u, isFilled), filled);
  EXPECT_TRUE(isFilled);
  pool.GiveFilled(filled, kBlock / 2, 0u);
  EXPECT_EQ(pool.TakeFilled(kBlock, 0u, isFilled), filled);
  EXPECT_FALSE(isFilled) << "only half of it was filled";
  pool.GiveFilled(filled, kBlock, 1u);
  EXPECT_EQ(pool.TakeFilled(kBlock, 2u, isFilled), filled);
  EXPECT_FALSE(isFilled) << "filled with another pattern";

  // Beyond the limit, blocks of other sizes make room.
  pool.Give(plain, kBlock);
  pool.Give(filled, kBlock);
  void* large = pool.Take(2 * kBlock);
  pool.Give(large, 2 * kBlock);
  EXPECT_EQ(pool.KeptBytes(), 3 * kBlock) << "one small block made room for the large one";
  EXPECT_EQ(pool.Take(2 * kBlock), large);
  pool.Give(large, 2 * kBlock);
  EXPECT_EQ(pool.KeptBytes(), 3 * kBlock);

  // Without a retention nothing is kept, and what was kept goes.
  retention.reset();
  EXPECT_EQ(pool.KeptBytes(), 0u);
  pool.Give(pool.Take(kBlock), kBlock);
  EXPECT_EQ(pool.KeptBytes(), 0u);
}

// A grid lent out and given back unwritten leaves nodata-filled memory that
// the next grid of that size takes without a fill; a grid written to through
// any of its means does not.
TEST(CellPool, GridsOfCellsReuseTheirNoDataOnlyWhenNothingWroteToThem)
{
  const quasko::DenseGrid<float> like(600, 600, -9999.0f); // large enough for the pool
  const std::vector<std::pair<quasko::GridLocation, float>> cells{{{3, 4}, 1.5f}, {{599, 599}, 2.5f}};
  auto allNoData = [](const quasko::Grid<float>& grid) {
    const auto& dense = static_cast<const quasko::DenseGrid<float>&>(grid);
    return std::all_of(dense.Cells(), dense.Cells() + dense.CellCount(), [](float v) { return v == -9999.0f; });
  };
  const std::function<void(quasko::DenseGrid<float>&)> writes[] = {
    [](quasko::DenseGrid<float>&) {}, // read only
    [](quasko::DenseGrid<float>& g) { g.Set(quasko::GridLocation(10, 10), 7.0f); },
    [](quasko::DenseGrid<float>& g) { g.MutableCells()[12345] = 7.0f; },
    [](quasko::DenseGrid<float>& g) { g.CreateModifier()->Set(quasko::GridLocation(20, 20), 7.0f); },
  };
  for (const auto& write : writes)
  {
    auto lent = quasko::GridOfCells(like, quasko::kDenseGrid, cells);
    EXPECT_EQ(lent->Get(quasko::GridLocation(3, 4)), 1.5f);
    write(static_cast<quasko::DenseGrid<float>&>(*lent));
    quasko::FreeGridOfCells(std::move(lent), cells);
    EXPECT_TRUE(allNoData(*quasko::NewEmptyGridLike(like, quasko::kDenseGrid)));
  }
}

} // namespace
