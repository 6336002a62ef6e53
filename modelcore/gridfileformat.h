#pragma once
// Low-level pieces of the little-endian grid file: tags and the unformatted
// writes the grid classes use. All integers are 32-bit two's complement.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "modelcore/exceptions.h"

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The grid file is written from memory as it lies: a little-endian host is required."
#endif

namespace quasko
{
namespace gridfile
{

constexpr int32_t kDenseTag = 4927;
constexpr int32_t kSparseTag = -758;
constexpr int32_t kRowTag = 9517;
constexpr int32_t kElementTag = 761;

inline void CheckStream(const std::ostream& out)
{
  if (out.bad())
    throw IOException();
}

inline void WriteBytes(std::ostream& out, const void* data, size_t size)
{
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  CheckStream(out);
}

template <class V>
void WriteField(std::ostream& out, V value)
{
  WriteBytes(out, &value, sizeof value);
}

template <class T>
void WriteHeader(std::ostream& out, int32_t tag, T nodata, int32_t rows, int32_t columns)
{
  WriteField<int32_t>(out, tag);
  WriteField<int32_t>(out, static_cast<int32_t>(sizeof(T)));
  WriteField<T>(out, nodata);
  WriteField<int32_t>(out, rows);
  WriteField<int32_t>(out, columns);
}

template <class T>
void WriteValues(std::ostream& out, const T* values, size_t count)
{
  WriteBytes(out, values, count * sizeof(T));
}

// The bytes of a header written by WriteHeader<T>.
template <class T>
constexpr size_t HeaderBytes()
{
  return 4 * sizeof(int32_t) + sizeof(T);
}

// Writes `size` bytes that land `fileOffset` bytes into the file. The
// kernel's copy of a write into the file cache runs at a fifth of its speed
// on some processors (AMD's) when the file lies 1 to 31 bytes ahead of the
// memory modulo a page (see CellPool::kArrayLead), as it does for cells on
// the heap behind a 20-byte header. Such bytes go through a buffer of the
// thread instead, from which each leaves at the page offset it lands at.
void WriteBytesAt(std::ostream& out, const void* data, size_t size, size_t fileOffset);

template <class T>
void WriteValuesAt(std::ostream& out, const T* values, size_t count, size_t fileOffset)
{
  WriteBytesAt(out, values, count * sizeof(T), fileOffset);
}

} // namespace gridfile
} // namespace quasko
