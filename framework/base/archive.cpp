/*
 * Moves integers, strings, counts and two kinds of array between memory and a byte stream. Every
 * byte passes through CArchive::Write or CArchive::Read, which throw on the wrong direction or a
 * failing stream, so the code built on them tests no results. Lengths and counts start in a narrow
 * field whose highest values announce a wider one. Storing and loading must step through the same
 * widths in the same order, since nothing in the stream marks where a value begins.
 */
#include "framework/base/archive.h"

#include "platform/textencoding.h"

#include <istream>
#include <ostream>

namespace ArdentaLib
{

namespace
{
// Shifts the lowest byte out first, so the result does not depend on the host's byte order: the
// 16-bit 0x1234 becomes 34 12.
template <class T>
void WriteLittleEndian(CArchive& archive, T value)
{
  std::uint8_t bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  archive.Write(bytes, sizeof bytes);
}

template <class T>
T ReadLittleEndian(CArchive& archive)
{
  std::uint8_t bytes[sizeof(T)];
  archive.Read(bytes, sizeof bytes);
  std::uint64_t value = 0;
  // Each byte is widened to 64 bits before the shift; as a plain int it could not be shifted by 32
  // or more.
  for (std::size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return static_cast<T>(value);
}

// MFC's string length: one byte below 0xFF; else 0xFF and 16 bits below
// 0xFFFE; else 0xFFFF and 32 bits; else 0xFFFFFFFF and 64 bits. A Unicode
// string is tagged first with 0xFF and the 16 bits 0xFFFE.
std::uint64_t ReadStringLength(CArchive& archive, bool& unicode)
{
  unicode = false;
  std::uint8_t byteLength = 0;
  archive >> byteLength;
  if (byteLength < 0xFF)
    return byteLength;
  std::uint16_t wordLength = 0;
  archive >> wordLength;
  if (wordLength == 0xFFFE)
  {
    // The tag is no length: the real one starts over behind it in its one-byte form. FF FE FF 03
    // is thus a Unicode string of 3 units.
    unicode = true;
    archive >> byteLength;
    if (byteLength < 0xFF)
      return byteLength;
    archive >> wordLength;
  }
  if (wordLength < 0xFFFE)
    return wordLength;
  std::uint32_t longLength = 0;
  archive >> longLength;
  if (longLength < 0xFFFFFFFFu)
    return longLength;
  return ReadLittleEndian<std::uint64_t>(archive);
}

// Reads a count of elements one by one: a count from a damaged file ends
// at the end of the stream instead of allocating what it claims.
template <class Element, class ReadOne>
std::vector<Element> ReadElements(std::uint64_t count, ReadOne readOne)
{
  std::vector<Element> elements;
  for (std::uint64_t i = 0; i < count; ++i)
    elements.push_back(readOne());
  return elements;
}
} // namespace

void CArchive::Write(const void* data, std::size_t size)
{
  // Each constructor sets one of the two pointers, so a null one here means that the archive was
  // made for the other direction.
  if (!m_Out)
    throw CArchiveException("Archive: writing to an archive that loads");
  m_Out->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!*m_Out)
    throw CArchiveException("Archive: the data cannot be written");
}

void CArchive::Read(void* data, std::size_t size)
{
  if (!m_In)
    throw CArchiveException("Archive: reading from an archive that stores");
  m_In->read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  // The count of bytes received decides, not the stream's state. After a short read, data already
  // holds the bytes that did arrive.
  if (static_cast<std::size_t>(m_In->gcount()) != size)
    throw CArchiveException("Archive: unexpected end of the data");
}

CArchive& CArchive::operator<<(std::uint8_t value)
{
  Write(&value, 1);
  return *this;
}

CArchive& CArchive::operator<<(std::uint16_t value)
{
  WriteLittleEndian(*this, value);
  return *this;
}

CArchive& CArchive::operator<<(std::uint32_t value)
{
  WriteLittleEndian(*this, value);
  return *this;
}

CArchive& CArchive::operator<<(std::int32_t value)
{
  // The bits travel unchanged: -2 is stored as FE FF FF FF, and the cast back when loading
  // restores the sign.
  WriteLittleEndian(*this, static_cast<std::uint32_t>(value));
  return *this;
}

CArchive& CArchive::operator<<(const std::string& value)
{
  // The length counts bytes, not characters. 300 bytes are announced as FF 2C 01, 299 and fewer
  // down to 255 in the same form, 254 as the single byte FE.
  const std::uint64_t length = value.size();
  if (length < 0xFF)
    *this << static_cast<std::uint8_t>(length);
  else
  {
    *this << static_cast<std::uint8_t>(0xFF);
    // 0xFFFE itself must not be written as a 16-bit length, because the reader would take it for
    // the Unicode tag. A string of 65534 bytes therefore gets FF, FF FF, FE FF 00 00.
    if (length < 0xFFFE)
      *this << static_cast<std::uint16_t>(length);
    else
    {
      *this << static_cast<std::uint16_t>(0xFFFF);
      if (length < 0xFFFFFFFFu)
        *this << static_cast<std::uint32_t>(length);
      else
      {
        *this << static_cast<std::uint32_t>(0xFFFFFFFFu);
        WriteLittleEndian(*this, length);
      }
    }
  }
  Write(value.data(), value.size());
  return *this;
}

CArchive& CArchive::operator>>(std::uint8_t& value)
{
  Read(&value, 1);
  return *this;
}

CArchive& CArchive::operator>>(std::uint16_t& value)
{
  value = ReadLittleEndian<std::uint16_t>(*this);
  return *this;
}

CArchive& CArchive::operator>>(std::uint32_t& value)
{
  value = ReadLittleEndian<std::uint32_t>(*this);
  return *this;
}

CArchive& CArchive::operator>>(std::int32_t& value)
{
  value = static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(*this));
  return *this;
}

