#include "framework/services/cworkbook.h"

#include "framework/base/debugoutput.h"
#include "framework/base/errorreporting.h"
#include "framework/base/filereplace.h"
#include "framework/base/frameworktexts.h"
#include "framework/base/stringutil.h"
#include "framework/services/xlsxreadbounds.h"
#include "framework/services/zipdirectory.h"
#include "platform/exception.h"
#include "platform/regularfile.h"
#include "platform/textencoding.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_minixml.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <xlsxwriter.h>

namespace
{

std::string Lowered(std::string text)
{
  ArdentaLib::ToLower(text);
  return text;
}

bool IsAllowedSheetName(const std::string& name)
{
  if (name.empty() || name.front() == '\'' || name.back() == '\'')
    return false;
  if (ArdentaLib::Utf8CharacterOffset(name, CWorkbook::MaxSheetNameLength + 1) != std::string::npos)
    return false;
  return name.find_first_of("[]:*?/\\") == std::string::npos;
}

// A new file in the temporary folder, its name ending in suffix; empty when
// none could be made.
std::string NewTemporaryFile(const std::string& stem, const std::string& suffix)
{
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error)
    folder = "/tmp";
  std::string pattern = (folder / (stem + "XXXXXX" + suffix)).string();
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0)
    return {};
  ::close(fd);
  return pattern;
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0)
  {
    errno = EIO;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size))
  {
    errno = EIO;
    return false;
  }
  return true;
}

// ---- reading ------------------------------------------------------------------

// The framework's texts of the refusals.
constexpr unsigned kLargerThanRead = 35100;
constexpr unsigned kPassword = 35101;
constexpr unsigned kOlderFormat = 35102;
constexpr unsigned kNoWorkbook = 35103;
constexpr unsigned kNoWorkbookOrDamaged = 35104;
constexpr unsigned kCannotOpen = 35105;
constexpr unsigned kCannotReadWhole = 35106;
constexpr unsigned kSheetName = 35107;
constexpr unsigned kOutsideTheSheet = 35108;
constexpr unsigned kTextTooLong = 35109;
constexpr unsigned kReaderFailed = 35110;
constexpr unsigned kNoSheet = 35111;
constexpr unsigned kNoLink = 35113;

// Refuses the workbook at path with the message of that number about it,
// the reason after the path where the message has one.
[[noreturn]] void Refuse(const std::string& path, unsigned message, int error, const std::string& reason = {})
{
  const std::string text = ArdentaLib::FrameworkMessage(message, {path, reason});
  errno = error;
  throw ArdentaLib::FormatException(text, path, text);
}

struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Whether the compound file holds the stream of an encrypted workbook: its
// name, in the UTF-16 of the file's directory, is looked for in the file's
// first MaxFileSize bytes (the whole of a file that may be opened).
bool HoldsEncryptedPackage(std::FILE* file)
{
  static const char name[] = "EncryptedPackage";
  std::string wanted;
  for (const char* c = name; *c; ++c)
    wanted += std::string{*c, '\0'};
  std::string window;
  std::vector<char> chunk(1 << 16);
  std::rewind(file);
  for (long long scanned = 0; scanned <= CWorkbook::MaxFileSize;)
  {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
    if (got == 0)
      return false;
    scanned += static_cast<long long>(got);
    // Keeps the end of the previous chunk, so a name across two is found.
    window.erase(0, window.size() > wanted.size() ? window.size() - wanted.size() : 0);
    window.append(chunk.data(), got);
    if (window.find(wanted) != std::string::npos)
      return true;
  }
  return false;
}

