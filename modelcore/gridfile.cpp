#include "modelcore/gridfile.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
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
  // The grids write large blocks, which the stream passes straight on.
  std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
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

// Reads a file through a buffer small enough to stay in the cache, so the
// records are decoded while the bytes are still there.
class ChunkReader {
 public:
  explicit ChunkReader(std::FILE* file) : file_(file), buffer_(new unsigned char[kSize]) {}

  // At least `size` (<= kSize) contiguous bytes at Data(), or IOException.
  void Need(size_t size) {
    if (end_ - pos_ >= size) return;
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    while (end_ < size) {
      const size_t got = std::fread(buffer_.get() + end_, 1, kSize - end_, file_);
      if (got == 0) throw IOException();
      end_ += got;
    }
  }
  size_t Available() const { return end_ - pos_; }
  const unsigned char* Data() const { return buffer_.get() + pos_; }
  void Skip(size_t size) { pos_ += size; }
  template <class V>
  V Field() {
    Need(sizeof(V));
    V value;
    std::memcpy(&value, Data(), sizeof value);
    Skip(sizeof value);
    return value;
  }

  static constexpr size_t kSize = 256 * 1024;

 private:
  std::FILE* file_;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Decodes `count` 16-byte element records of row `index` into (column,
// value) elements and checks them: element tags, the row, and columns
// strictly ascending from `previousColumn` and below `columns`. Sets `bad` on
// any violation and `noData` when some value equals nodata. Files of results
// hold hundreds of thousands of records, so four go at a time where SSE2 is
// there.
void DecodeElements(const unsigned char* p, size_t count, int32_t index, int32_t columns,
                    float nodata, int32_t& previousColumn, GridElement<float>* out, bool& bad,
                    bool& noData) {
  size_t e = 0;
#if defined(__SSE2__)
  if (count >= 4) {
    const __m128i tagWanted = _mm_set1_epi32(gridfile::kElementTag);
    const __m128i rowWanted = _mm_set1_epi32(index);
    const __m128i columnLimit = _mm_set1_epi32(columns);
    const __m128 nodataVector = _mm_set1_ps(nodata);
    __m128i good = _mm_set1_epi32(-1);
    __m128i noDataSeen = _mm_setzero_si128();
    __m128i previous = _mm_set1_epi32(previousColumn);  // its last lane is what counts
    for (; e + 4 <= count; e += 4, p += 64) {
      const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
      const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
      const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
      const __m128i lo01 = _mm_unpacklo_epi32(r0, r1);  // tag0 tag1 value0 value1
      const __m128i lo23 = _mm_unpacklo_epi32(r2, r3);
      const __m128i hi01 = _mm_unpackhi_epi32(r0, r1);  // row0 row1 column0 column1
      const __m128i hi23 = _mm_unpackhi_epi32(r2, r3);
      const __m128i tags = _mm_unpacklo_epi64(lo01, lo23);
      const __m128i values = _mm_unpackhi_epi64(lo01, lo23);
      const __m128i rowsOf = _mm_unpacklo_epi64(hi01, hi23);
      const __m128i columnsOf = _mm_unpackhi_epi64(hi01, hi23);
      // Each column against the one before it: the last of the previous four
      // moves into lane 0.
      const __m128i before =
          _mm_or_si128(_mm_slli_si128(columnsOf, 4), _mm_srli_si128(previous, 12));
      good = _mm_and_si128(good, _mm_cmpeq_epi32(tags, tagWanted));
      good = _mm_and_si128(good, _mm_cmpeq_epi32(rowsOf, rowWanted));
      good = _mm_and_si128(good, _mm_cmpgt_epi32(columnsOf, before));
      good = _mm_and_si128(good, _mm_cmpgt_epi32(columnLimit, columnsOf));
      noDataSeen = _mm_or_si128(
          noDataSeen, _mm_castps_si128(_mm_cmpeq_ps(_mm_castsi128_ps(values), nodataVector)));
      previous = columnsOf;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(out + e)),
                       _mm_unpacklo_epi32(columnsOf, values));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(out + e + 2)),
                       _mm_unpackhi_epi32(columnsOf, values));
    }
    bad = bad || _mm_movemask_epi8(good) != 0xFFFF;
    noData = noData || _mm_movemask_epi8(noDataSeen) != 0;
    previousColumn = _mm_cvtsi128_si32(_mm_srli_si128(previous, 12));
  }
#endif
  for (; e < count; ++e, p += 16) {
    int32_t tag, row, column;
    float value;
    std::memcpy(&tag, p, 4);
    std::memcpy(&value, p + 4, 4);
    std::memcpy(&row, p + 8, 4);
    std::memcpy(&column, p + 12, 4);
    bad = bad || tag != gridfile::kElementTag || row != index || column <= previousColumn ||
          column >= columns;
    noData = noData || value == nodata;
    previousColumn = column;
    out[e] = GridElement<float>(column, value);
  }
}

std::unique_ptr<Grid<float>> LoadSparse(std::FILE* file, uint64_t remaining, float nodata,
                                        int32_t rows, int32_t columns) {
  ChunkReader in(file);
  const int32_t storedRows = in.Field<int32_t>();
  remaining -= 4;
  if (storedRows < 0 || storedRows > rows) throw IOException();
  std::vector<SparseGridRow<float>> gridRows;
  gridRows.reserve(static_cast<size_t>(storedRows));
  int32_t previousRow = -1;
  for (int32_t i = 0; i < storedRows; ++i) {
    const int32_t tag = in.Field<int32_t>();
    const int32_t index = in.Field<int32_t>();
    const int32_t count = in.Field<int32_t>();
    remaining -= std::min<uint64_t>(remaining, 12);
    // The count must fit the grid and the file before anything is sized by it.
    if (tag != gridfile::kRowTag || index <= previousRow || index >= rows || count < 0 ||
        count > columns || remaining / 16 < static_cast<uint64_t>(count)) {
      throw IOException();
    }
    remaining -= static_cast<uint64_t>(count) * 16;
    previousRow = index;
    // Decode and check in one pass: tags, the row, columns strictly
    // ascending inside the grid; elements equal to nodata are dropped after.
    std::vector<GridElement<float>> elements(static_cast<size_t>(count));
    GridElement<float>* out = elements.data();
    int32_t previousColumn = -1;
    bool bad = false;
    bool noData = false;
    size_t left = static_cast<size_t>(count);
    while (left > 0) {
      in.Need(16);
      const size_t batch = std::min(left, in.Available() / 16);
      DecodeElements(in.Data(), batch, index, columns, nodata, previousColumn, out, bad, noData);
      in.Skip(batch * 16);
      out += batch;
      left -= batch;
    }
    if (bad) throw IOException();
    if (noData) {
      elements.erase(std::remove_if(elements.begin(), elements.end(),
                                    [nodata](const GridElement<float>& x) {
                                      return x.value == nodata;
                                    }),
                     elements.end());
    }
    if (!elements.empty()) gridRows.push_back(SparseGridRow<float>{index, std::move(elements)});
  }
  auto grid = std::make_unique<SparseGrid<float>>(rows, columns, nodata);
  grid->AdoptCheckedRows(std::move(gridRows));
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
