#include "modelcore/asciigrid.h"

#include "platform/regularfile.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/gridaccess.h"
#include "modelcore/messagereporter.h"
#include "modelcore/sparsegrid.h"

namespace quasko
{

namespace
{

struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline bool IsSeparator(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits a file into tokens as ReadToken does, through a large buffer.
// A token stays valid until the next call.
class Tokenizer
{
public:
  explicit Tokenizer(std::FILE* file) : file_(file), buffer_(1 << 20) {}

  // False at the end of the input.
  bool Next(char*& token, size_t& length)
  {
    // Skip separators, refilling as needed.
    while (true)
    {
      while (pos_ < end_ && IsSeparator(buffer_[pos_]))
        ++pos_;
      if (pos_ < end_)
        break;
      pos_ = end_ = 0;
      if (!Fill())
        return false;
    }
    size_t start = pos_;
    while (true)
    {
      while (pos_ < end_ && !IsSeparator(buffer_[pos_]))
      {
        if (buffer_[pos_] == ',')
          buffer_[pos_] = '.';
        ++pos_;
      }
      if (pos_ < end_ || eof_)
        break;
      // The token runs past the buffer: move it to the front and read on.
      const size_t have = end_ - start;
      // No number or header word comes near the buffer's length: a token
      // that fills it is no grid (/dev/zero would grow it without end).
      if (have == buffer_.size())
      {
        eof_ = true;
        pos_ = end_ = 0;
        return false;
      }
      std::memmove(buffer_.data(), buffer_.data() + start, have);
      start = 0;
      pos_ = end_ = have;
      if (!Fill())
        break;
    }
    token = buffer_.data() + start;
    length = pos_ - start;
    return true;
  }

private:
  bool Fill()
  {
    if (eof_)
      return false;
    const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0)
    {
      eof_ = true;
      return false;
    }
    end_ += got;
    return true;
  }

  std::FILE* file_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
};

// sscanf takes a leading '+', from_chars does not.
const char* SkipPlus(const char* begin, const char* end)
{
  return begin != end && *begin == '+' ? begin + 1 : begin;
}

// Number parsing as sscanf does it, on a prefix of the token, but always in
// the "C" locale. False when no number starts the token.
template <class N>
bool ParseNumber(const char* begin, const char* end, N& value)
{
  return std::from_chars(SkipPlus(begin, end), end, value).ec == std::errc();
}

// Whether the whole token is one number. A header field that is not (a
// table's "1,Clervaux,18081" where the columns should stand) makes the file
// no grid, however its first digits would read.
bool IsNumberToken(const char* begin, const char* end)
{
  double ignored;
  const auto result = std::from_chars(SkipPlus(begin, end), end, ignored);
  return result.ec == std::errc() && result.ptr == end;
}

// Cell types from a parsed float: floats as read, int and short truncated
// toward zero (short then narrowed to 16 bits). False when the value has no
// such form (NaN or out of the int range).
bool ToCell(float parsed, float& cell)
{
  cell = parsed;
  return true;
}
bool ToCell(double parsed, int& cell)
{
  if (!(parsed > -2147483649.0 && parsed < 2147483648.0))
    return false;
  cell = static_cast<int>(parsed);
  return true;
}
bool ToCell(double parsed, short& cell)
{
  int whole;
  if (!ToCell(parsed, whole))
    return false;
  cell = static_cast<short>(whole);
  return true;
}
template <class T>
bool ParseCell(const char* begin, const char* end, T& cell)
{
  float parsed;
  if (!ParseNumber(begin, end, parsed))
    return false;
  if constexpr (std::is_same_v<T, float>)
  {
    return ToCell(parsed, cell);
  }
  else
  {
    return ToCell(static_cast<double>(parsed), cell);
  }
}

// The nodata value in the cell type: floats as floats, so that
// -3.4028235e+38 stays what it is; int and short truncated toward zero. A
// value beyond the cell type's range (a float nodata in a file read as an id
// or land-use grid) becomes the type's lowest or highest value: cells written
// as the nodata text still have no data, and no ordinary value is taken for
// nodata by accident.
template <class T>
bool ParseNoData(const char* begin, const char* end, T& nodata)
{
  if constexpr (std::is_same_v<T, float>)
  {
    return ParseNumber(begin, end, nodata);
  }
  else
  {
    double parsed;
    if (!ParseNumber(begin, end, parsed) || std::isnan(parsed))
      return false;
    const double whole = std::trunc(parsed);
    constexpr T lowest = std::numeric_limits<T>::lowest();
    constexpr T highest = std::numeric_limits<T>::max();
    nodata = whole <= lowest ? lowest : whole >= highest ? highest : static_cast<T>(whole);
    return true;
  }
}

// Grids larger than this are taken for a damaged header, not allocated.
constexpr long long kMaxCells = std::numeric_limits<int32_t>::max();

// Every cell of a body takes a character and a separator, so a file of
// fewer than two bytes per cell cannot hold the body its header asks for:
// the header is damaged, and the grid is not allocated. The whole file is
// measured, so a file with a few cells missing at the end still reads.
bool CanHoldCells(std::FILE* file, long long cells)
{
  struct stat status;
  return ::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<long long>(status.st_size) / 2 >= cells;
}

// A file that does not read: its reason into failure when the caller asked
// for it, else the file message through the reporter.
bool Refuse(const std::string& path, std::string* failure, const std::string& reason)
{
  if (failure)
    *failure = reason;
  else
    ReportFileMessage(path);
  return false;
}

std::string CellsText(long long rows, long long columns)
{
  return std::to_string(rows) + " rows of " + std::to_string(columns) + " columns";
}

template <class T>
bool ReadAsciiGrid(const std::string& path, std::unique_ptr<Grid<T>>& grid, int kind, std::string* failure)
{
  if (kind != kDenseGrid && kind != kSparseGrid)
    throw UnknownGridTypeException();
  File file(ArdentaLib::OpenRegularFile(path));
  if (!file)
  {
    const int code = errno;
    return Refuse(path, failure, code == EINVAL ? "it is not a regular file" : std::strerror(code));
  }
  Tokenizer tokens(file.get());
  char* token = nullptr;
  size_t length = 0;

  long long columns = 0, rows = 0;
  T nodata{};
  std::string nodataToken;
  bool headerOk = true;
  for (int i = 1; i <= 12 && headerOk; ++i)
  {
    if (!tokens.Next(token, length))
    {
      headerOk = false;
      break;
    }
    const char* end = token + length;
    if (i == 2)
      headerOk = IsNumberToken(token, end) && ParseNumber(token, end, columns);
    if (i == 4)
      headerOk = IsNumberToken(token, end) && ParseNumber(token, end, rows);
    if (i == 12)
    {
      headerOk = IsNumberToken(token, end) && ParseNoData(token, end, nodata);
      nodataToken.assign(token, length);
    }
  }
  if (!headerOk)
    return Refuse(path, failure,
                  "its header does not give the number of columns, the number of rows and the nodata value");
  if (rows <= 0 || columns <= 0)
    return Refuse(path, failure, "its header gives no cells (" + CellsText(rows, columns) + ")");
  if (rows > kMaxCells / columns || !CanHoldCells(file.get(), rows * columns))
    return Refuse(path, failure,
                  "the file is too short for the " + CellsText(rows, columns) + " that its header gives");

  const size_t cellCount = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  const int r = static_cast<int>(rows), c = static_cast<int>(columns);
  auto sameAsNoData = [&](const char* t, size_t n) {
    return n == nodataToken.size() && std::memcmp(t, nodataToken.data(), n) == 0;
  };

  std::unique_ptr<Grid<T>> built;
  if (kind == kDenseGrid)
  {
    // A header may ask for more cells than there is memory for: that is a
    // file this program cannot read, not a reason to stop the program.
    std::unique_ptr<DenseGrid<T>> dense;
    try
    {
      dense = std::make_unique<DenseGrid<T>>(r, c);
    }
    catch (const std::bad_alloc&)
    {
      return Refuse(path, failure, "there is not enough memory for its " + CellsText(rows, columns));
    }
    dense->SetNoDataValue(nodata);
    T* cells = dense->MutableCells();
    size_t index = 0;
    while (index < cellCount && tokens.Next(token, length))
    {
      T value;
      if (sameAsNoData(token, length) || !ParseCell(token, token + length, value))
        value = nodata;
      cells[index++] = value;
    }
    std::fill(cells + index, cells + cellCount, nodata);
    built = std::move(dense);
  }
  else if constexpr (!std::is_same_v<T, short>)
  { // no sparse short grids
    SparseGridInitializer<T> initializer(r, c, nodata);
    size_t index = 0;
    while (index < cellCount && tokens.Next(token, length))
    {
      T value;
      if (!sameAsNoData(token, length) && ParseCell(token, token + length, value) && !(value == nodata))
      {
        initializer.Set(GridLocation(static_cast<int32_t>(index / columns), static_cast<int32_t>(index % columns)),
                        value);
      }
      ++index;
    }
    built = initializer.Finish();
  }
  // Only now, with the new grid complete, is the caller's grid replaced.
  grid = std::move(built);
  return true;
}

// printf's "%f" (six decimals), always with a point.
void AppendFixed(std::string& out, double value)
{
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out.append(buffer, result.ptr);
}

// A cell's value: "%f" as the header, except that a value below 0.01 (and
// not 0) gets the decimals that keep five significant digits. Six decimals
// alone would write an emission of 3e-8 kg as 0.000000 and a share of
// 0.0001234 as 0.000123: the file would lose what the grid holds.
void AppendCell(std::string& out, float value)
{
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0 || magnitude >= 0.01 || !std::isfinite(magnitude))
  {
    AppendFixed(out, value);
    return;
  }
  const int decimals = 4 - static_cast<int>(std::floor(std::log10(magnitude)));
  char buffer[400];
  const auto result =
    std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, decimals);
  out.append(buffer, result.ptr);
}

} // namespace

