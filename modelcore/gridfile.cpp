#include "modelcore/gridfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridfileformat.h"
#include "modelcore/sparsegrid.h"

namespace quasko
{

namespace gridfile
{

void WriteBytesAt(std::ostream& out, const void* data, size_t size, size_t fileOffset)
{
  constexpr size_t kPage = 4096;
  constexpr size_t kBounce = size_t(1) << 20;
  const char* from = static_cast<const char*>(data);
  // How far the file lies ahead of the memory within a page.
  const size_t ahead = (fileOffset - reinterpret_cast<uintptr_t>(from)) % kPage;
  if (size < kBounce / 4 || ahead == 0 || ahead >= 32)
    return WriteBytes(out, data, size);
  // A megabyte, kept for the thread's later writes. The C library copies
  // pieces of a few hundred kilobytes with the same slow instruction, and
  // they would meet the same offsets on their way into the buffer.
  thread_local const std::unique_ptr<char, decltype(&std::free)> buffer(
    static_cast<char*>(std::aligned_alloc(kPage, kBounce + kPage)), &std::free);
  if (!buffer)
    return WriteBytes(out, data, size);
  while (size > 0)
  {
    const size_t at = fileOffset % kPage;
    const size_t n = std::min(size, kBounce + kPage - at);
    std::memcpy(buffer.get() + at, from, n);
    WriteBytes(out, buffer.get() + at, n);
    from += n;
    size -= n;
    fileOffset += n;
  }
}

} // namespace gridfile

namespace
{

// Runs work on the file at path; an IOException it throws leaves here naming
// the file, with the system's text when a system call failed and otherwise
// the given reason.
template <class Work>
auto OnFile(const std::string& path, const char* reason, Work&& work) -> decltype(work())
{
  errno = 0;
  try
  {
    return work();
  }
  catch (const IOException& error)
  {
    const int code = errno;
    if (!error.File().empty())
      throw;
    throw IOException(path, code != 0 ? std::generic_category().message(code) : std::string(reason));
  }
}

const char* const kNotWritten = "the grid could not be written whole";
const char* const kNotAGridFile = "not a whole grid file";

template <class T>
void WriteGridFileOf(const std::string& path, const Grid<T>& grid)
{
  OnFile(path, kNotWritten, [&] {
    // The grids write large blocks, which the stream passes straight on.
    std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out.is_open())
      throw IOException();
    grid.Write(out);
    out.close();
    if (out.fail())
      throw IOException();
  });
}

class FileDescriptor
{
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor()
  {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int Get() const { return fd_; }

private:
  int fd_;
};

// Reads up to `size` bytes; 0 only at the end of the file. IOException on
// an error.
size_t ReadSome(int fd, void* data, size_t size)
{
  for (;;)
  {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0)
      return static_cast<size_t>(got);
    if (errno != EINTR)
      throw IOException();
  }
}

// Reads a file from its start through a buffer small enough to stay in the
// cache, so the records are decoded while the bytes are still there. Reads
// go to a page boundary of the buffer and (after a full read) of the file, so
// the kernel copies whole aligned pages; bytes left over from the read before
// are moved to just before that boundary. The first read takes one page, as
// much as a header needs: a reader of a share of the rows goes on elsewhere.
class ChunkReader
{
public:
  // Room before the chunk for bytes left over; Need asks for no more.
  static constexpr size_t kSlack = 4096;
  static constexpr size_t kLargestChunk = 256 * 1024;

  // A chunk of `chunkSize` bytes, a multiple of kSlack, at most
  // kLargestChunk.
  ChunkReader(int fd, size_t chunkSize) : fd_(fd), chunkSize_(chunkSize), buffer_(Buffers().Take()) {}
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;
  ~ChunkReader() { Buffers().Give(buffer_); }

