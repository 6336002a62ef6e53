#pragma once
// Zip archives laid out byte by byte for tests and benchmarks, with what a
// zip library would not write: extra fields and comments of any size, zip64
// end records around a small archive, entries whose records lie. Parts are
// stored (not compressed), with their CRC-32, whatever method they name.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

struct ZipPart
{
  std::string name;
  std::string data;
  // The extra field and the comment of the part's directory entry (given
  // a default, so that parts listed without them draw no warning).
  std::string extra = std::string();
  std::string comment = std::string();
  // The packing method and the flags that the part's local header and
  // directory entry name.
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
};

struct ZipLayout
{
  // Sizes and offsets in zip64 fields, and zip64 end records with their
  // locator before the end record.
  bool zip64 = false;
  std::string archiveComment = std::string();
};

inline std::uint32_t Crc32(const std::string& bytes)
{
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes)
  {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

inline void Put(std::string& out, std::uint64_t value, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An extra sub-field: its identifier, its length and its data.
inline std::string ExtraField(std::uint16_t id, const std::string& data)
{
  std::string field;
  Put(field, id, 2);
  Put(field, data.size(), 2);
  return field + data;
}

inline std::string ZipArchive(const std::vector<ZipPart>& parts, const ZipLayout& layout = {})
{
  std::string out;
  std::string directory;
  for (const ZipPart& part : parts)
  {
    const std::uint64_t offset = out.size();
    const std::uint32_t crc = Crc32(part.data);
    Put(out, 0x04034B50, 4);
    Put(out, 20, 2); // version needed
    Put(out, part.flags, 2);
    Put(out, part.method, 2);
    Put(out, 0, 4);  // time and date
    Put(out, crc, 4);
    Put(out, part.data.size(), 4);
    Put(out, part.data.size(), 4);
    Put(out, part.name.size(), 2);
    Put(out, 0, 2);
    out += part.name + part.data;

    std::string extra = part.extra;
    const std::uint64_t full = 0xFFFFFFFF;
    if (layout.zip64)
    {
      std::string numbers;
      Put(numbers, part.data.size(), 8);
      Put(numbers, part.data.size(), 8);
      Put(numbers, offset, 8);
      extra = ExtraField(0x0001, numbers) + extra;
    }
    Put(directory, 0x02014B50, 4);
    Put(directory, 45, 2); // made by
    Put(directory, 20, 2); // needed
    Put(directory, part.flags, 2);
    Put(directory, part.method, 2);
    Put(directory, 0, 4);
    Put(directory, crc, 4);
    Put(directory, layout.zip64 ? full : part.data.size(), 4);
    Put(directory, layout.zip64 ? full : part.data.size(), 4);
    Put(directory, part.name.size(), 2);
    Put(directory, extra.size(), 2);
    Put(directory, part.comment.size(), 2);
    Put(directory, 0, 2); // disk
    Put(directory, 0, 2); // internal attributes
    Put(directory, 0, 4); // external attributes
    Put(directory, layout.zip64 ? full : offset, 4);
    directory += part.name + extra + part.comment;
  }
  const std::uint64_t directoryOffset = out.size();
  out += directory;
  if (layout.zip64)
  {
    const std::uint64_t zip64End = out.size();
    Put(out, 0x06064B50, 4);
    Put(out, 44, 8); // the record's size after this field
    Put(out, 45, 2);
    Put(out, 45, 2);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, parts.size(), 8);
    Put(out, parts.size(), 8);
    Put(out, directory.size(), 8);
    Put(out, directoryOffset, 8);
    Put(out, 0x07064B50, 4);
    Put(out, 0, 4);
    Put(out, zip64End, 8);
    Put(out, 1, 4);
  }
  Put(out, 0x06054B50, 4);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, layout.zip64 ? 0xFFFF : parts.size(), 2);
  Put(out, layout.zip64 ? 0xFFFF : parts.size(), 2);
  Put(out, layout.zip64 ? 0xFFFFFFFF : directory.size(), 4);
  Put(out, layout.zip64 ? 0xFFFFFFFF : directoryOffset, 4);
  Put(out, layout.archiveComment.size(), 2);
  return out + layout.archiveComment;
}

// The archive (laid out by ZipArchive without zip64 records or a comment)
// with the directory entry of the part named `name` pointing at the local
// header of the part named `target`: two entries at one header.
inline std::string WithEntryAt(std::string archive, const std::string& name, const std::string& target)
{
  const auto get = [&archive](std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(archive[at + static_cast<std::size_t>(i)]);
    return static_cast<std::size_t>(value);
  };
  std::size_t nameEntry = 0;
  std::size_t targetOffset = 0;
  for (std::size_t at = get(archive.size() - 6, 4); at + 46 <= archive.size() - 22;)
  {
    const std::size_t nameLength = get(at + 28, 2);
    const std::string entryName = archive.substr(at + 46, nameLength);
    if (entryName == name)
      nameEntry = at;
    if (entryName == target)
      targetOffset = get(at + 42, 4);
    at += 46 + nameLength + get(at + 30, 2) + get(at + 32, 2);
  }
  std::string offset;
  Put(offset, targetOffset, 4);
  return archive.replace(nameEntry + 42, 4, offset);
}

// The parts of a workbook of one sheet whose cell A1 holds text and B1
// holds 42, as a spreadsheet program writes them.
inline std::vector<ZipPart> OneSheetWorkbookParts(const std::string& text = "hello")
{
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string package = "http://schemas.openxmlformats.org/package/2006/";
  const std::string office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  return {
    {"[Content_Types].xml",
     declaration + "<Types xmlns=\"" + package +
       "content-types\"><Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
       "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
       "PartName=\"/xl/worksheets/sheet1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
    {"_rels/.rels", declaration + "<Relationships xmlns=\"" + package +
                      "relationships\"><Relationship Id=\"rId1\" Type=\"" + office +
                      "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
    {"xl/workbook.xml", declaration + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + office +
                          "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
    {"xl/_rels/workbook.xml.rels", declaration + "<Relationships xmlns=\"" + package +
                                     "relationships\"><Relationship Id=\"rId1\" Type=\"" + office +
                                     "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
    {"xl/worksheets/sheet1.xml", declaration + "<worksheet xmlns=\"" + main +
                                   "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text +
                                   "</t></is></c><c r=\"B1\"><v>42</v></c></row></sheetData></worksheet>"},
  };
}

} // namespace testsupport