bool ReadAsciiShortGrid(const std::string& path, std::unique_ptr<Grid<short>>& grid)
{
  return ReadAsciiGrid<short>(path, grid, kDenseGrid, nullptr);
}

bool ReadAsciiIntGrid(const std::string& path, std::unique_ptr<Grid<int>>& grid, int kind)
{
  return ReadAsciiGrid<int>(path, grid, kind, nullptr);
}

bool ReadAsciiFloatGrid(const std::string& path, std::unique_ptr<Grid<float>>& grid, int kind, std::string* failure)
{
  return ReadAsciiGrid<float>(path, grid, kind, failure);
}

bool ReadToken(std::istream& in, std::string& token)
{
  token.clear();
  std::istream::sentry guard(in, true);
  if (!guard)
    return true;
  std::streambuf* buffer = in.rdbuf();
  while (true)
  {
    const int next = buffer->sgetc();
    if (next == std::char_traits<char>::eof())
    {
      in.setstate(std::ios::eofbit);
      break;
    }
    const char c = static_cast<char>(next);
    buffer->sbumpc();
    if (IsSeparator(c))
    {
      if (token.empty())
        continue;
      break;
    }
    token += c == ',' ? '.' : c;
  }
  return true;
}

bool WriteAsciiGrid(const Grid<float>& grid, const std::string& path, double xll, double yll, double cellSize,
                    std::string* failure)
{
  auto report = [&] {
    if (failure)
      *failure = std::strerror(errno);
    else
      ReportFileMessage(path);
  };
  const int rows = grid.Rows(), columns = grid.Columns();
  // A dense grid already is the table of cells; other grids are spread into
  // one filled with nodata.
  std::vector<float> table;
  const float* cells = nullptr;
  if (auto* dense = dynamic_cast<const DenseGrid<float>*>(&grid))
  {
    cells = dense->Cells();
  }
  else
  {
    table.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), grid.NoData());
    ForEachDataCell(grid, [&](int r, int c, float v) {
      table[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = v;
    });
    cells = table.data();
  }

  File file(std::fopen(path.c_str(), "wb"));
  if (!file)
  {
    report();
    return false;
  }
  std::string text;
  text += "ncols\t" + std::to_string(columns) + "\n";
  text += "nrows\t" + std::to_string(rows) + "\n";
  text += "xllcorner\t";
  AppendFixed(text, xll);
  text += "\nyllcorner\t";
  AppendFixed(text, yll);
  text += "\ncellsize\t";
  AppendFixed(text, cellSize);
  text += "\nNODATA_value\t";
  AppendFixed(text, grid.NoData());
  text += "\n";
  bool ok = true;
  for (int r = 0; r < rows && ok; ++r)
  {
    const float* row = cells + static_cast<size_t>(r) * static_cast<size_t>(columns);
    for (int c = 0; c < columns; ++c)
    {
      if (c > 0)
        text += ' ';
      // A cell without data carries exactly the header's nodata text.
      if (row[c] == grid.NoData())
        AppendFixed(text, row[c]);
      else
        AppendCell(text, row[c]);
    }
    text += '\n';
    if (text.size() >= (1 << 20) || r + 1 == rows)
    {
      ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
      text.clear();
    }
  }
  if (ok && !text.empty())
    ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  ok = (std::fclose(file.release()) == 0) && ok;
  if (!ok)
    report();
  return ok;
}

} // namespace quasko