// Looks at the file before any reader does: a regular file of at most
// MaxFileSize bytes, a zip archive as every .xlsx workbook is. Encrypted
// workbooks and those of the older format are compound files instead.
void CheckWorkbookFile(const std::string& path)
{
  const File file(ArdentaLib::OpenRegularFile(path));
  if (!file)
  {
    std::error_code ignored;
    if (errno == EINVAL && std::filesystem::is_directory(path, ignored))
      errno = EISDIR;
    ArdentaLib::ThrowNoSuchFileException(path);
  }
  struct stat info;
  if (::fstat(::fileno(file.get()), &info) != 0)
    ArdentaLib::ThrowNoSuchFileException(path);
  if (info.st_size > CWorkbook::MaxFileSize)
    Refuse(path, kLargerThanRead, EFBIG);
  unsigned char magic[8] = {};
  const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
  static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (got == sizeof magic && std::memcmp(magic, compound, sizeof magic) == 0)
  {
    if (HoldsEncryptedPackage(file.get()))
      Refuse(path, kPassword, EACCES);
    Refuse(path, kOlderFormat, EINVAL);
  }
  if (got < 4 || std::memcmp(magic, "PK\3\4", 4) != 0)
    Refuse(path, kNoWorkbook, EINVAL);
}

// The number of a text in the form a number cell is written in: an optional
// minus, digits without a leading zero (but for a lone 0), an optional
// fraction and an optional exponent. False for any other text.
bool ReadsAsNumber(const std::string& text, double& number)
{
  std::size_t at = 0;
  const auto digits = [&text, &at] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
      ++at;
    return at - start;
  };
  if (at < text.size() && text[at] == '-')
    ++at;
  const std::size_t integerStart = at;
  const std::size_t integerDigits = digits();
  if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0'))
    return false;
  if (at < text.size() && text[at] == '.')
  {
    ++at;
    if (digits() == 0)
      return false;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e'))
  {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      ++at;
    if (digits() == 0)
      return false;
  }
  if (at != text.size())
    return false;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), number);
  return read.ec == std::errc() && std::isfinite(number);
}

// GDAL's first failure on this thread while a scope lives; its own output
// stays quiet.
class GdalProblems
{
public:
  GdalProblems()
  {
    t_Problem = &m_Problem;
    CPLPushErrorHandler(&GdalProblems::Keep);
  }
  ~GdalProblems()
  {
    CPLPopErrorHandler();
    t_Problem = nullptr;
  }
  GdalProblems(const GdalProblems&) = delete;
  GdalProblems& operator=(const GdalProblems&) = delete;

  const std::string& First() const { return m_Problem; }

private:
  static void CPL_STDCALL Keep(CPLErr kind, CPLErrorNum, const char* text)
  {
    if (kind >= CE_Failure && t_Problem && t_Problem->empty())
      *t_Problem = text && *text ? text : "unknown error";
  }

  static thread_local std::string* t_Problem;
  std::string m_Problem;
};
thread_local std::string* GdalProblems::t_Problem = nullptr;

// A setting of GDAL's for this thread while a scope lives, the one before
// it restored after.
class ThreadSetting
{
public:
  ThreadSetting(const char* key, const char* value) : m_Key(key)
  {
    if (const char* previous = CPLGetThreadLocalConfigOption(key, nullptr))
    {
      m_HadPrevious = true;
      m_Previous = previous;
    }
    CPLSetThreadLocalConfigOption(key, value);
  }
  ~ThreadSetting() { CPLSetThreadLocalConfigOption(m_Key, m_HadPrevious ? m_Previous.c_str() : nullptr); }
  ThreadSetting(const ThreadSetting&) = delete;
  ThreadSetting& operator=(const ThreadSetting&) = delete;

private:
  const char* m_Key;
  bool m_HadPrevious = false;
  std::string m_Previous;
};

struct DatasetCloser
{
  void operator()(void* dataset) const { GDALClose(dataset); }
};
struct FeatureDestroyer
{
  void operator()(void* feature) const { OGR_F_Destroy(static_cast<OGRFeatureH>(feature)); }
};

struct XmlDestroyer
{
  void operator()(CPLXMLNode* node) const { CPLDestroyXMLNode(node); }
};