  // At least `size` (<= kSlack) contiguous bytes at Data(), or IOException.
  void Need(size_t size)
  {
    if (end_ - pos_ >= size)
      return;
    const size_t left = end_ - pos_;
    std::memmove(buffer_ + kSlack - left, buffer_ + pos_, left);
    pos_ = kSlack - left;
    end_ = kSlack;
    while (end_ - pos_ < size)
    {
      const size_t room = kSlack + (started_ ? chunkSize_ : kSlack) - end_;
      started_ = true;
      const size_t got = ReadSome(fd_, buffer_ + end_, room);
      if (got == 0)
        throw IOException();
      end_ += got;
      read_ += got;
    }
  }
  // The offset in the file of Data().
  uint64_t Position() const { return read_ - Available(); }
  // Goes on reading at `offset` of the file.
  void SeekTo(uint64_t offset)
  {
    // From the page boundary before it, as every read goes.
    const uint64_t page = offset & ~static_cast<uint64_t>(kSlack - 1);
    if (::lseek(fd_, static_cast<off_t>(page), SEEK_SET) < 0)
      throw IOException();
    read_ = page;
    pos_ = end_ = kSlack;
    started_ = true;
    Pass(offset - page);
  }
  // Passes `size` bytes without looking at them; IOException when the file
  // ends first.
  void Pass(uint64_t size)
  {
    for (;;)
    {
      const size_t held = static_cast<size_t>(std::min<uint64_t>(size, Available()));
      Skip(held);
      size -= held;
      if (size == 0)
        return;
      Need(1);
    }
  }
  // Replaces what the buffer holds by the file's bytes from `offset` (a page
  // boundary, for the kernel to copy whole pages) up to `end`, as many as
  // the buffer holds and one pread gives: Available() of them at Data(), 0
  // at the end of the file. The reader then serves only further ReadAt.
  void ReadAt(uint64_t offset, uint64_t end)
  {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(end - offset, kSlack + chunkSize_));
    for (;;)
    {
      const ssize_t got = ::pread(fd_, buffer_, size, static_cast<off_t>(offset));
      if (got >= 0)
      {
        pos_ = 0;
        end_ = static_cast<size_t>(got);
        return;
      }
      if (errno != EINTR)
        throw IOException();
    }
  }
  size_t Available() const { return end_ - pos_; }
  const unsigned char* Data() const { return buffer_ + pos_; }
  void Skip(size_t size) { pos_ += size; }
  template <class V>
  V Field()
  {
    Need(sizeof(V));
    V value;
    std::memcpy(&value, Data(), sizeof value);
    Skip(sizeof value);
    return value;
  }
  // Exactly `size` bytes into `out`: what the buffer holds, then straight
  // from the file. IOException when the file ends first.
  void ReadInto(void* out, size_t size)
  {
    auto* to = static_cast<unsigned char*>(out);
    const size_t held = std::min(size, Available());
    std::memcpy(to, Data(), held);
    Skip(held);
    for (size_t done = held; done < size;)
    {
      const size_t got = ReadSome(fd_, to + done, size - done);
      if (got == 0)
        throw IOException();
      done += got;
      read_ += got;
    }
  }

private:
  // The buffers of readers that are gone serve the next ones: their pages
  // are mapped and mostly in the cache already. As many are kept as readers
  // were open at once, a few at most.
  class BufferList
  {
  public:
    unsigned char* Take()
    {
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Free.empty())
        {
          unsigned char* buffer = m_Free.back();
          m_Free.pop_back();
          return buffer;
        }
      }
      return static_cast<unsigned char*>(::operator new (kSlack + kLargestChunk, std::align_val_t{kSlack}));
    }
    void Give(unsigned char* buffer) noexcept
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      try
      {
        m_Free.push_back(buffer);
        return;
      }
      catch (const std::bad_alloc&)
      {
      }
      ::operator delete (buffer, std::align_val_t{kSlack});
    }

  private:
    std::mutex m_Mutex;
    std::vector<unsigned char*> m_Free;
  };
  static BufferList& Buffers()
  {
    // Never destroyed: readers may be alive while statics go.
    static BufferList* buffers = new BufferList;
    return *buffers;
  }

  int fd_;
  size_t chunkSize_;
  unsigned char* buffer_;
  size_t pos_ = kSlack;
  size_t end_ = kSlack;
  bool started_ = false;
  // The bytes read from the file so far.
  uint64_t read_ = 0;
};

