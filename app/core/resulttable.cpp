/*
 * Turns a result table into tab-separated text and works out cell moves, bar lengths and bar
 * colours as plain values. ResultTableCopyText cuts the selected blocks to the table, while
 * ResultTableText takes every cell; both fetch cells through FieldText and join them with
 * AppendLine. WriteResultTableText saves the full text, replacing the target's content.
 */
#include "app/core/resulttable.h"

#include "framework/base/filereplace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Both ends of a block are inclusive.
bool Contains(const QuaskoCellBlock& block, int row, int column)
{
  return row >= block.top && row <= block.bottom && column >= block.left && column <= block.right;
}

bool IsSelected(const std::vector<QuaskoCellBlock>& blocks, int row, int column)
{
  for (const QuaskoCellBlock& block : blocks)
    if (Contains(block, row, column))
      return true;
  return false;
}

// A cell of another kind gives an empty field rather than none, so later fields stay under their
// headings.
std::string FieldText(const QuaskoResultTable& table, int row, int column)
{
  if (table.CellKind(row, column) != QuaskoCellKind::kText)
    return std::string();
  return table.CellText(row, column);
}

// One line of fields separated by tabs.
void AppendLine(std::string& text, const std::vector<std::string>& fields)
{
  for (std::size_t i = 0; i < fields.size(); ++i)
  {
    if (i > 0)
      text += '\t';
    text += fields[i];
  }
  text += '\n';
}
} // namespace

std::string ResultTableCopyText(const QuaskoResultTable& table, const std::vector<QuaskoCellBlock>& blocks)
{
  const int rows = table.RowCount();
  const int columns = table.ColumnCount();
  // The blocks cut to the table; the bounding rectangle of what is left.
  std::vector<QuaskoCellBlock> inside;
  // Starts inside out, so the first block kept sets all four edges through min and max.
  QuaskoCellBlock bounds{rows, columns, -1, -1};
  for (QuaskoCellBlock block : blocks)
  {
    block.top = std::max(block.top, 0);
    block.left = std::max(block.left, 0);
    block.bottom = std::min(block.bottom, rows - 1);
    block.right = std::min(block.right, columns - 1);
    if (block.top > block.bottom || block.left > block.right)
      continue;
    inside.push_back(block);
    bounds.top = std::min(bounds.top, block.top);
    bounds.left = std::min(bounds.left, block.left);
    bounds.bottom = std::max(bounds.bottom, block.bottom);
    bounds.right = std::max(bounds.right, block.right);
  }
  if (inside.empty())
    return std::string();

  // Collected by column number, not block by block, so the columns come out in table order and
  // once each, even where blocks overlap. Blocks over columns 4-5 and 1-2 give 1, 2, 4, 5.
  std::vector<int> marked;
  for (int column = bounds.left; column <= bounds.right; ++column)
    for (const QuaskoCellBlock& block : inside)
      if (column >= block.left && column <= block.right)
      {
        marked.push_back(column);
        break;
      }

  std::string text;
  std::vector<std::string> fields;
  for (int column : marked)
    fields.push_back(table.Heading(column));
  AppendLine(text, fields);
  for (int row = bounds.top; row <= bounds.bottom; ++row)
  {
    fields.clear();
    bool any = false;
    for (int column : marked)
    {
      // Separate blocks share the marked columns, so a cell in none of them is left blank. With
      // only (0, 0) and (1, 2) selected, row 0 has its text in the first field and row 1 in the
      // second.
      const bool selected = IsSelected(inside, row, column);
      any = any || selected;
      fields.push_back(selected ? FieldText(table, row, column) : std::string());
    }
    // Rows that lie between blocks and hold no selected cell are left out.
    if (any)
      AppendLine(text, fields);
  }
  return text;
}

