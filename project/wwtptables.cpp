/*
 * Fills the plant container from two families of table. The default tables have to be read first,
 * because the data table takes their percentages for its empty cells and turns percent into
 * fractions only when it stores them. The older text tables use no defaults: the header line fixes
 * the columns, and each later line is scanned against them and stored unscaled. Both families get
 * their plants through PlantOf, so rows and tables with the same id end up in one object.
 */
#include "project/wwtptables.h"

#include <ogr_feature.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "framework/base/textlines.h"
#include "platform/messageservice.h"
#include "project/importtable.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/wwtp.h"

namespace
{

constexpr const char* kWhiteSpace = " \t\n\r\v\f";

bool ForEachFeature(const std::string& path, const std::function<void(OGRFeature*)>& row)
{
  return ForEachTableFeature(path, row) == QuaskoTableRead::Read;
}

QuaskoWWTP* PlantOf(QuaskoWWTPContainer& plants, long id, const std::string& name)
{
  // The index operator adds an empty slot for a new id, which is filled at once, so no null plant
  // stays in the map. An id that is there already keeps its first name; the name of a later row is
  // ignored.
  std::unique_ptr<QuaskoWWTP>& plant = plants.plants[id];
  if (!plant)
    plant = std::make_unique<QuaskoWWTP>(static_cast<int>(id), name);
  return plant.get();
}

// A percentage of a plant becomes a fraction from 0 to 1 of the model: one
// outside is refused, naming the plant (its name, or the substance of a
// default table) and the row.
bool PercentageInRange(double percentage, const std::string& path, int row, const std::string& plant)
{
  // Both bounds are allowed. A NaN fails both comparisons and is refused as well.
  if (percentage >= 0.0 && percentage <= 100.0)
    return true;
  ArdentaLib::ShowApplicationMessage("Row " + std::to_string(row) + " of '" + path + "', '" + plant +
                                     "': " + ArdentaLib::FormatG(percentage, 15) +
                                     " % is not between 0 and 100; the row is left out.");
  return false;
}

} // namespace

bool ReadWwtpEfficiencyTable(QuaskoDefaultEfficiencies& efficiencies, const std::string& path,
                             const QuaskoSubstanceFinder& findSubstance)
{
  int row = 0;
  return ForEachFeature(path, [&](OGRFeature* feature) {
    const int externalId = TableFieldInt(feature, 2);
    const std::string symbol = TableFieldText(feature, 1);
    if (externalId == 0 && symbol.empty())
      return;
    double value = 0;
    if (!ReadTableNumbers(feature, ++row, path, {{3, &value}}) || !PercentageInRange(value, path, row, symbol))
      return;
    double factor = 1.0;
    // The value stays a percentage here: 85 is kept as 85 and divided by 100 only in
    // ReadWwtpDataTable. The unit passed is empty and the factor goes unused, since a percentage
    // has no unit to convert. A second row for the substance changes nothing, as emplace keeps an
    // existing entry.
    if (const QuaskoSubstance* substance = findSubstance(externalId, symbol, std::string(), factor))
      efficiencies.emplace(substance, value);
  });
}

bool ReadWwtpStormwaterTable(QuaskoDefaultUntreated& untreated, const std::string& path, QuaskoWWTPContainer& plants)
{
  int row = 0;
  return ForEachFeature(path, [&](OGRFeature* feature) {
    ++row;
    const long id = TableFieldInt(feature, 1);
    if (id == 0)
      return;
    double value = 0;
    const std::string name = TableFieldText(feature, 2);
    if (!ReadTableNumbers(feature, row, path, {{3, &value}}) || !PercentageInRange(value, path, row, name))
      return;
    // Comes after the range check, so a refused row adds no plant. An accepted one does, even if
    // the data table never mentions that plant.
    PlantOf(plants, id, name);
    untreated.emplace(id, value);
  });
}

bool ReadWwtpDataTable(const QuaskoDefaultEfficiencies& efficiencies, const QuaskoDefaultUntreated& untreated,
                       const std::string& path, QuaskoWWTPContainer& plants, const QuaskoSubstanceFinder& findSubstance)
{
  int row = 0;
  return ForEachFeature(path, [&](OGRFeature* feature) {
    ++row;
    const long id = TableFieldInt(feature, 1);
    if (id == 0)
      return;
    const std::string name = TableFieldText(feature, 2);
    double efficiencyCell = 0, untreatedCell = 0, influentCell = 0;
    if (!ReadTableNumbers(feature, row, path, {{5, &efficiencyCell}, {6, &untreatedCell}, {7, &influentCell}}))
      return;
    // The plant is made before the substance is looked up, so a row that names no known substance
    // still adds its plant.
    QuaskoWWTP* plant = PlantOf(plants, id, name);

    const int externalId = TableFieldInt(feature, 4);
    const std::string symbol = TableFieldText(feature, 3);
    if (externalId == 0 && symbol.empty())
      return;
    double factor = 1.0;
    const QuaskoSubstance* substance = findSubstance(externalId, symbol, TableFieldText(feature, 8), factor);
    if (!substance)
      return;

    // The row's own cell goes first, then the default, then 0. An empty cell with a default of 85
    // gives 85, while a cell holding 0 stays 0 and does not fall back. The defaults are keyed by
    // pointer, so the finder must return the same object for a substance in both tables.
    double efficiency = 0.0;
    if (!TableFieldEmpty(feature, 5))
      efficiency = efficiencyCell;
    else if (auto found = efficiencies.find(substance); found != efficiencies.end())
      efficiency = found->second;
    double untreatedPercentage = 0.0;
    if (!TableFieldEmpty(feature, 6))
      untreatedPercentage = untreatedCell;
    else if (auto found = untreated.find(id); found != untreated.end())
      untreatedPercentage = found->second;
    // Both percentages are checked before either is stored, so a refused row leaves the plant's
    // earlier values as they were.
    if (!PercentageInRange(efficiency, path, row, name) || !PercentageInRange(untreatedPercentage, path, row, name))
      return;
    plant->SetEfficiency(substance->GetId(), efficiency / 100.0);
    plant->SetUntreated(substance->GetId(), untreatedPercentage / 100.0);

    // An empty cell leaves the influent alone: it stays at minus one, or at what an earlier row
    // set. A cell of 12 with a factor of 0.001 is stored as 0.012.
    if (!TableFieldEmpty(feature, 7))
      plant->SetInfluent(substance->GetId(), influentCell * factor);
  });
}