std::unique_ptr<Grid<float>> LoadDense(ChunkReader& in, uint64_t remaining, float nodata, int32_t rows, int32_t columns)
{
  const uint64_t cells = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
  // Refuse before allocating: the file must hold every cell.
  if (cells > remaining / sizeof(float))
    throw IOException();
  auto grid = std::make_unique<DenseGrid<float>>(rows, columns);
  grid->SetNoDataValue(nodata);
  in.ReadInto(grid->MutableCells(), cells * sizeof(float));
  return grid;
}

// Where decoded elements go: as (column, value) elements of a grid row, or
// as a table of values beside a table of columns, for readers that take the
// values of adjacent cells as they lie. Put stores element e; PutFour stores
// elements e to e + 3 from two loads of two records each.
struct ToElements
{
  GridElement<float>* out;
  ToElements From(size_t e) const { return ToElements{out + e}; }
  void Put(size_t e, int32_t column, float value) { out[e] = GridElement<float>(column, value); }
#if defined(__x86_64__) && defined(__GNUC__)
  __attribute__((target("avx2"), always_inline)) void PutFour(size_t e, __m256i a, __m256i b)
  {
    // (tag0 value0 row0 column0 tag1 value1 row1 column1) ->
    // (column0 value0 column1 value1 tag0 row0 tag1 row1)
    const __m256i toElements = _mm256_setr_epi32(3, 1, 7, 5, 0, 2, 4, 6);
    const __m256i elementsA = _mm256_permutevar8x32_epi32(a, toElements);
    const __m256i elementsB = _mm256_permutevar8x32_epi32(b, toElements);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(static_cast<void*>(out + e)),
                        _mm256_permute2x128_si256(elementsA, elementsB, 0x20));
  }
#endif
};

struct ToTables
{
  float* values;
  int32_t* columns;
  ToTables From(size_t e) const { return ToTables{values + e, columns + e}; }
  void Put(size_t e, int32_t column, float value)
  {
    values[e] = value;
    columns[e] = column;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  __attribute__((target("avx2"), always_inline)) void PutFour(size_t e, __m256i a, __m256i b)
  {
    // (tag0 value0 row0 column0 tag1 value1 row1 column1) ->
    // (value0 value1 column0 column1 ...), the same for records 2 and 3.
    const __m256i toTables = _mm256_setr_epi32(1, 5, 3, 7, 0, 2, 4, 6);
    const __m128i pairA = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(a, toTables));
    const __m128i pairB = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(b, toTables));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(values + e)), _mm_unpacklo_epi64(pairA, pairB));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + e), _mm_unpackhi_epi64(pairA, pairB));
  }
#endif
};

// Decoding of element records: `count` 16-byte records (tag, value, row,
// column) of row `index` become elements at `out` (see ToElements and
// ToTables), and are checked: element tags, the row, and columns strictly
// ascending from `previousColumn` and below `columns`. `bad` is set on any
// violation and `noData` when some value equals nodata. Columns that ascend
// from -1 are all inside once the last one is, so the upper limit is tested
// once per call.
struct ElementDecoding
{
  int32_t index;
  int32_t columns;
  float nodata;
  int32_t previousColumn = -1;
  bool bad = false;
  bool noData = false;

