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

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/services/xlsxreadbounds.h"
#include "measureagainst.h"
#include "testsupport/tempfolder.h"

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

} // namespace

BENCHMARK_CAPTURE(BM_XlsxBeyondReadBounds, cells, kCells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XlsxBeyondReadBounds, ampersands, kAmpersands)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
