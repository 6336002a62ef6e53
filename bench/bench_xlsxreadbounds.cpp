// Counting what GDAL's XLSX reader would hold of a workbook before it reads
// it (ArdentaLib::XlsxBeyondReadBounds) against unpacking the same parts
// chunk by chunk through GDAL's zip reader (the floor of any count made
// while unpacking), timed in turn in one benchmark (x_raw). Two workbooks of
// one sheet:
//   cells       a million rows of two number cells, as a large table is;
//   ampersands  32 cells whose reference attribute is 256 kB of '&' with no
//               ';' after it (a file of a few kilobytes): each '&' may start
//               a reference, and looking for its end must not go on to the
//               attribute's end, or the count grows with the square of the
//               attribute's length.
// The count is linear when x_raw of ampersands stays near that of cells.
// Bytes per second are the unpacked bytes.
//
// Opening a workbook whose zip directory is beyond what a workbook holds
// (CWorkbook::Open, refused from the directory's own records) against
// reading the file's bytes: the one-sheet workbook after D small parts,
// every directory entry with an extra field of 65,535 empty bytes, D = 100
// (6.9 MB: its directory read whole and refused at its first entry) and
// D = 1000 (65.7 MB: refused at its end record; GDAL's zip reader walked it
// for 74 s, the whole open took 87 s); peak_MB is the peak of the refusals.
// And opening the workbook at the directory's bounds, 20,000 parts each
// with four empty extra sub-fields, which GDAL's reader then walks, against
// reading its bytes; first_open_ms is the first open, which walks the
// directory (GDAL keeps what it found for the next): it stays well under a
// second.

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/services/cworkbook.h"
#include "framework/services/xlsxreadbounds.h"
#include "framework/services/zipdirectory.h"
#include "measureagainst.h"
#include "platform/exception.h"
#include "testsupport/tempfolder.h"
#include "testsupport/ziparchive.h"