  // One record at a time.
  template <class Out>
  void Decode(const unsigned char* p, size_t count, Out out)
  {
    for (size_t e = 0; e < count; ++e, p += 16)
    {
      int32_t tag, row, column;
      float value;
      std::memcpy(&tag, p, 4);
      std::memcpy(&value, p + 4, 4);
      std::memcpy(&row, p + 8, 4);
      std::memcpy(&column, p + 12, 4);
      bad = bad || tag != gridfile::kElementTag || row != index || column <= previousColumn;
      noData = noData || value == nodata;
      previousColumn = column;
      out.Put(e, column, value);
    }
    bad = bad || previousColumn >= columns;
  }

#if defined(__x86_64__) && defined(__GNUC__)
  // Files of results hold hundreds of thousands of records, so where the
  // processor has AVX2 four go at a time. Every check is made on the records
  // as they lie: each record against the one before it (the first of a call
  // goes alone, so that one is there), tags and rows against the wanted
  // pattern, values against nodata; only the lanes that count are tested at
  // the end.
  template <class Out>
  __attribute__((target("avx2"))) void DecodeWide(const unsigned char* p, size_t count, Out out)
  {
    if (count < 5)
    {
      Decode(p, count, out);
      return;
    }
    Decode(p, 1, out);
    size_t e = 1;
    p += 16;
    const __m256i wanted = _mm256_setr_epi32(gridfile::kElementTag, 0, index, 0, gridfile::kElementTag, 0, index, 0);
    const __m256 nodataVector = _mm256_set1_ps(nodata);
    __m256i difference = _mm256_setzero_si256();
    __m256i ascending = _mm256_set1_epi32(-1);
    __m256i noDataSeen = _mm256_setzero_si256();
    for (; e + 4 <= count; e += 4, p += 64)
    {
      const auto* at = reinterpret_cast<const __m256i*>(p);
      const __m256i a = _mm256_loadu_si256(at);
      const __m256i b = _mm256_loadu_si256(at + 1);
      const __m256i beforeA = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 16));
      const __m256i beforeB = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16));
      difference =
        _mm256_or_si256(difference, _mm256_or_si256(_mm256_xor_si256(a, wanted), _mm256_xor_si256(b, wanted)));
      ascending =
        _mm256_and_si256(ascending, _mm256_and_si256(_mm256_cmpgt_epi32(a, beforeA), _mm256_cmpgt_epi32(b, beforeB)));
      noDataSeen = _mm256_or_si256(
        noDataSeen, _mm256_castps_si256(_mm256_or_ps(_mm256_cmp_ps(_mm256_castsi256_ps(a), nodataVector, _CMP_EQ_OQ),
                                                     _mm256_cmp_ps(_mm256_castsi256_ps(b), nodataVector, _CMP_EQ_OQ))));
      out.PutFour(e, a, b);
    }
    const __m256i tagAndRowLanes = _mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0);
    const __m256i valueLanes = _mm256_setr_epi32(0, -1, 0, 0, 0, -1, 0, 0);
    const __m256i columnLanes = _mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1);
    bad = bad || !_mm256_testz_si256(difference, tagAndRowLanes) || !_mm256_testc_si256(ascending, columnLanes);
    noData = noData || !_mm256_testz_si256(noDataSeen, valueLanes);
    std::memcpy(&previousColumn, p - 4, 4);
    Decode(p, count - e, out.From(e));
  }
#endif
};

// The stored rows of a sparse grid file, read one at a time after the
// header and checked as they come: the row count against the grid and the
// file, each row record (tag, index after the one before and inside the
// grid, a count that fits the grid and the file), and its elements (see
// ElementDecoding). Anything wrong throws IOException.
class SparseRows
{
public:
  // Going on where another reader of the file noted (Mark) that the rows
  // go on.
  SparseRows(ChunkReader& in, const SparseRowsMark& from, float nodata, int32_t rows, int32_t columns)
      : in_(in),
        remaining_(from.bytesLeft),
        nodata_(nodata),
        rows_(rows),
        columns_(columns),
        storedRows_(from.rowsLeft),
        previousRow_(from.previousRow)
  {
    in_.SeekTo(from.offset);
  }
  SparseRows(ChunkReader& in, uint64_t remaining, float nodata, int32_t rows, int32_t columns)
      : in_(in),
        remaining_(remaining),
        nodata_(nodata),
        rows_(rows),
        columns_(columns)
  {
    storedRows_ = in_.Field<int32_t>();
    remaining_ -= 4;
    if (storedRows_ < 0 || storedRows_ > rows)
      throw IOException();
    const uint64_t rowRecords = static_cast<uint64_t>(storedRows_) * 12;
    if (rowRecords > remaining_)
      throw IOException();
    // At most what the file can hold (exactly what it holds when Write made
    // it).
    elementBound_ = static_cast<size_t>(
      std::min<uint64_t>((remaining_ - rowRecords) / 16, static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns)));
  }

  int32_t StoredRows() const { return storedRows_; }
  size_t ElementBound() const { return elementBound_; }
  // Where the rows go on before the next NextRow, `rowsLeft` stored rows
  // being left.
  SparseRowsMark Mark(int32_t rowsLeft) const { return {in_.Position(), remaining_, rowsLeft, previousRow_}; }

  // The next row record: its index and element count.
  std::pair<int32_t, size_t> NextRow()
  {
    const int32_t tag = in_.Field<int32_t>();
    const int32_t index = in_.Field<int32_t>();
    const int32_t count = in_.Field<int32_t>();
    remaining_ -= std::min<uint64_t>(remaining_, 12);
    // The count must fit the grid and the file before anything is sized by it.
    if (tag != gridfile::kRowTag || index <= previousRow_ || index >= rows_ || count < 0 || count > columns_ ||
        remaining_ / 16 < static_cast<uint64_t>(count))
    {
      throw IOException();
    }
    remaining_ -= static_cast<uint64_t>(count) * 16;
    previousRow_ = index;
    return {index, static_cast<size_t>(count)};
  }

  // Decodes the `count` elements of the row just read into `out` and checks
  // them in one pass; elements equal to nodata are dropped after. Answers
  // how many are left.
  size_t Elements(int32_t index, size_t count, GridElement<float>* out)
  {
    if (!Decode(index, count, ToElements{out}).noData)
      return count;
    const float nodata = nodata_;
    return static_cast<size_t>(
      std::remove_if(out, out + count, [nodata](const GridElement<float>& x) { return x.value == nodata; }) - out);
  }
  // The same into a table of values and one of columns, elements equal to
  // nodata included.
  void Cells(int32_t index, size_t count, float* values, int32_t* columns)
  {
    Decode(index, count, ToTables{values, columns});
  }
  // Passes over the `count` elements of the row just read, unchecked.
  void SkipElements(size_t count) { in_.Pass(static_cast<uint64_t>(count) * 16); }

