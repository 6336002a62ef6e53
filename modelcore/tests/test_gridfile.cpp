#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gridtesting.h"
#include "modelcore/gridfile.h"
#include "modelcore/gridfileformat.h"

using quasko::DenseGrid;
using quasko::GridLocation;
using quasko::SparseGrid;
using quasko_test::ReadAll;
using quasko_test::TempFolder;
using quasko_test::WriteAll;

namespace
{

// Little-endian bytes of 32-bit fields.
std::string Bytes(std::initializer_list<int32_t> fields)
{
  std::string out;
  for (int32_t f : fields)
    out.append(reinterpret_cast<const char*>(&f), 4);
  return out;
}
int32_t FloatBits(float f)
{
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

TEST(GridFile, LayoutOfEachKind)
{
  TempFolder folder;
  const std::string path = folder / "g.bin";

  DenseGrid<float> dense(2, 3, -1.0f);
  dense.Set(GridLocation(1, 2), 2.5f);
  quasko::WriteGridFile(path, dense);
  EXPECT_EQ(ReadAll(path), Bytes({4927, 4, FloatBits(-1.0f), 2, 3, FloatBits(-1.0f), FloatBits(-1.0f), FloatBits(-1.0f),
                                  FloatBits(-1.0f), FloatBits(-1.0f), FloatBits(2.5f)}));

  DenseGrid<short> shorts(2, 3, 7);
  quasko::WriteGridFile(path, shorts);
  const std::string shortBytes = ReadAll(path);
  ASSERT_EQ(shortBytes.size(), 30u);
  EXPECT_EQ(shortBytes.substr(0, 10), Bytes({4927, 2}) + std::string("\x07\x00", 2));

  SparseGrid<float> empty(4, 6, 0.0f);
  quasko::WriteGridFile(path, empty);
  EXPECT_EQ(ReadAll(path), Bytes({-758, 4, FloatBits(0.0f), 4, 6, 0}));

  SparseGrid<float> one(4, 6, 0.0f);
  one.Set(GridLocation(2, 5), 1.5f);
  quasko::WriteGridFile(path, one);
  EXPECT_EQ(ReadAll(path), Bytes({-758, 4, FloatBits(0.0f), 4, 6, 1, 9517, 2, 1, 761, FloatBits(1.5f), 2, 5}));

  one.Set(GridLocation(2, 1), -2.0f);
  one.Set(GridLocation(2, 3), 4.0f);
  quasko::WriteGridFile(path, one);
  EXPECT_EQ(
    ReadAll(path),
    Bytes({-758, 4,   FloatBits(0.0f), 4, 6, 1, 9517, 2, 3, 761, FloatBits(-2.0f), 2, 1, 761, FloatBits(4.0f), 2,
           3,    761, FloatBits(1.5f), 2, 5}));
}

TEST(GridFile, RoundTripKeepsKindExtentNoDataAndCells)
{
  TempFolder folder;
  const std::vector<float> cells = {1.0f, -9.0f, 0.0f, 3.25f, -9.0f, -9.0f, -9.0f, 7.0f, 1e30f, -2.0f, -9.0f, 5.0f};
  for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
  {
    SCOPED_TRACE(kind);
    auto grid = quasko_test::MakeGrid<float>(kind, 3, 4, -9.0f, cells);
    quasko::WriteGridFile(folder / "g.bin", *grid);
    auto loaded = quasko::LoadBinaryGrid(folder / "g.bin");
    EXPECT_EQ(loaded->Kind(), kind);
    EXPECT_EQ(loaded->Rows(), 3);
    EXPECT_EQ(loaded->Columns(), 4);
    EXPECT_EQ(loaded->NoData(), -9.0f);
    EXPECT_EQ(quasko_test::AllCells(*loaded), cells);
  }
  // Larger and random, so that long rows and many rows go through the reader.
  std::vector<float> random(50 * 60, -9.0f);
  uint32_t state = 12345;
  for (float& cell : random)
  {
    state = state * 1664525u + 1013904223u;
    if (state % 3 == 0)
      cell = static_cast<float>(state % 1000) / 8.0f;
  }
  for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
  {
    auto grid = quasko_test::MakeGrid<float>(kind, 50, 60, -9.0f, random);
    quasko::WriteGridFile(folder / "r.bin", *grid);
    EXPECT_EQ(quasko_test::AllCells(*quasko::LoadBinaryGrid(folder / "r.bin")), random);
  }
  // An empty sparse grid comes back empty.
  quasko::WriteGridFile(folder / "e.bin", SparseGrid<float>(5, 2, 0.0f));
  auto empty = quasko::LoadBinaryGrid(folder / "e.bin");
  EXPECT_EQ(empty->Kind(), quasko::kSparseGrid);
  EXPECT_EQ(empty->Rows(), 5);
  EXPECT_FALSE(empty->CreateIterator()->HasNext());
}

// Every cell of a grid file through the piece reader (GridFileCells), which
// reads sparse files row by row without building the grid: it must refuse
// what LoadBinaryGrid refuses. The row-major cell table it gave, up to the
// last cell handed over.
std::vector<float> CellsByPieces(const std::string& path)
{
  quasko::GridFileCells file(path);
  std::vector<float> cells;
  file.ForEachPiece([&](size_t first, const float* piece, size_t count) {
    cells.resize(std::max(cells.size(), first + count), file.NoData());
    std::copy(piece, piece + count, cells.begin() + static_cast<std::ptrdiff_t>(first));
  });
  return cells;
}

TEST(GridFile, DamagedFilesThrowIOException)
{
  const int32_t nd = FloatBits(0.0f);
  const std::string sparseHeader = Bytes({-758, 4, nd, 3, 4});
  auto element = [](int32_t row, int32_t column) { return Bytes({761, FloatBits(1.0f), row, column}); };
  struct Case
  {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
    {"empty file", ""},
    {"short header", Bytes({4927, 4, nd})},
    {"unknown tag", Bytes({4928, 4, nd, 1, 1, 0})},
    {"short cells", Bytes({4927, 2, 0, 1}) + std::string(8, '\0')},
    {"cut inside the cells", Bytes({4927, 4, nd, 2, 2, 1, 2, 3})},
    {"negative rows", Bytes({4927, 4, nd, -2, 3})},
    {"size the file cannot hold", Bytes({4927, 4, nd, 100000, 100000, 1})},
    {"sparse without row count", sparseHeader},
    {"more rows than the grid", sparseHeader + Bytes({4})},
    {"negative row count", sparseHeader + Bytes({-1})},
    {"wrong row tag", sparseHeader + Bytes({1, 9516, 0, 1}) + element(0, 0)},
    {"row outside", sparseHeader + Bytes({1, 9517, 3, 1}) + element(3, 0)},
    {"rows not ascending", sparseHeader + Bytes({2, 9517, 1, 1}) + element(1, 0) + Bytes({9517, 1, 1}) + element(1, 1)},
    {"more elements than columns", sparseHeader + Bytes({1, 9517, 0, 5})},
    {"element count past the end", sparseHeader + Bytes({1, 9517, 0, 2}) + element(0, 0)},
    {"wrong element tag", sparseHeader + Bytes({1, 9517, 0, 1, 760, nd, 0, 0})},
    {"element of another row", sparseHeader + Bytes({1, 9517, 0, 1}) + element(1, 0)},
    {"column outside", sparseHeader + Bytes({1, 9517, 0, 1}) + element(0, 4)},
    {"negative column", sparseHeader + Bytes({1, 9517, 0, 1}) + element(0, -1)},
    {"columns not ascending", sparseHeader + Bytes({1, 9517, 0, 2}) + element(0, 2) + element(0, 2)},
    {"cut inside an element", sparseHeader + Bytes({1, 9517, 0, 1, 761, nd})},
  };
  TempFolder folder;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    WriteAll(folder / "bad.bin", c.bytes);
    EXPECT_THROW(quasko::LoadBinaryGrid(folder / "bad.bin"), quasko::IOException);
    EXPECT_THROW(CellsByPieces(folder / "bad.bin"), quasko::IOException);
  }
  EXPECT_THROW(quasko::LoadBinaryGrid(folder / "missing.bin"), quasko::IOException);
  EXPECT_THROW(quasko::LoadBinaryGrid(folder / ""), quasko::IOException); // a folder
}

// Long rows are decoded several elements at a time: a fault must be found
// wherever in the row it sits, also across the steps.
TEST(GridFile, LongRowsAreCheckedAtEveryElement)
{
  struct Element
  {
    int32_t tag, row, column;
    float value;
  };
  auto rowBytes = [](const std::vector<Element>& elements) {
    std::string bytes = Bytes({-758, 4, FloatBits(0.0f), 3, 12, 1, 9517, 1, static_cast<int32_t>(elements.size())});
    for (const Element& e : elements)
      bytes += Bytes({e.tag, FloatBits(e.value), e.row, e.column});
    return bytes;
  };
  std::vector<Element> valid;
  for (int i = 0; i < 9; ++i)
    valid.push_back({761, 1, i + 2, static_cast<float>(i + 1)});
  valid[6].value = 0.0f; // equal to nodata: dropped, not stored

  TempFolder folder;
  WriteAll(folder / "row.bin", rowBytes(valid));
  auto grid = quasko::LoadBinaryGrid(folder / "row.bin");
  const std::vector<float> expectedRow = {0, 0, 1, 2, 3, 4, 5, 6, 0, 8, 9, 0};
  std::vector<float> row1;
  for (int c = 0; c < 12; ++c)
    row1.push_back(grid->Get(GridLocation(1, c)));
  EXPECT_EQ(row1, expectedRow);
  EXPECT_EQ(dynamic_cast<SparseGrid<float>&>(*grid).StoredCellCount(), 8u);
  std::vector<float> cells = CellsByPieces(folder / "row.bin");
  cells.resize(3 * 12, 0.0f);
  EXPECT_EQ(std::vector<float>(cells.begin() + 12, cells.begin() + 24), expectedRow);

  struct Fault
  {
    const char* name;
    size_t at;
    void (*apply)(Element&);
  };
  const Fault faults[] = {
    {"tag in the first step", 1, [](Element& e) { e.tag = 762; }},
    {"row in the first step", 2, [](Element& e) { e.row = 0; }},
    {"column repeated across steps", 4, [](Element& e) { e.column = 5; }},
    {"column going back", 6, [](Element& e) { e.column = 3; }},
    {"column outside in the tail", 8, [](Element& e) { e.column = 12; }},
    {"tag in the tail", 8, [](Element& e) { e.tag = 0; }},
  };
  for (const Fault& fault : faults)
  {
    SCOPED_TRACE(fault.name);
    std::vector<Element> elements = valid;
    fault.apply(elements[fault.at]);
    WriteAll(folder / "bad.bin", rowBytes(elements));
    EXPECT_THROW(quasko::LoadBinaryGrid(folder / "bad.bin"), quasko::IOException);
    EXPECT_THROW(CellsByPieces(folder / "bad.bin"), quasko::IOException);
  }
}

// A file larger than the reader's buffer: rows cross the places where one
// read ends and the next begins, so records are split between two reads.
TEST(GridFile, LargeSparseFilesAreReadAcrossBufferRefills)
{
  constexpr int32_t kRows = 80, kColumns = 2000, kPerRow = 1500;
  constexpr size_t kRowBytes = 12 + 16 * kPerRow;
  std::string bytes = Bytes({-758, 4, FloatBits(0.0f), kRows, kColumns, kRows});
  for (int32_t r = 0; r < kRows; ++r)
  {
    bytes += Bytes({9517, r, kPerRow});
    for (int32_t k = 0; k < kPerRow; ++k)
    {
      bytes += Bytes({761, FloatBits(static_cast<float>(r * kColumns + k + 1)), r, k + k / 3});
    }
  }
  ASSERT_GT(bytes.size(), (1u << 20) + 2 * kRowBytes); // past every place tried below
  TempFolder folder;
  WriteAll(folder / "big.bin", bytes);
  auto grid = quasko::LoadBinaryGrid(folder / "big.bin");
  ASSERT_EQ(grid->Kind(), quasko::kSparseGrid);
  EXPECT_EQ(dynamic_cast<SparseGrid<float>&>(*grid).StoredCellCount(), static_cast<size_t>(kRows * kPerRow));
  quasko::WriteGridFile(folder / "again.bin", *grid);
  EXPECT_EQ(ReadAll(folder / "again.bin"), bytes);

  // Faults in the records around each power-of-two offset from 64 KiB to
  // 1 MiB, where buffers of those sizes are refilled; and files cut there.
  auto recordAt = [&](size_t offset) {
    const size_t row = (offset - 24) / kRowBytes;
    const size_t inRow = (offset - 24) % kRowBytes;
    const size_t element = inRow < 12 ? 0 : (inRow - 12) / 16;
    return 24 + row * kRowBytes + 12 + element * 16;
  };
  for (size_t boundary = 64u << 10; boundary <= 1u << 20; boundary *= 2)
  {
    SCOPED_TRACE(boundary);
    const size_t at = recordAt(boundary);
    struct Fault
    {
      const char* name;
      size_t offset; // of the 32-bit field changed
      int32_t value;
    };
    int32_t column;
    std::memcpy(&column, bytes.data() + at - 4, 4); // of the record before
    const Fault faults[] = {
      {"tag of the split record", at, 760},
      {"row of the record after", at + 16 + 8, 99},
      {"column repeated", at + 12, column},
      {"column going back in the record after", at + 16 + 12, column},
    };
    for (const Fault& fault : faults)
    {
      SCOPED_TRACE(fault.name);
      std::string damaged = bytes;
      std::memcpy(&damaged[fault.offset], &fault.value, 4);
      WriteAll(folder / "bad.bin", damaged);
      EXPECT_THROW(quasko::LoadBinaryGrid(folder / "bad.bin"), quasko::IOException);
    }
    WriteAll(folder / "cut.bin", bytes.substr(0, boundary + 6));
    EXPECT_THROW(quasko::LoadBinaryGrid(folder / "cut.bin"), quasko::IOException);
  }
}

// Threads that share the rows of a file read each their rows through a
// reader of their own: the shares, however cut, give the cells of the
// whole file. Rows of 997 cells start at every offset in a page, and a
// dense share of many rows takes several reads.
TEST(GridFile, SharesOfRowsTogetherGiveTheWholeFile)
{
  constexpr int kRows = 301, kColumns = 997;
  std::vector<float> cells(static_cast<size_t>(kRows) * kColumns, -9.0f);
  for (size_t i = 0; i < cells.size(); ++i)
    if ((i / kColumns) % 3 != 1 && i % 7 != 0) // some rows and cells without data
      cells[i] = static_cast<float>(i % 1013) + 0.5f;
  TempFolder folder;
  for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
  {
    SCOPED_TRACE(kind);
    quasko::WriteGridFile(folder / "g.bin", *quasko_test::MakeGrid<float>(kind, kRows, kColumns, -9.0f, cells));
    const std::vector<std::vector<int>> cuts = {
      {0, 1, kRows}, {0, 150, kRows}, {0, 100, 201, kRows}, {0, 0, 300, kRows}, {-5, 7, kRows + 9}};
    // Each share of a sparse file alone, or starting where the share
    // before it noted that the rows go on.
    for (bool marked : {false, true})
      for (const std::vector<int>& cut : cuts)
      {
        std::vector<float> shared(cells.size(), -9.0f);
        quasko::SparseRowsMark mark;
        for (size_t k = 0; k + 1 < cut.size(); ++k)
        {
          quasko::GridFileCells file(folder / "g.bin");
          const quasko::SparseRowsMark from = mark;
          mark = {};
          file.ForEachPieceOfRows(
            cut[k], cut[k + 1],
            [&](size_t first, const float* piece, size_t count) {
              ASSERT_GE(first, static_cast<size_t>(std::max(cut[k], 0)) * kColumns) << "a cell before the share";
              ASSERT_LE(first + count, static_cast<size_t>(std::min(cut[k + 1], kRows)) * kColumns) << "past the share";
              std::copy(piece, piece + count, shared.begin() + static_cast<std::ptrdiff_t>(first));
            },
            marked && from.offset != 0 ? &from : nullptr, &mark);
          EXPECT_EQ(mark.offset != 0, kind == quasko::kSparseGrid && cut[k + 1] < kRows);
        }
        EXPECT_EQ(shared, cells);
      }
  }
  // A dense file cut short fails for any share: its size is checked first.
  quasko::WriteGridFile(folder / "d.bin",
                        *quasko_test::MakeGrid<float>(quasko::kDenseGrid, kRows, kColumns, -9.0f, cells));
  const std::string bytes = ReadAll(folder / "d.bin");
  WriteAll(folder / "d.bin", bytes.substr(0, bytes.size() - 4));
  quasko::GridFileCells cut(folder / "d.bin");
  EXPECT_THROW(cut.ForEachPieceOfRows(0, 1, [](size_t, const float*, size_t) {}), quasko::IOException);
}

// A loaded grid keeps its rows in memory set aside for the whole file; rows
// that grow, shrink, appear and disappear afterwards must stay correct, in
// the loaded grid and in a sparse copy of it.
TEST(GridFile, LoadedSparseGridsStayEditable)
{
  constexpr int kRows = 30, kColumns = 40;
  std::vector<float> cells(kRows * kColumns, -9.0f);
  uint32_t state = 777;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int r = 2; r < kRows; r += 2)
  {
    for (int c = 0; c < kColumns; ++c)
    {
      if (next() % 2 == 0)
        cells[r * kColumns + c] = static_cast<float>(r * 100 + c);
    }
  }
  TempFolder folder;
  auto source = quasko_test::MakeGrid<float>(quasko::kSparseGrid, kRows, kColumns, -9.0f, cells);
  quasko::WriteGridFile(folder / "g.bin", *source);
  auto loaded = quasko::LoadBinaryGrid(folder / "g.bin");
  SparseGrid<float> copy(*loaded);