namespace
{

// One part of a workbook: a head, a piece repeated and a tail.
struct Part
{
  std::string name;
  std::string head;
  std::string repeated;
  long long times;
  std::string tail;
};

const char* const kSheet = "xl/worksheets/sheet1.xml";

// A workbook of one sheet with the given sheet part, written through GDAL's
// zip writer; answers its path.
std::string Workbook(const TempFolder& folder, const std::string& name, const Part& sheet)
{
  const std::string path = folder / name;
  const Part parts[] = {
    {"[Content_Types].xml",
     "<Types><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
     "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>",
     "", 0, ""},
    {"xl/workbook.xml",
     "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>", "", 0,
     ""},
    {"xl/_rels/workbook.xml.rels",
     "<Relationships><Relationship Id=\"rId1\" Type=\"a/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
     "</Relationships>",
     "", 0, ""},
    sheet,
  };
  for (const Part& part : parts)
  {
    VSILFILE* file = VSIFOpenL(("/vsizip/" + path + "/" + part.name).c_str(), "wb");
    if (!file)
      std::abort();
    const auto write = [file](const std::string& bytes) {
      if (VSIFWriteL(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    };
    write(part.head);
    for (long long i = 0; i < part.times; ++i)
      write(part.repeated);
    write(part.tail);
    if (VSIFCloseL(file) != 0)
      std::abort();
  }
  return path;
}

// Unpacks the parts the count reads, 64 kB at a time, and adds a byte of
// each chunk; answers the bytes unpacked.
long long Unpack(const std::string& path)
{
  static std::vector<char> chunk(64 * 1024);
  long long bytes = 0;
  unsigned sum = 0;
  for (const char* part : {"xl/_rels/workbook.xml.rels", "xl/workbook.xml", kSheet})
  {
    VSILFILE* file = VSIFOpenL(("/vsizip/{" + path + "}/" + part).c_str(), "rb");
    if (!file)
      std::abort();
    for (std::size_t got; (got = VSIFReadL(chunk.data(), 1, chunk.size(), file)) > 0;)
    {
      bytes += static_cast<long long>(got);
      sum += static_cast<unsigned char>(chunk[got - 1]);
    }
    VSIFCloseL(file);
  }
  benchmark::DoNotOptimize(sum);
  return bytes;
}

void BM_XlsxBeyondReadBounds(benchmark::State& state, const Part& sheet)
{
  GDALAllRegister();
  const TempFolder folder;
  const std::string path = Workbook(folder, "bench.xlsx", sheet);
  const long long bytes = Unpack(path);
  bench::MeasureAgainst(
    state,
    [&] {
      if (!ArdentaLib::XlsxBeyondReadBounds(path, 1048576, 16384).empty())
        std::abort();
    },
    [&] { Unpack(path); });
  state.SetBytesProcessed(state.iterations() * bytes);
}

const Part kCells{kSheet, "<worksheet><sheetData>", "<row><c><v>12.5</v></c><c><v>7</v></c></row>", 1000000,
                  "</sheetData></worksheet>"};
const Part kAmpersands{kSheet, "<worksheet><sheetData><row>",
                       "<c r=\"" + std::string(256 * 1024, '&') + "\"><v>1</v></c>", 32,
                       "</row></sheetData></worksheet>"};

// The workbook of one sheet after `dummies` small parts, each directory
// entry with the extra field given.
std::string ZipWorkbook(const TempFolder& folder, int dummies, const std::string& extra)
{
  std::vector<testsupport::ZipPart> parts;
  for (int i = 0; i < dummies; ++i)
    parts.push_back({"docProps/x" + std::to_string(i) + ".xml", "<x/>", extra});
  for (testsupport::ZipPart& part : testsupport::OneSheetWorkbookParts())
  {
    part.extra = extra;
    parts.push_back(part);
  }
  return folder.Write("zip-" + std::to_string(dummies) + ".xlsx", testsupport::ZipArchive(parts));
}

// Opens the workbook read-only; answers whether it opened.
bool Opens(const std::string& path)
{
  CWorkbook workbook;
  try
  {
    workbook.Open(path, true);
    return true;
  }
  catch (const ArdentaLib::Exception&)
  {
    return false;
  }
}

void BM_RefuseLargeZipExtraFields(benchmark::State& state)
{
  GDALAllRegister();
  const TempFolder folder;
  const std::string path = ZipWorkbook(folder, static_cast<int>(state.range(0)), std::string(65535, '\0'));
  // The refusal's own peak, before the reads of the reference take theirs
  // (and after the making of the file gave its memory back).
  malloc_trim(0);
  bench::ResetPeak();
  if (Opens(path))
    std::abort();
  state.counters["peak_MB"] = bench::PeakMegabytes();
  bench::MeasureAgainst(
    state,
    [&] {
      if (Opens(path))
        std::abort();
    },
    [&] { bench::ReadFilesRaw({path}); });
  state.counters["file_MB"] = static_cast<double>(bench::FileBytes(path).size()) / (1024 * 1024);
}

void BM_OpenWorkbookAtTheZipDirectoryBounds(benchmark::State& state)
{
  GDALAllRegister();
  const TempFolder folder;
  using Bounds = ArdentaLib::ZipDirectoryBounds;
  const std::string emptyFields(4 * Bounds::kMaxExtraFields, '\0');
  const std::string path = ZipWorkbook(folder, static_cast<int>(Bounds::kMaxEntries) - 5, emptyFields);
  // The first open walks the directory; GDAL keeps its list for the next.
  const double first = bench::Seconds([&] {
    if (!Opens(path))
      std::abort();
  });
  state.counters["first_open_ms"] = first * 1e3;
  bench::MeasureAgainst(
    state,
    [&] {
      if (!Opens(path))
        std::abort();
    },
    [&] { bench::ReadFilesRaw({path}); });
}

} // namespace

// The refusals take far less than the reads they are measured against:
// a fixed count of turns, not a time the refusals alone would fill.
BENCHMARK(BM_RefuseLargeZipExtraFields)->Arg(100)->Arg(1000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWorkbookAtTheZipDirectoryBounds)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XlsxBeyondReadBounds, cells, kCells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XlsxBeyondReadBounds, ampersands, kAmpersands)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