// The length counts 16-bit units for a Unicode string and bytes for a narrow one. value is
// assigned only after the whole text has been read, so an exception while reading leaves it as it
// was.
CArchive& CArchive::operator>>(std::string& value)
{
  bool unicode = false;
  const std::uint64_t length = ReadStringLength(*this, unicode);
  if (unicode)
  {
    const std::vector<char16_t> units =
      ReadElements<char16_t>(length, [this] { return static_cast<char16_t>(ReadLittleEndian<std::uint16_t>(*this)); });
    value = ArdentaLib::Utf16ToUtf8(units.data(), units.size());
    return *this;
  }
  std::string bytes;
  // In pieces, so that a damaged length meets the end of the data before
  // it is allocated.
  char piece[4096];
  // A length of 10000 is read as 4096, 4096 and 1808 bytes; a length of 0 reads nothing.
  for (std::uint64_t left = length; left > 0;)
  {
    const std::size_t size = left < sizeof piece ? static_cast<std::size_t>(left) : sizeof piece;
    Read(piece, size);
    bytes.append(piece, size);
    left -= size;
  }
  value = DecodeWindowsText(bytes);
  return *this;
}

void CArchive::WriteCount(std::uint64_t count)
{
  // Counts have neither the one-byte form nor the Unicode tag of string lengths, so 0xFFFE is an
  // ordinary count here. 70000 is written as FF FF 70 11 01 00.
  if (count < 0xFFFF)
    *this << static_cast<std::uint16_t>(count);
  else
  {
    *this << static_cast<std::uint16_t>(0xFFFF);
    if (count < 0xFFFFFFFFu)
      *this << static_cast<std::uint32_t>(count);
    else
    {
      *this << static_cast<std::uint32_t>(0xFFFFFFFFu);
      WriteLittleEndian(*this, count);
    }
  }
}

// The result is only what the stream claims. Callers should let the reading of the elements limit
// it, as ReadElements does, and not reserve memory by it.
std::uint64_t CArchive::ReadCount()
{
  std::uint16_t wordCount = 0;
  *this >> wordCount;
  if (wordCount != 0xFFFF)
    return wordCount;
  std::uint32_t longCount = 0;
  *this >> longCount;
  if (longCount != 0xFFFFFFFFu)
    return longCount;
  return ReadLittleEndian<std::uint64_t>(*this);
}

void SerializeStringArray(CArchive& archive, std::vector<std::string>& strings)
{
  if (archive.IsStoring())
  {
    archive.WriteCount(strings.size());
    for (const std::string& text : strings)
      archive << text;
    return;
  }
  // The new elements are gathered apart and replace the old ones at the end, so an exception
  // halfway keeps the former contents.
  strings = ReadElements<std::string>(archive.ReadCount(), [&archive] {
    std::string text;
    archive >> text;
    return text;
  });
}

void SerializeDWordArray(CArchive& archive, std::vector<std::uint32_t>& values)
{
  if (archive.IsStoring())
  {
    archive.WriteCount(values.size());
    for (std::uint32_t value : values)
      archive << value;
    return;
  }
  // Each value takes four bytes however small it is: the array {1, 256} is 02 00, 01 00 00 00, 00
  // 01 00 00.
  values = ReadElements<std::uint32_t>(archive.ReadCount(), [&archive] {
    std::uint32_t value = 0;
    archive >> value;
    return value;
  });
}

} // namespace ArdentaLib
