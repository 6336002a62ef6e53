#pragma once
// A small archive in the manner of MFC's CArchive: little-endian numbers,
// counts and strings written to a stream or read back, in the byte forms
// that MFC gives them, so that maps archived here and by a Windows host
// read alike.
//
// Strings are written as MFC's narrow strings (their UTF-8 bytes behind
// the length); reading also takes MFC's Unicode strings (UTF-16) and
// decodes narrow strings that are not UTF-8 as Windows-1252. A stream that
// ends early, or a length that cannot be, throws CArchiveException; a
// count is never trusted to size memory before its elements are read.

#include "platform/exception.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace ArdentaLib
{

// Data that cannot be archived, or an archive that cannot be read back.
class CArchiveException : public FormatException
{
public:
  using FormatException::FormatException;
};

class CArchive
{
public:
  // Storing to out, or loading from in. The stream must outlive the
  // archive.
  explicit CArchive(std::ostream& out) : m_Out(&out) {}
  explicit CArchive(std::istream& in) : m_In(&in) {}
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return m_Out != nullptr; }
  bool IsLoading() const { return m_In != nullptr; }

  void Write(const void* data, std::size_t size);
  // Reads exactly size bytes; throws CArchiveException at the end of the
  // stream.
  void Read(void* data, std::size_t size);

  CArchive& operator<<(std::uint8_t value);
  CArchive& operator<<(std::uint16_t value);
  CArchive& operator<<(std::uint32_t value);
  CArchive& operator<<(std::int32_t value);
  CArchive& operator<<(const std::string& value);
  CArchive& operator>>(std::uint8_t& value);
  CArchive& operator>>(std::uint16_t& value);
  CArchive& operator>>(std::uint32_t& value);
  CArchive& operator>>(std::int32_t& value);
  CArchive& operator>>(std::string& value);

  // MFC's element counts: 16 bits below 0xFFFF, else 0xFFFF and 32 bits
  // (and beyond those, 0xFFFFFFFF and 64 bits).
  void WriteCount(std::uint64_t count);
  std::uint64_t ReadCount();

private:
  std::ostream* m_Out = nullptr;
  std::istream* m_In = nullptr;
};

// MFC's serialised forms of CStringArray (a count, then each string) and
// CDWordArray (a count, then 32-bit values): stored or loaded as the
// archive does.
void SerializeStringArray(CArchive& archive, std::vector<std::string>& strings);
void SerializeDWordArray(CArchive& archive, std::vector<std::uint32_t>& values);

} // namespace ArdentaLib
