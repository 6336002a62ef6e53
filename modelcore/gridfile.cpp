#include "modelcore/gridfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/gridfileformat.h"
#include "modelcore/sparsegrid.h"

namespace quasko {

namespace {

template <class T>
void WriteGridFileOf(const std::string& path, const Grid<T>& grid) {
  // A larger buffer than the default turns the many small records of sparse
  // grids into few system calls.
  std::vector<char> buffer(1 << 20);
  std::ofstream out;
  out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!out.is_open()) throw IOException();
  grid.Write(out);
  out.close();
  if (out.fail()) throw IOException();
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads exactly `size` bytes or throws.
void ReadExactly(std::FILE* file, void* data, size_t size) {
  if (size != 0 && std::fread(data, 1, size, file) != size) throw IOException();
}

template <class V>
V ReadField(const unsigned char*& p) {
  V value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

std::unique_ptr<Grid<float>> LoadDense(std::FILE* file, uint64_t remaining, float nodata,
                                       int32_t rows, int32_t columns) {
  const uint64_t cells = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
  // Refuse before allocating: the file must hold every cell.
  if (cells > remaining / sizeof(float)) throw IOException();
  auto grid = std::make_unique<DenseGrid<float>>(rows, columns);
  grid->SetNoDataValue(nodata);
  ReadExactly(file, grid->MutableCells(), cells * sizeof(float));
  return grid;
}

std::unique_ptr<Grid<float>> LoadSparse(std::FILE* file, uint64_t remaining, float nodata,
                                        int32_t rows, int32_t columns) {
  if (remaining < 4 || remaining > std::numeric_limits<size_t>::max()) throw IOException();
  // The body is bounded by the real size of the file; read it in one go.
  std::vector<unsigned char> body(static_cast<size_t>(remaining));
  ReadExactly(file, body.data(), body.size());
  const unsigned char* p = body.data();
  const unsigned char* const end = p + body.size();

  auto grid = std::make_unique<SparseGrid<float>>(rows, columns, nodata);
  const int32_t storedRows = ReadField<int32_t>(p);
  if (storedRows < 0 || storedRows > rows) throw IOException();
  std::vector<GridElement<float>> elements;
  int32_t previousRow = -1;
  for (int32_t i = 0; i < storedRows; ++i) {
    if (end - p < 12) throw IOException();
    const int32_t tag = ReadField<int32_t>(p);
    const int32_t index = ReadField<int32_t>(p);
    const int32_t count = ReadField<int32_t>(p);
    if (tag != gridfile::kRowTag || index <= previousRow || index >= rows || count < 0 ||
        count > columns || static_cast<uint64_t>(end - p) / 16 < static_cast<uint64_t>(count)) {
      throw IOException();
    }
    previousRow = index;
    elements.clear();
    elements.reserve(static_cast<size_t>(count));
    int32_t previousColumn = -1;
    for (int32_t e = 0; e < count; ++e) {
      const int32_t elementTag = ReadField<int32_t>(p);
      const float value = ReadField<float>(p);
      const int32_t row = ReadField<int32_t>(p);
      const int32_t column = ReadField<int32_t>(p);
      if (elementTag != gridfile::kElementTag || row != index || column <= previousColumn ||
          column >= columns) {
        throw IOException();
      }
      previousColumn = column;
      elements.push_back(GridElement<float>{column, value});
    }
    // Checked above, so AppendRow cannot refuse it.
    if (count > 0) grid->AppendRow(index, std::move(elements));
  }
  return grid;
}

}  // namespace

void WriteGridFile(const std::string& path, const Grid<float>& grid) { WriteGridFileOf(path, grid); }
void WriteGridFile(const std::string& path, const Grid<int>& grid) { WriteGridFileOf(path, grid); }
void WriteGridFile(const std::string& path, const Grid<short>& grid) { WriteGridFileOf(path, grid); }

std::unique_ptr<Grid<float>> LoadBinaryGrid(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw IOException();
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) throw IOException();
  const uint64_t size = static_cast<uint64_t>(info.st_size);

  constexpr size_t kHeaderSize = 20;
  unsigned char header[kHeaderSize];
  if (size < kHeaderSize) throw IOException();
  ReadExactly(file.get(), header, kHeaderSize);
  const unsigned char* p = header;
  const int32_t tag = ReadField<int32_t>(p);
  const int32_t cellSize = ReadField<int32_t>(p);
  const float nodata = ReadField<float>(p);
  const int32_t rows = ReadField<int32_t>(p);
  const int32_t columns = ReadField<int32_t>(p);
  if ((tag != gridfile::kDenseTag && tag != gridfile::kSparseTag) || cellSize != 4 || rows < 0 ||
      columns < 0) {
    throw IOException();
  }
  const uint64_t remaining = size - kHeaderSize;
  try {
    return tag == gridfile::kDenseTag ? LoadDense(file.get(), remaining, nodata, rows, columns)
                                      : LoadSparse(file.get(), remaining, nodata, rows, columns);
  } catch (const IndexOutOfBoundsException&) {
    throw IOException();
  }
}

}  // namespace quasko
