/*
 * Picks a raster format from a path's suffix and writes the grid in it. WriteIdrisiOrArcAsciiFile
 * splits off the extension and hands over to WriteArcAsciiGridFile or to WriteIdrisiRaster, which
 * writes the documentation first, with the grid's extremes, and then the image through
 * WriteIdrisiImageFile. Both grid writers build one row in memory, pass it to a buffered stream
 * and close through FinishFile, whose answer is part of their result.
 */
#include "app/core/rasterexport.h"

#include "framework/maps/idrisiimageheader.h"
#include "platform/messageservice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
// Files are written through a buffer of this size.
constexpr size_t kWriteBufferSize = 1 << 20;

// Closes the file when a handle goes out of scope; unique_ptr doesn't call it for a null pointer,
// so a failed open needs no special case.
struct CloseFile
{
  void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, CloseFile>;

FileHandle OpenForWriting(const std::string& path)
{
  FileHandle file(std::fopen(path.c_str(), "wb"));
  // setvbuf has to come before any other operation on the stream.
  if (file)
    std::setvbuf(file.get(), nullptr, _IOFBF, kWriteBufferSize);
  return file;
}

// Whether every write reached the file: the stream has no error and closes
// cleanly (a full disk often shows only when the buffer is flushed).
bool FinishFile(FileHandle file)
{
  // The error flag is read first because the stream is gone after fclose. In the return, fclose
  // stands before the && so that the file is closed even after a failed write, and release() keeps
  // the handle from closing it a second time.
  const bool written = std::ferror(file.get()) == 0;
  return std::fclose(file.release()) == 0 && written;
}

bool WriteText(FILE* file, const char* text, size_t length)
{
  return std::fwrite(text, 1, length, file) == length;
}

// printf's "%.<precision>g" in the "C" locale.
char* FormatG(char* out, char* end, double value, int precision)
{
  // to_chars ignores the locale and writes no terminating zero; the returned pointer is one past
  // the last character.
  return std::to_chars(out, end, value, std::chars_format::general, precision).ptr;
}

std::string FormatG(double value, int precision)
{
  // At 16 digits the longest text has 23 characters, such as "-1.234567890123456e-308".
  char text[32];
  return std::string(text, FormatG(text, text + sizeof text, value, precision));
}

// The value truncated toward zero; 0 where no integer holds it (NaN, or
// beyond 64 bits), whose low bits would mean nothing.
int64_t TruncatedInteger(double value)
{
  // The limit lies just below 2^63, about 9.223e18, so the cast can't overflow. A NaN fails the
  // comparison and takes the 0 branch.
  return std::fabs(value) < 9.2e18 ? static_cast<int64_t>(value) : 0;
}

// Scans the requested corner of the grid and keeps the value that the comparison prefers, so one
// loop serves both the minimum and the maximum.
template <typename Compare>
double GridExtreme(const GvGrid<float>& grid, int rows, int columns, Compare better)
{
  rows = std::min(rows, grid.GetRows());
  columns = std::min(columns, grid.GetColumns());
  const bool hasNoData = grid.HasNoData();
  const double noData = grid.GetNoDataValue();
  double result = hasNoData ? noData : 0.0;
  bool found = false;
  for (int row = 0; row < rows; ++row)
  {
    const float* values = grid.m_Rows[row].data();
    for (int column = 0; column < columns; ++column)
    {
      const double value = values[column];
      if (hasNoData && value == noData)
        continue;
      // The first counted cell replaces the starting value whatever it is. Without the flag, a
      // grid holding 5 and 8 and no no-data value would report a minimum of 0.
      if (!found || better(value, result))
        result = value;
      found = true;
    }
  }
  return result;
}

enum class ImageCell
{
  Real,
  Integer,
  Byte
};

// Leaves cell unset when it answers false, so callers must check the result before using it.
bool ImageCellOf(const std::string& dataType, ImageCell& cell)
{
  if (strcasecmp(dataType.c_str(), "real") == 0)
    cell = ImageCell::Real;
  else if (strcasecmp(dataType.c_str(), "integer") == 0)
    cell = ImageCell::Integer;
  else if (strcasecmp(dataType.c_str(), "byte") == 0)
    cell = ImageCell::Byte;
  else
    return false;
  return true;
}

// Appends the cell in its image encoding, little-endian; answers the end.
unsigned char* EncodeCell(unsigned char* out, double value, ImageCell cell)
{
  switch (cell)
  {
  case ImageCell::Real:
  {
    const float real = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    // Shifting the bits gives the same byte order on any machine: 1.0 is 0x3F800000 and is written
    // as 00 00 80 3F.
    for (int i = 0; i < 4; ++i)
      *out++ = static_cast<unsigned char>(bits >> (8 * i));
    return out;
  }
  case ImageCell::Integer:
  {
    // Only the low 16 bits stay: 70000 is stored as 4464, and -1 as FF FF.
    const auto bits = static_cast<uint16_t>(TruncatedInteger(value));
    *out++ = static_cast<unsigned char>(bits);
    *out++ = static_cast<unsigned char>(bits >> 8);
    return out;
  }
  // 300 is stored as 44, and -1.9 is first truncated to -1 and then stored as 255.
  case ImageCell::Byte:
    *out++ = static_cast<unsigned char>(TruncatedInteger(value));
    return out;
  }
  return out;
}

bool WriteIdrisiRaster(double xll, double yll, double cellSize, const GvGrid<float>& grid,
                       const std::string& documentationPath, const std::string& imagePath)
{
  const int rows = grid.GetRows();
  const int columns = grid.GetColumns();
  CIdrisiImageHeader header;
  header.DataType("real");
  header.Columns(columns);
  header.Rows(rows);
  header.MinX(xll);
  // The maxima are the outer edges of the last cells, not their centres: 10 columns of 25 from 100
  // end at 350.
  header.MaxX(xll + columns * cellSize);
  header.MinY(yll);
  header.MaxY(yll + rows * cellSize);
  header.Resolution(cellSize);
  header.MinValue(GridMinimum(grid, rows, columns));
  header.MaxValue(GridMaximum(grid, rows, columns));
  if (grid.HasNoData())
  {
    header.FlagValue(FormatG(grid.GetNoDataValue(), 6));
    header.FlagDefinition("NODATA");
  }
  else
  {
    header.FlagValue("none");
    header.FlagDefinition("none");
  }
  // The image is written only after the documentation has succeeded and the header gives its file
  // type as binary, since WriteIdrisiImageFile writes raw bytes.
  if (!header.WriteFile(documentationPath) || strcasecmp(header.FileType().c_str(), "binary") != 0)
    return false;
  // The type is taken back from the header so that the image's encoding agrees with the
  // documentation.
  return WriteIdrisiImageFile(grid, header.DataType(), imagePath);
}
} // namespace