private:
  template <class Out>
  ElementDecoding Decode(int32_t index, size_t count, Out out)
  {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
#endif
    ElementDecoding decoding{index, columns_, nodata_};
    for (size_t done = 0; done < count;)
    {
      in_.Need(16);
      const size_t batch = std::min(count - done, in_.Available() / 16);
#if defined(__x86_64__) && defined(__GNUC__)
      if (wide)
      {
        decoding.DecodeWide(in_.Data(), batch, out.From(done));
      }
      else
      {
        decoding.Decode(in_.Data(), batch, out.From(done));
      }
#else
      decoding.Decode(in_.Data(), batch, out.From(done));
#endif
      in_.Skip(batch * 16);
      done += batch;
    }
    if (decoding.bad)
      throw IOException();
    return decoding;
  }
  ChunkReader& in_;
  uint64_t remaining_;
  float nodata_;
  int32_t rows_;
  int32_t columns_;
  int32_t storedRows_ = 0;
  size_t elementBound_ = 0;
  int32_t previousRow_ = -1;
};

std::unique_ptr<Grid<float>> LoadSparse(ChunkReader& in, uint64_t remaining, float nodata, int32_t rows,
                                        int32_t columns)
{
  SparseRows stored(in, remaining, nodata, rows, columns);
  // Every element comes from one block.
  auto grid = std::make_unique<SparseGrid<float>>(rows, columns, nodata);
  grid->ReserveElements(stored.ElementBound());
  std::vector<SparseGridRow<float>> gridRows;
  gridRows.reserve(static_cast<size_t>(stored.StoredRows()));
  for (int32_t i = 0; i < stored.StoredRows(); ++i)
  {
    const auto [index, count] = stored.NextRow();
    SparseGrid<float>::Elements elements(count, grid->Allocator());
    elements.resize(stored.Elements(index, count, elements.data()));
    if (!elements.empty())
      gridRows.push_back(SparseGridRow<float>{index, std::move(elements)});
  }
  grid->AdoptCheckedRows(std::move(gridRows));
  return grid;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) size_t StretchEndWide(const int32_t* columns, size_t i, size_t count)
{
  const __m256i one = _mm256_set1_epi32(1);
  for (; i + 8 <= count; i += 8)
  {
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
    const __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i - 1));
    const unsigned adjacent = static_cast<unsigned>(
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(next, _mm256_add_epi32(previous, one)))));
    if (adjacent != 0xFF)
      return i + static_cast<size_t>(__builtin_ctz(~adjacent));
  }
  return i;
}
#endif

