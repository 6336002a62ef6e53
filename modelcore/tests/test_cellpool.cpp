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
// The largest array of one block: arrays start kArrayLead bytes into it.
constexpr std::size_t kRoom = kBlock - CellPool::kArrayLead;

TEST(CellPool, ReusesBlocksAndRemembersWhatTheyWereFilledWith)
{
  CellPool pool(3 * kBlock);
  std::optional<CellPool::Retention> retention(pool);
  void* plain = pool.Take(kRoom - 100);
  void* filled = pool.Take(kRoom);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plain) % kBlock, CellPool::kArrayLead)
    << "blocks are aligned for huge pages, arrays a cache line into them";
  std::memset(filled, 0, kRoom);
  pool.Give(plain, kRoom - 100);
  pool.GiveFilled(filled, kRoom, 0u);
  EXPECT_EQ(pool.KeptBytes(), 2 * kBlock);

  // Plain takes leave the filled block for those who want it filled.
  bool isFilled = true;
  EXPECT_EQ(pool.Take(kRoom), plain);
  EXPECT_EQ(pool.TakeFilled(kRoom, 0u, isFilled), filled);
  EXPECT_TRUE(isFilled);
  pool.GiveFilled(filled, kRoom / 2, 0u);
  EXPECT_EQ(pool.TakeFilled(kRoom, 0u, isFilled), filled);
  EXPECT_FALSE(isFilled) << "only half of it was filled";
  pool.GiveFilled(filled, kRoom, 1u);
  EXPECT_EQ(pool.TakeFilled(kRoom, 2u, isFilled), filled);
  EXPECT_FALSE(isFilled) << "filled with another pattern";

  // Beyond the limit, blocks of other sizes make room.
  pool.Give(plain, kRoom);
  pool.Give(filled, kRoom);
  void* large = pool.Take(kBlock + kRoom);
  pool.Give(large, kBlock + kRoom);
  EXPECT_EQ(pool.KeptBytes(), 3 * kBlock) << "one small block made room for the large one";
  EXPECT_EQ(pool.Take(kBlock + kRoom), large);
  pool.Give(large, kBlock + kRoom);
  EXPECT_EQ(pool.KeptBytes(), 3 * kBlock);

  // Without a retention nothing is kept, and what was kept goes.
  retention.reset();
  EXPECT_EQ(pool.KeptBytes(), 0u);
  pool.Give(pool.Take(kRoom), kRoom);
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