double GridMinimum(const GvGrid<float>& grid, int rows, int columns)
{
  return GridExtreme(grid, rows, columns, [](double a, double b) { return a < b; });
}

double GridMaximum(const GvGrid<float>& grid, int rows, int columns)
{
  return GridExtreme(grid, rows, columns, [](double a, double b) { return a > b; });
}

bool WriteIdrisiImageFile(const GvGrid<float>& grid, const std::string& dataType, const std::string& path)
{
  ImageCell cell;
  // Checked before the file is opened, because opening with "wb" would already empty an existing
  // file.
  if (!ImageCellOf(dataType, cell))
    return false;
  FileHandle file = OpenForWriting(path);
  if (!file)
    return false;
  std::vector<unsigned char> bytes;
  for (const std::vector<float>& values : grid.m_Rows)
  {
    // Four bytes is the widest encoding; the length written is measured from end, as integer cells
    // take two bytes and byte cells one.
    bytes.resize(values.size() * 4);
    unsigned char* end = bytes.data();
    for (float value : values)
      end = EncodeCell(end, value, cell);
    const size_t length = static_cast<size_t>(end - bytes.data());
    // A short write sets the stream's error flag, so after the break FinishFile answers false.
    if (std::fwrite(bytes.data(), 1, length, file.get()) != length)
      break;
  }
  return FinishFile(std::move(file));
}

