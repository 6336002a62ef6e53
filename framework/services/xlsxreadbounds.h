#pragma once
// How much of an .xlsx workbook GDAL's XLSX reader would hold in memory,
// counted before the reader is let at it.
//
// The reader builds every sheet whole in memory: each row as wide as the
// widest, the empty rows between rows too, every shared text and a copy of
// every cell's text. A compressed file of a few hundred kilobytes can unpack
// to tens of millions of cells and take all memory before an allocation
// fails (or the kernel ends the program first). Here the parts the reader
// reads are unpacked a chunk at a time and counted as they come, in a few
// kilobytes of memory, so that such a workbook is refused before any memory
// grows with it.
//
// The bounds lie far above any real table: ten million cells are a table
// of a million rows of ten columns.

#include <cstddef>
#include <string>

namespace ArdentaLib
{

struct XlsxReadBounds
{
  // Cells the reader lays out: each sheet's rows (the empty rows between
  // them too) times its widest row, summed over the sheets.
  static constexpr long long kMaxCells = 10'000'000;
  // Texts the workbook shares between its cells.
  static constexpr long long kMaxSharedTexts = 10'000'000;
  // Bytes of text the reader keeps: the shared texts, the text of each cell
  // (a shared text once for every cell that shows it) and the sheets'
  // column settings.
  static constexpr long long kMaxTextBytes = 256LL * 1024 * 1024;
  // Sheets the workbook lists.
  static constexpr long long kMaxSheets = 10'000;
  // Bytes of the list of sheets, of its links and of the styles, each
  // unpacked: the reader keeps what they list.
  static constexpr long long kMaxListBytes = 16LL * 1024 * 1024;
  // Bytes of all the parts read, unpacked: a workbook beyond this is a
  // compressed bomb whatever it holds, and reading on would only take time.
  static constexpr long long kMaxUnpackedBytes = 2LL * 1024 * 1024 * 1024;
  // Bytes of one tag with its attributes.
  static constexpr std::size_t kMaxTagBytes = 1024 * 1024;
};

// Empty when the workbook at absolutePath stays within the bounds, and
// within maxRows rows and maxColumns columns in every sheet, or when it is
// no workbook the reader would open (the reader then refuses it itself);
// else why it does not, in words of the user's language that end a
// sentence ("its sheets span more than 10000000 cells, ..."). A sheet
// with more than 10,000 empty rows between two rows, which the reader
// stops at, is refused too. GDAL's zip paths must take absolutePath whole
// (every brace in it matched).
std::string XlsxBeyondReadBounds(const std::string& absolutePath, long long maxRows, long long maxColumns);

} // namespace ArdentaLib