// The end of the stretch of adjacent columns (each one more than the one
// before) that starts at `start`, in a row's table of `count` ascending
// columns. Stretches of results run to hundreds of cells; where the
// processor has AVX2, eight columns are compared at a time.
size_t StretchEnd(const int32_t* columns, size_t start, size_t count)
{
  size_t i = start + 1;
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide)
    i = StretchEndWide(columns, i, count);
#endif
  while (i < count && columns[i] == columns[i - 1] + 1)
    ++i;
  return i;
}

} // namespace

void WriteGridFile(const std::string& path, const Grid<float>& grid)
{
  WriteGridFileOf(path, grid);
}
void WriteGridFile(const std::string& path, const Grid<int>& grid)
{
  WriteGridFileOf(path, grid);
}
void WriteGridFile(const std::string& path, const Grid<short>& grid)
{
  WriteGridFileOf(path, grid);
}

namespace
{

// A grid file opened, with its header read and checked; the cells follow,
// read through a chunk reader made on first use. Result files are read with
// read() rather than mapped: mapping a file costs page-table work for every
// page, which on virtual machines can cost far more than copying the bytes
// into a buffer that stays in the cache.
struct OpenGridFile
{
  static constexpr size_t kHeaderSize = 20;

  explicit OpenGridFile(const std::string& path)
      // O_NONBLOCK: the open of a named pipe would wait for a writer; the
      // size check below then refuses what is no regular file.
      : file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)),
        size(SizeOf(file.Get()))
  {
    // In() has just passed the header, which its buffer still holds.
    ChunkReader& reader = In();
    unsigned char header[kHeaderSize];
    std::memcpy(header, reader.Data() - kHeaderSize, kHeaderSize);
    int32_t cellSize = 0;
    std::memcpy(&tag, header, 4);
    std::memcpy(&cellSize, header + 4, 4);
    std::memcpy(&nodata, header + 8, 4);
    std::memcpy(&rows, header + 12, 4);
    std::memcpy(&columns, header + 16, 4);
    if ((tag != gridfile::kDenseTag && tag != gridfile::kSparseTag) || cellSize != 4 || rows < 0 || columns < 0)
    {
      throw IOException();
    }
    remaining = size - kHeaderSize;
  }
  OpenGridFile(const OpenGridFile&) = delete;
  OpenGridFile& operator=(const OpenGridFile&) = delete;

  // The size of a regular file that can hold a header.
  static uint64_t SizeOf(int fd)
  {
    if (fd < 0)
      throw IOException();
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
      throw IOException();
    if (static_cast<uint64_t>(info.st_size) < kHeaderSize)
      throw IOException();
    return static_cast<uint64_t>(info.st_size);
  }

  // A small file needs no more buffer than its own size.
  static size_t ChunkSize(uint64_t size)
  {
    const uint64_t pages = (size + ChunkReader::kSlack - 1) / ChunkReader::kSlack;
    return static_cast<size_t>(std::min<uint64_t>(ChunkReader::kLargestChunk, pages * ChunkReader::kSlack));
  }

  // The reader of what follows the header. It reads from the start of the
  // file, so that its reads stay on page boundaries, and passes the header.
  ChunkReader& In()
  {
    if (!in)
    {
      in = std::make_unique<ChunkReader>(file.Get(), ChunkSize(size));
      in->Need(kHeaderSize);
      in->Skip(kHeaderSize);
    }
    return *in;
  }

  std::unique_ptr<Grid<float>> Load()
  {
    try
    {
      return tag == gridfile::kDenseTag ? LoadDense(In(), remaining, nodata, rows, columns)
                                        : LoadSparse(In(), remaining, nodata, rows, columns);
    }
    catch (const IndexOutOfBoundsException&)
    {
      throw IOException();
    }
  }

  FileDescriptor file;
  uint64_t size;
  std::unique_ptr<ChunkReader> in;
  int32_t tag = 0;
  float nodata = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  uint64_t remaining = 0;
};

} // namespace

std::unique_ptr<Grid<float>> LoadBinaryGrid(const std::string& path)
{
  return OnFile(path, kNotAGridFile, [&] { return OpenGridFile(path).Load(); });
}

struct GridFileCells::Reader : OpenGridFile
{
  using OpenGridFile::OpenGridFile;
};