bool WriteArcAsciiGridFile(double xll, double yll, double cellSize, const GvGrid<float>& grid, const std::string& path)
{
  FileHandle file = OpenForWriting(path);
  if (!file)
    return false;
  const int columns = grid.GetColumns();
  const int rows = grid.GetRows();

  std::string header = "NCOLS " + std::to_string(columns) + "\nNROWS " + std::to_string(rows) + "\nXLLCORNER " +
                       FormatG(xll, 16) + "\nYLLCORNER " + FormatG(yll, 16) + "\nCELLSIZE " + FormatG(cellSize, 16) +
                       "\n";
  if (grid.HasNoData())
    header += "NODATA_VALUE " + FormatG(grid.GetNoDataValue(), 6) + "\n";
  bool written = WriteText(file.get(), header.data(), header.size());

  // The longest "%g" of a double is 13 characters ("-1.23457e-308").
  std::vector<char> line;
  // Stops at the first failed write, including a failed header.
  for (auto row = grid.m_Rows.begin(); written && row != grid.m_Rows.end(); ++row)
  {
    // Each value gets 13 characters and one for its separator or the line end. Three values need
    // at most 39 + 2 + 1 = 42 of the 43 reserved, and an empty row still has room for its '\n'.
    line.resize(row->size() * 14 + 1);
    char* const start = line.data();
    char* const limit = start + line.size();
    char* end = start;
    for (float value : *row)
    {
      if (end != start)
        *end++ = ' ';
      end = FormatG(end, limit, value, 6);
    }
    *end++ = '\n';
    written = WriteText(file.get(), start, static_cast<size_t>(end - start));
  }
  // FinishFile comes first so that the file is closed even when written is already false.
  return FinishFile(std::move(file)) && written;
}

namespace
{
// The formats by the path's suffix.
enum class RasterSuffix
{
  UNKNOWN,
  IDRISI,
  IDRISI_OLD,
  ARC_ASCII
};

// The extension is the last '.' of the file's name, not of a folder's.
std::string::size_type ExtensionStart(const std::string& path)
{
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // For "maps.v2/grid" the dot lies before the slash, so the name has no extension.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
}

RasterSuffix SuffixOf(const std::string& path)
{
  const size_t dot = ExtensionStart(path);
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  auto is = [&extension](const char* suffix) { return strcasecmp(extension.c_str(), suffix) == 0; };
  // A name without an extension counts as IDRISI, but one ending in a bare '.' has the extension
  // "." and is unknown.
  if (extension.empty() || is(".rst") || is(".rdc"))
    return RasterSuffix::IDRISI;
  if (is(".doc") || is(".img"))
    return RasterSuffix::IDRISI_OLD;
  if (is(".asc"))
    return RasterSuffix::ARC_ASCII;
  return RasterSuffix::UNKNOWN;
}
} // namespace

bool HasRasterExportSuffix(const std::string& path)
{
  return SuffixOf(path) != RasterSuffix::UNKNOWN;
}

bool WriteIdrisiOrArcAsciiFile(double xll, double yll, double cellSize, const GvGrid<float>& grid,
                               const std::string& path)
{
  // Without an extension the start is npos and substr keeps the whole path. "out/slope.RST" gives
  // "out/slope", so the IDRISI files get lower-case suffixes whatever was typed.
  const std::string base = path.substr(0, ExtensionStart(path));
  switch (SuffixOf(path))
  {
  case RasterSuffix::IDRISI:
    return WriteIdrisiRaster(xll, yll, cellSize, grid, base + ".rdc", base + ".rst");
  case RasterSuffix::IDRISI_OLD:
    return WriteIdrisiRaster(xll, yll, cellSize, grid, base + ".doc", base + ".img");
  case RasterSuffix::ARC_ASCII:
    return WriteArcAsciiGridFile(xll, yll, cellSize, grid, path);
  case RasterSuffix::UNKNOWN:
    break;
  }
  ArdentaLib::ShowMessage(path, "WriteIdrisiOrArcAsciiFile: Unknown suffix", ArdentaLib::MB_OK);
  return false;
}