// Whether GDAL's zip paths take the path whole: they put the archive's path
// between braces and end it at the brace that closes the first, so every
// brace in it must be matched, none closing before it opened.
bool ReadsWholeBetweenBraces(const std::string& path)
{
  int depth = 0;
  for (const char c : path)
    if (c == '{')
      ++depth;
    else if (c == '}' && --depth < 0)
      return false;
  return depth == 0;
}

// The path under which GDAL's reader reaches the workbook at absolute: the
// path itself, or for one that its zip paths cannot take whole (a folder
// named "a}b" on the way), a link to it in a folder of this process's own.
// The same link serves the same path while the process runs, so that what
// GDAL keeps of the archive's directory is renewed as for any other path.
// Empty when no link can be made.
std::string ReaderPath(const std::string& absolute)
{
  if (ReadsWholeBetweenBraces(absolute))
    return absolute;
  struct Links
  {
    std::mutex lock;
    std::string folder;
    std::map<std::string, std::string> byPath;
    ~Links()
    {
      std::error_code ignored;
      if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
    }
  };
  static Links links;
  const std::lock_guard<std::mutex> hold(links.lock);
  const auto known = links.byPath.find(absolute);
  if (known != links.byPath.end())
    return known->second;
  std::error_code error;
  if (links.folder.empty())
  {
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
      temporary = "/tmp";
    std::string pattern = (temporary / "tulmor-workbooksXXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      return {};
    links.folder = pattern;
  }
  const std::string link =
    (std::filesystem::path(links.folder) / ("workbook" + std::to_string(links.byPath.size()) + ".xlsx")).string();
  std::filesystem::create_symlink(absolute, link, error);
  if (error || !ReadsWholeBetweenBraces(link))
    return {};
  links.byPath.emplace(absolute, link);
  return link;
}

// The names of the sheets the workbook lists, in order; none when its list
// is missing, larger than a list of sheets can be, or cannot be read. The
// reader leaves out empty sheets at the end; this list has them.
std::vector<std::string> ListedSheetNames(const std::string& absolute)
{
  const std::string listPath = "/vsizip/{" + absolute + "}/xl/workbook.xml";
  VSIStatBufL info;
  if (VSIStatL(listPath.c_str(), &info) != 0 || info.st_size > 16 * 1024 * 1024)
    return {};
  const std::unique_ptr<CPLXMLNode, XmlDestroyer> root(CPLParseXMLFile(listPath.c_str()));
  // The first element of that name among the nodes from first on.
  const auto element = [](const CPLXMLNode* first, const char* name) {
    for (const CPLXMLNode* node = first; node; node = node->psNext)
      if (node->eType == CXT_Element && std::strcmp(node->pszValue, name) == 0)
        return node;
    return static_cast<const CPLXMLNode*>(nullptr);
  };
  const CPLXMLNode* workbook = element(root.get(), "workbook");
  const CPLXMLNode* sheets = workbook ? element(workbook->psChild, "sheets") : nullptr;
  std::vector<std::string> names;
  for (const CPLXMLNode* sheet = sheets ? element(sheets->psChild, "sheet") : nullptr; sheet;
       sheet = element(sheet->psNext, "sheet"))
    names.emplace_back(CPLGetXMLValue(sheet, "name", ""));
  return names;
}

} // namespace

CWorkbook::Cell CWorkbook::Cell::Text(std::string text)
{
  Cell cell;
  cell.text = ArdentaLib::DecodeWindowsText(text);
  return cell;
}

CWorkbook::Cell CWorkbook::Cell::Number(double number)
{
  Cell cell;
  cell.isNumber = true;
  cell.number = number;
  return cell;
}

void CWorkbook::New()
{
  Release();
  m_Open = true;
  for (int i = 0; i < 3; ++i)
    m_Sheets.push_back(Sheet{"Sheet" + std::to_string(m_NextSheetNumber++), {}});
}