std::string ResultTableText(const QuaskoResultTable& table)
{
  // Without columns the result is empty rather than a lone line end.
  if (table.ColumnCount() <= 0)
    return std::string();
  std::string text;
  std::vector<std::string> fields;
  for (int column = 0; column < table.ColumnCount(); ++column)
    fields.push_back(table.Heading(column));
  AppendLine(text, fields);
  for (int row = 0; row < table.RowCount(); ++row)
  {
    fields.clear();
    for (int column = 0; column < table.ColumnCount(); ++column)
      fields.push_back(FieldText(table, row, column));
    AppendLine(text, fields);
  }
  return text;
}

bool WriteResultTableText(const QuaskoResultTable& table, const std::string& path)
{
  // A failed save keeps the file that was there.
  return ArdentaLib::ReplaceFileContent(path, ResultTableText(table));
}

std::string FormatResultNumber(double value, int decimals)
{
  char buffer[64];
  // The clamp matters for negative counts too: printf treats a negative precision as absent and
  // would show six decimals.
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 15), value);
  // snprintf follows LC_NUMERIC; the tables always show a full stop.
  for (char* c = buffer; *c; ++c)
    if (*c == ',')
      *c = '.';
  return buffer;
}

// ---- key moves ---------------------------------------------------------------------------

QuaskoGridCell ResultGridKeyTarget(QuaskoGridKey key, bool shift, bool ctrl, QuaskoGridCell current, int rows,
                                   int columns)
{
  // An empty grid has no cell to move to, and the column and row arithmetic below would give -1.
  if (rows <= 0 || columns <= 0)
    return current;
  QuaskoGridCell target = current;
  switch (key)
  {
  // Tab wraps within its row: in a grid of 5 columns, column 4 goes to 0, and with shift 0 goes to
  // 4.
  case QuaskoGridKey::kTab:
    if (shift)
      target.column = current.column <= 0 ? columns - 1 : current.column - 1;
    else
      target.column = current.column >= columns - 1 ? 0 : current.column + 1;
    break;
  // End changes the target only from the last column, where it picks the last row; elsewhere the
  // current cell comes back. Home mirrors this from column 0.
  case QuaskoGridKey::kEnd:
    if (current.column == columns - 1)
      target.row = rows - 1;
    break;
  case QuaskoGridKey::kHome:
    if (current.column == 0)
      target.row = 0;
    break;
  // The arrow keys change the target only with ctrl, which takes them to the edge of the grid;
  // without it the current cell comes back.
  case QuaskoGridKey::kLeft:
    if (ctrl)
      target.column = 0;
    break;
  case QuaskoGridKey::kUp:
    if (ctrl)
      target.row = 0;
    break;
  case QuaskoGridKey::kRight:
    if (ctrl)
      target.column = columns - 1;
    break;
  case QuaskoGridKey::kDown:
    if (ctrl)
      target.row = rows - 1;
    break;
  case QuaskoGridKey::kOther:
    break;
  }
  return target;
}

// ---- bars --------------------------------------------------------------------------------

QuaskoBarColour ResultBarColour(int segment)
{
  // The clamp keeps each colour part within 0 to 255: segment 1 gives 156, 2, 119 and segment 100
  // gives 255, 200, 20.
  const int k = std::clamp(segment, 1, 100);
  return QuaskoBarColour{155 + k, 2 * k, 120 - k};
}

int ResultBarValue(double value, double largest)
{
  if (!(largest > 0.0))
    return 0;
  // Rounds to the nearest hundredth of the largest value, halves upward: 7 of 8 is 87.5 and
  // becomes 88, 1 of 3 becomes 33.
  const double bar = std::floor(value * 100.0 / largest + 0.5);
  // The negated test also catches NaN, which would fail a plain bar <= 0.0 and reach the cast.
  if (!(bar > 0.0))
    return 0;
  // The limit is applied before the cast, so a huge ratio can't overflow the int.
  return bar >= 100.0 ? 100 : static_cast<int>(bar);
}