  for (quasko::Grid<float>* grid : {loaded.get(), static_cast<quasko::Grid<float>*>(&copy)})
  {
    SCOPED_TRACE(grid == loaded.get() ? "loaded" : "copy");
    std::vector<float> expected = cells;
    auto set = [&](int r, int c, float v) {
      grid->Set(GridLocation(r, c), v);
      expected[r * kColumns + c] = v;
    };
    set(0, 5, 1.0f);  // a row before every stored one
    set(2, 39, 2.0f); // loaded rows grow at either end
    set(2, 0, 3.0f);
    for (int c = 0; c < kColumns; ++c)
      set(4, c, -9.0f); // a row disappears
    // Passes through a modifier: every odd row filled, every row from 10 on
    // thinned out.
    for (int pass = 0; pass < 2; ++pass)
    {
      auto modifier = grid->CreateModifier();
      for (int r = 0; r < kRows; ++r)
      {
        for (int c = 0; c < kColumns; ++c)
        {
          float v = expected[r * kColumns + c];
          if (pass == 0 && r % 2 == 1)
            v = static_cast<float>(r + c);
          if (pass == 1 && r >= 10 && next() % 3 == 0)
            v = -9.0f;
          modifier->Set(GridLocation(r, c), v);
          expected[r * kColumns + c] = v;
        }
      }
    }
    EXPECT_EQ(quasko_test::AllCells(*grid), expected);
  }
  // The copy and the loaded grid do not share cells.
  EXPECT_NE(quasko_test::AllCells(copy), cells);
  EXPECT_EQ(quasko_test::AllCells(*quasko::LoadBinaryGrid(folder / "g.bin")), cells);
}