void CWorkbook::Release()
{
  m_Open = false;
  m_Sheets.clear();
  m_ReadOnlyFile.clear();
  m_NextSheetNumber = 1;
}

void CWorkbook::Open(const std::string& path, bool readOnly)
{
  CheckWorkbookFile(path);
  // An absolute path, so that GDAL takes no part of it for a prefix of its
  // own ("XLSX:", "/vsizip/").
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error || absolute.compare(0, 4, "/vsi") == 0)
    Refuse(path, kNoWorkbook, EINVAL);

  // GDAL's zip reader walks the directory with a read of the file for every
  // sub-field of every entry's extra field: the directory is read here
  // first, once, and one beyond what a workbook holds never reaches it.
  const ArdentaLib::ZipDirectory directory = ArdentaLib::ReadZipDirectory(absolute);
  if (directory.beyondBounds)
    Refuse(path, kCannotReadWhole, EFBIG, directory.problem);
  if (!directory.problem.empty())
    Refuse(path, kCannotOpen, EINVAL, directory.problem);
  const std::string readerPath = ReaderPath(absolute);
  if (readerPath.empty())
    Refuse(path, kNoLink, EINVAL);
  // The reader holds all it reads in memory, far more than the file: what
  // it would hold is counted first, while unpacking, so that a small
  // compressed file cannot take all memory before the reader fails.
  {
    const GdalProblems quiet;
    const std::string beyond = ArdentaLib::XlsxBeyondReadBounds(readerPath, MaxRows, MaxColumns);
    if (!beyond.empty())
      Refuse(path, kCannotReadWhole, EFBIG, beyond);
  }

  CWorkbook read;
  {
    GdalProblems problems;
    const char* const drivers[] = {"XLSX", nullptr};
    // Every row a feature and every column a field, all as text. GDAL before
    // 3.8 ignores these open options and reads the same from its settings
    // only, so that a first row of texts over numbers became column names
    // and was lost: both are given, the settings for this thread while the
    // workbook is read.
    const char* const options[] = {"HEADERS=DISABLE", "FIELD_TYPES=STRING", nullptr};
    const ThreadSetting noHeadings("OGR_XLSX_HEADERS", "DISABLE");
    const ThreadSetting allText("OGR_XLSX_FIELD_TYPES", "STRING");
    // Named with the reader's prefix, the file is read as a workbook from
    // its zip directory. Without it the reader first looks for the name of
    // the file's first part in the first 1,024 bytes of the file and, unless
    // that name is one a workbook starts with or the file's name ends in
    // .xlsx, returns nothing without a word: a workbook whose first part has
    // a name of 995 bytes or more (which the directory's check lets through)
    // was taken for damaged.
    const std::string prefixed = "XLSX:" + readerPath;
    const std::unique_ptr<void, DatasetCloser> dataset(
      GDALOpenEx(prefixed.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr));
    if (!dataset)
      Refuse(path, kNoWorkbookOrDamaged, EINVAL);
    for (int layerIndex = 0; layerIndex < GDALDatasetGetLayerCount(dataset.get()); ++layerIndex)
    {
      OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), layerIndex);
      const char* name = layer ? OGR_L_GetName(layer) : nullptr;
      const std::string sheetName = name ? name : "";
      if (!IsAllowedSheetName(sheetName) || read.FindSheet(sheetName) != 0)
        Refuse(path, kCannotReadWhole, EINVAL, ArdentaLib::FrameworkMessage(kSheetName, {sheetName}));
      Sheet sheet{sheetName, {}};
      int row = 0;
      for (std::unique_ptr<void, FeatureDestroyer> feature(OGR_L_GetNextFeature(layer)); feature;
           feature.reset(OGR_L_GetNextFeature(layer)))
      {
        ++row;
        OGRFeatureH handle = static_cast<OGRFeatureH>(feature.get());
        const int fields = OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer));
        for (int field = 0; field < fields; ++field)
        {
          if (!OGR_F_IsFieldSetAndNotNull(handle, field))
            continue;
          const std::string text = OGR_F_GetFieldAsString(handle, field);
          if (text.empty())
            continue;
          if (row > MaxRows || field + 1 > MaxColumns)
            Refuse(path, kCannotReadWhole, EINVAL, ArdentaLib::FrameworkMessage(kOutsideTheSheet));
          double number = 0;
          Cell cell = ReadsAsNumber(text, number) ? Cell::Number(number) : Cell::Text(text);
          if (!cell.isNumber && ArdentaLib::Utf8CharacterOffset(cell.text, MaxTextLength + 1) != std::string::npos)
            Refuse(path, kCannotReadWhole, EINVAL, ArdentaLib::FrameworkMessage(kTextTooLong));
          sheet.cells.emplace(std::make_pair(row, field + 1), std::move(cell));
        }
      }
      if (!problems.First().empty())
        break;
      read.m_Sheets.push_back(std::move(sheet));
    }
    // Empty sheets after the last the reader handed over are sheets too.
    const std::vector<std::string> listed =
      problems.First().empty() ? ListedSheetNames(readerPath) : std::vector<std::string>{};
    bool sameStart = listed.size() > read.m_Sheets.size();
    for (std::size_t i = 0; sameStart && i < read.m_Sheets.size(); ++i)
      sameStart = listed[i] == read.m_Sheets[i].name;
    for (std::size_t i = read.m_Sheets.size(); sameStart && i < listed.size(); ++i)
    {
      if (!IsAllowedSheetName(listed[i]) || read.FindSheet(listed[i]) != 0)
        Refuse(path, kCannotReadWhole, EINVAL, ArdentaLib::FrameworkMessage(kSheetName, {listed[i]}));
      read.m_Sheets.push_back(Sheet{listed[i], {}});
    }
    // GDAL's own words name its sources and functions, not what the user
    // can do: they go to the developers' output only.
    if (!problems.First().empty())
    {
      ArdentaLib::OutputDebugText("Reading the workbook '" + path + "': " + problems.First() + "\n");
      Refuse(path, kCannotReadWhole, EINVAL, ArdentaLib::FrameworkMessage(kReaderFailed));
    }
  }
  if (read.m_Sheets.empty())
    Refuse(path, kNoSheet, EINVAL);
  m_Sheets = std::move(read.m_Sheets);
  m_Open = true;
  m_ReadOnlyFile = readOnly ? absolute : std::string();
  m_NextSheetNumber = 1;
}