GridFileCells::GridFileCells(const std::string& path)
    : reader_(OnFile(path, kNotAGridFile, [&] { return std::make_unique<Reader>(path); })),
      path_(path)
{
  rows_ = reader_->rows;
  columns_ = reader_->columns;
  nodata_ = reader_->nodata;
  kind_ = reader_->tag == gridfile::kDenseTag ? kDenseGrid : kSparseGrid;
}

GridFileCells::~GridFileCells() = default;

void GridFileCells::VisitPieces(PieceFunction call, void* context, Share share)
{
  OnFile(path_, kNotAGridFile, [&] { VisitPiecesOfFile(call, context, share); });
}

void GridFileCells::VisitPiecesOfFile(PieceFunction call, void* context, Share share)
{
  if (!reader_)
    throw IOException();
  const std::unique_ptr<Reader> reader = std::move(reader_);
  const size_t columns = static_cast<size_t>(columns_);
  const int firstRow = std::max(share.firstRow, 0);
  const int endRow = std::min(share.endRow, rows_);
  const bool whole = firstRow == 0 && endRow == rows_;
  if (kind_ == kSparseGrid)
  {
    // Results are mostly stretches of adjacent cells; each stretch of a row
    // goes over as one piece, so that the visitor's work per call is spread
    // over many cells. The rows are decoded one at a time, without building
    // the grid, from a buffer that stays in the cache (decoding them where
    // a mapping of the file lies is slower).
    SparseRows stored = share.from ? SparseRows(reader->In(), *share.from, nodata_, rows_, columns_)
                                   : SparseRows(reader->In(), reader->remaining, nodata_, rows_, columns_);
    std::vector<float> values(columns);
    std::vector<int32_t> cellColumns(columns);
    for (int32_t r = 0; r < stored.StoredRows(); ++r)
    {
      const SparseRowsMark mark = share.passed ? stored.Mark(stored.StoredRows() - r) : SparseRowsMark{};
      const auto [index, count] = stored.NextRow();
      if (index >= endRow)
      {
        if (share.passed)
          *share.passed = mark;
        break;
      }
      if (index < firstRow)
      {
        stored.SkipElements(count);
        continue;
      }
      stored.Cells(index, count, values.data(), cellColumns.data());
      const size_t rowStart = static_cast<size_t>(index) * columns;
      for (size_t start = 0, end = 0; start < count; start = end)
      {
        end = StretchEnd(cellColumns.data(), start, count);
        call(context, rowStart + static_cast<size_t>(cellColumns[start]), values.data() + start, end - start);
      }
    }
    return;
  }
  const uint64_t cells = static_cast<uint64_t>(rows_) * columns;
  if (cells > reader->remaining / sizeof(float))
    throw IOException();
  // The cells pass through the reader's buffer, which stays in the cache.
  ChunkReader& in = reader->In();
  if (!whole)
  {
    // Read where the rows lie, from the page boundary before them on.
    const uint64_t rowBytes = columns * sizeof(float);
    uint64_t next = OpenGridFile::kHeaderSize + static_cast<uint64_t>(firstRow) * rowBytes;
    const uint64_t end = OpenGridFile::kHeaderSize + static_cast<uint64_t>(std::max(endRow, firstRow)) * rowBytes;
    size_t first = static_cast<size_t>(firstRow) * columns;
    while (next < end)
    {
      const uint64_t from = next & ~static_cast<uint64_t>(ChunkReader::kSlack - 1);
      const size_t lead = static_cast<size_t>(next - from);
      in.ReadAt(from, end);
      // Short of one whole cell: the file was cut since it was opened.
      if (in.Available() < lead + sizeof(float))
        throw IOException();
      const size_t count = (in.Available() - lead) / sizeof(float);
      call(context, first, reinterpret_cast<const float*>(in.Data() + lead), count);
      next += count * sizeof(float);
      first += count;
    }
    return;
  }
  for (uint64_t first = 0; first < cells;)
  {
    in.Need(sizeof(float));
    const size_t count = static_cast<size_t>(std::min<uint64_t>(cells - first, in.Available() / sizeof(float)));
    call(context, static_cast<size_t>(first), reinterpret_cast<const float*>(in.Data()), count);
    in.Skip(count * sizeof(float));
    first += count;
  }
}

} // namespace quasko