TEST(GridFile, IntGridFilesLoadAsFloatBitPatterns)
{
  TempFolder folder;
  DenseGrid<int> ints(1, 1, 0);
  ints.Set(GridLocation(0, 0), FloatBits(2.0f));
  quasko::WriteGridFile(folder / "i.bin", ints);
  EXPECT_EQ(quasko::LoadBinaryGrid(folder / "i.bin")->Get(GridLocation(0, 0)), 2.0f);
}

TEST(GridFile, CellsAtAnyAddressAreWrittenAsTheyLie)
{
  // Cells 1 to 31 bytes behind their place in the file within a page are
  // copied through a buffer in pieces; every offset must give the same bytes.
  const size_t size = (size_t(5) << 19) + 13;
  std::vector<char> memory(size + 2 * 4096);
  char* const page = memory.data() + (4096 - reinterpret_cast<uintptr_t>(memory.data()) % 4096) % 4096;
  for (size_t i = 0; i < size + 64; ++i)
    page[i] = static_cast<char>(i * 2654435761u >> 13);
  for (size_t header : {size_t(20), size_t(24)})
    for (size_t offset = 0; offset < 64; ++offset)
    {
      std::ostringstream out;
      out << std::string(header, 'h');
      quasko::gridfile::WriteBytesAt(out, page + offset, size, header);
      const std::string written = out.str();
      ASSERT_EQ(written.size(), header + size) << header << " " << offset;
      EXPECT_TRUE(std::equal(page + offset, page + offset + size, written.begin() + header)) << header << " " << offset;
    }

  TempFolder folder;
  DenseGrid<float> grid(700, 1001, -1.0f);
  float* cells = grid.MutableCells();
  for (size_t i = 0; i < grid.CellCount(); ++i)
    cells[i] = static_cast<float>(i);
  quasko::WriteGridFile(folder / "g.bin", grid);
  const std::string file = ReadAll(folder / "g.bin");
  ASSERT_EQ(file.size(), quasko::gridfile::HeaderBytes<float>() + grid.CellCount() * 4);
  EXPECT_EQ(std::memcmp(file.data() + quasko::gridfile::HeaderBytes<float>(), cells, grid.CellCount() * 4), 0);
}