const CWorkbook::Sheet* CWorkbook::GetSheet(int position) const
{
  if (position < 1 || position > SheetCount())
    return nullptr;
  return &m_Sheets[static_cast<std::size_t>(position - 1)];
}

int CWorkbook::FindSheet(const std::string& name) const
{
  const std::string wanted = Lowered(ArdentaLib::DecodeWindowsText(name));
  for (std::size_t i = 0; i < m_Sheets.size(); ++i)
    if (Lowered(m_Sheets[i].name) == wanted)
      return static_cast<int>(i) + 1;
  return 0;
}

bool CWorkbook::AddSheet()
{
  if (!m_Open)
    return false;
  std::string name;
  do
    name = "Sheet" + std::to_string(m_NextSheetNumber++);
  while (FindSheet(name) != 0);
  m_Sheets.insert(m_Sheets.begin(), Sheet{name, {}});
  return true;
}

bool CWorkbook::DeleteSheet(int position)
{
  if (!GetSheet(position) || SheetCount() == 1)
    return false;
  m_Sheets.erase(m_Sheets.begin() + (position - 1));
  return true;
}

bool CWorkbook::NameSheet(int position, const std::string& requested)
{
  if (!GetSheet(position))
    return false;
  const std::string name = ArdentaLib::DecodeWindowsText(requested);
  if (!IsAllowedSheetName(name))
    return false;
  const int holder = FindSheet(name);
  if (holder != 0 && holder != position)
    return false;
  m_Sheets[static_cast<std::size_t>(position - 1)].name = name;
  return true;
}