// ---- the older tables ---------------------------------------------------------

namespace
{

// Longer texts are cut at these lengths, counted in bytes, and not refused.
constexpr std::size_t kHeaderLength = 4095;
constexpr std::size_t kSymbolLength = 127;
constexpr std::size_t kPlantNameLength = 511;

struct FileCloser
{
  // unique_ptr calls its deleter only for a pointer that is not null, so a failed fopen never
  // reaches fclose.
  void operator()(FILE* file) const { std::fclose(file); }
};

// One substance column of the header: the symbol as written, and the
// substance it names (null when none).
struct ParameterColumn
{
  std::string symbol;
  const QuaskoSubstance* substance = nullptr;
};

std::vector<ParameterColumn> ReadHeader(const std::string& header, const QuaskoSubstanceContainer& substances)
{
  std::vector<ParameterColumn> columns;
  std::string line = header.substr(0, kHeaderLength);
  // Trailing tabs go too, so "id, tab, name, tab, N, tab" gives the one column N and no nameless
  // second one. In a blank line nothing is found, npos + 1 wraps to 0 and the whole line is
  // erased.
  line.erase(line.find_last_not_of(kWhiteSpace) + 1);
  std::size_t start = 0;
  for (int skipped = 0; skipped < 2; ++skipped)
  {
    start = line.find('\t', start);
    if (start == std::string::npos)
      return columns;
    ++start;
  }
  for (;;)
  {
    const std::size_t end = line.find('\t', start);
    ParameterColumn column;
    // For the last column end is npos, and min brings it back to the line's length. Two tabs in a
    // row give a column with an empty symbol, which still claims a number in each data line.
    column.symbol = line.substr(start, std::min(end, line.size()) - start).substr(0, kSymbolLength);
    column.substance = substances.FindSubstanceBySymbol(column.symbol);
    columns.push_back(column);
    if (end == std::string::npos)
      return columns;
    start = end + 1;
  }
}

void SetValue(QuaskoWWTP& plant, QuaskoWwtpValueKind kind, const QuaskoSubstance& substance, double value)
{
  switch (kind)
  {
  case kWwtpEfficiencyValues:
    plant.SetEfficiency(substance.GetId(), value);
    break;
  case kWwtpUntreatedValues:
    plant.SetUntreated(substance.GetId(), value);
    break;
  case kWwtpInfluentValues:
    plant.SetInfluent(substance.GetId(), value);
    break;
  }
}

// One data line; an empty text when it was read, else the error.
std::string ReadPlantLine(const std::string& line, const std::vector<ParameterColumn>& columns,
                          QuaskoWwtpValueKind kind, QuaskoWWTPContainer& plants)
{
  std::size_t pos = 0;
  int id = 0;
  if (!ArdentaLib::ScanInt(line, pos, id))
    return "Id expected in kol 1";
  if (pos >= line.size() || line[pos] != '\t')
    return "tab between kol 1 and 2 expected";
  ++pos;
  const std::size_t nameEnd = std::min(line.find('\t', pos), line.size());
  const std::string name = line.substr(pos, nameEnd - pos).substr(0, kPlantNameLength);
  // Leaves pos on the tab after the name, so the first number is scanned from there.
  pos = nameEnd;
  // The plant exists from here on, so a line that fails at a later number keeps the plant and the
  // values already set.
  QuaskoWWTP* plant = PlantOf(plants, id, name);
  for (const ParameterColumn& column : columns)
  {
    double value = 0.0;
    if (!ArdentaLib::ScanDouble(line, pos, value))
      return "Parameter expected for substance " + column.symbol;
    // The number has been consumed even when the column has no substance; skipping the scan would
    // shift the later numbers one column to the left.
    if (column.substance)
      SetValue(*plant, kind, *column.substance, value);
  }
  return std::string();
}

} // namespace

bool ReadWwtpParameterTable(const std::string& path, QuaskoWwtpValueKind kind, QuaskoWWTPContainer& plants,
                            const QuaskoSubstanceContainer& substances)
{
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file)
  {
    ShowResourceMessage(path);
    return false;
  }
  std::string line;
  // An empty file counts as read and adds nothing.
  if (!ArdentaLib::GetLine(line, file.get()))
    return true;
  const std::vector<ParameterColumn> columns = ReadHeader(line, substances);
  while (ArdentaLib::GetLine(line, file.get()))
  {
    if (line.find_first_not_of(kWhiteSpace) == std::string::npos)
      continue;
    const std::string error = ReadPlantLine(line, columns, kind, plants);
    if (!error.empty())
    {
      // Closes the file before the message is shown, so it is not held open meanwhile. Reading
      // ends at the first bad line.
      file.reset();
      ArdentaLib::ShowMessage(error, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
      return false;
    }
  }
  return true;
}