TEST(GridFile, WriteToAFileThatCannotBeCreatedThrows)
{
  TempFolder folder;
  EXPECT_THROW(quasko::WriteGridFile(folder / "no/such/folder/g.bin", DenseGrid<float>(1, 1, 0.0f)),
               quasko::IOException);
  EXPECT_THROW(quasko::WriteGridFile("/dev/full", DenseGrid<float>(10, 10, 0.0f)), quasko::IOException);
}

TEST(GridFile, AFailureNamesTheFileAndTheReason)
{
  TempFolder folder;
  WriteAll(folder / "bad.bin", Bytes({4928, 4, 0, 1, 1, 0}));
  struct Case
  {
    const char* name;
    std::string path;
    std::function<void(const std::string&)> work;
    std::string reason;
  };
  const auto load = [](const std::string& path) { quasko::LoadBinaryGrid(path); };
  const auto write = [](const std::string& path) { quasko::WriteGridFile(path, DenseGrid<float>(10, 10, 0.0f)); };
  const Case cases[] = {
    {"missing", folder / "missing.bin", load, std::strerror(ENOENT)},
    {"damaged", folder / "bad.bin", load, "not a whole grid file"},
    {"damaged, by pieces", folder / "bad.bin", [](const std::string& path) { CellsByPieces(path); },
     "not a whole grid file"},
    {"no folder", folder / "no/g.bin", write, std::strerror(ENOENT)},
    {"full disk", "/dev/full", write, std::strerror(ENOSPC)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    try
    {
      c.work(c.path);
      ADD_FAILURE() << "no exception";
    }
    catch (const quasko::IOException& error)
    {
      EXPECT_STREQ(error.what(), "input/output exception") << "the text stays the same";
      EXPECT_EQ(error.File(), c.path);
      EXPECT_EQ(error.Reason(), c.reason);
    }
  }
}

} // namespace