bool CWorkbook::WriteBlock(int sheet, int row, int column, const std::vector<std::vector<Cell>>& block)
{
  // Checked before the room below the block is counted, which a row past
  // the last would make negative.
  if (!GetSheet(sheet) || row < 1 || column < 1 || row > MaxRows || column > MaxColumns)
    return false;
  if (block.size() > static_cast<std::size_t>(MaxRows - row + 1))
    return false;
  for (const std::vector<Cell>& cells : block)
  {
    if (cells.size() > static_cast<std::size_t>(MaxColumns - column + 1))
      return false;
    for (const Cell& cell : cells)
    {
      if (cell.isNumber ? !std::isfinite(cell.number)
                        : ArdentaLib::Utf8CharacterOffset(cell.text, MaxTextLength + 1) != std::string::npos)
        return false;
    }
  }
  Cells& cells = m_Sheets[static_cast<std::size_t>(sheet - 1)].cells;
  for (std::size_t i = 0; i < block.size(); ++i)
  {
    for (std::size_t j = 0; j < block[i].size(); ++j)
    {
      const std::pair<int, int> at(row + static_cast<int>(i), column + static_cast<int>(j));
      const Cell& cell = block[i][j];
      if (!cell.isNumber && cell.text.empty())
        cells.erase(at);
      else
        cells[at] = cell;
    }
  }
  return true;
}

bool CWorkbook::WriteXlsx(const std::string& path) const
{
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook)
  {
    if (errno == 0)
      errno = EIO;
    return false;
  }
  bool ok = true;
  for (const Sheet& sheet : m_Sheets)
  {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
    if (!worksheet)
    {
      ok = false;
      break;
    }
    for (const auto& [at, cell] : sheet.cells)
    {
      const lxw_row_t row = static_cast<lxw_row_t>(at.first - 1);
      const lxw_col_t column = static_cast<lxw_col_t>(at.second - 1);
      const lxw_error error = cell.isNumber
                                ? worksheet_write_number(worksheet, row, column, cell.number, nullptr)
                                : worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr);
      ok = ok && error == LXW_NO_ERROR;
    }
  }
  // Closing writes the file and frees the workbook, also after a failure.
  const lxw_error closed = workbook_close(workbook);
  if (ok && closed == LXW_NO_ERROR)
    return true;
  errno = closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE ? EACCES : EIO;
  return false;
}

bool CWorkbook::SaveAs(const std::string& path) const
{
  if (!m_Open)
  {
    errno = EBADF;
    return false;
  }
  std::error_code different;
  if (!m_ReadOnlyFile.empty() && std::filesystem::equivalent(path, m_ReadOnlyFile, different))
  {
    errno = EACCES;
    return false;
  }
  // Written whole elsewhere first, so a failure leaves the old file as it
  // was.
  const std::string temporary = NewTemporaryFile("tulmor-workbook-", ".xlsx");
  if (temporary.empty())
    return false;
  bool saved = WriteXlsx(temporary);
  int error = errno;
  std::string bytes;
  if (saved)
  {
    saved = ReadBytes(temporary, bytes) && ArdentaLib::ReplaceFileContent(path, bytes);
    error = errno;
  }
  ::unlink(temporary.c_str());
  errno = error;
  return saved;
}

std::string CWorkbook::SaveAsTemporaryFile() const
{
  if (!m_Open)
    return {};
  const std::string path = NewTemporaryFile("workbook-", ".xlsx");
  if (path.empty())
    return {};
  if (WriteXlsx(path))
    return path;
  ::unlink(path.c_str());
  return {};
}
