#pragma once

#include <cstdint>

namespace quasko
{

// The address of a grid cell: row 0 is the top row, column 0 the left column.
// Locations order row-major, so they can key ordered maps and cursors can
// compare positions. Cursors use a negative row or column for "before the
// first cell"; such a location is never a valid cell.
class GridLocation
{
public:
  constexpr GridLocation() noexcept = default;
  constexpr GridLocation(int32_t row, int32_t column) noexcept : row_(row), column_(column) {}

  constexpr int32_t Row() const noexcept { return row_; }
  constexpr int32_t Column() const noexcept { return column_; }
  void SetRow(int32_t row) noexcept { row_ = row; }
  void SetColumn(int32_t column) noexcept { column_ = column; }

  friend constexpr bool operator==(const GridLocation& a, const GridLocation& b) noexcept
  {
    return a.row_ == b.row_ && a.column_ == b.column_;
  }
  friend constexpr bool operator!=(const GridLocation& a, const GridLocation& b) noexcept { return !(a == b); }
  friend constexpr bool operator<(const GridLocation& a, const GridLocation& b) noexcept
  {
    return a.row_ < b.row_ || (a.row_ == b.row_ && a.column_ < b.column_);
  }
  friend constexpr bool operator>(const GridLocation& a, const GridLocation& b) noexcept { return b < a; }
  friend constexpr bool operator<=(const GridLocation& a, const GridLocation& b) noexcept { return !(b < a); }
  friend constexpr bool operator>=(const GridLocation& a, const GridLocation& b) noexcept { return !(a < b); }

private:
  int32_t row_ = 0;
  int32_t column_ = 0;
};

} // namespace quasko
