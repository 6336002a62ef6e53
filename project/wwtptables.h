#pragma once
// The treatment-plant tables: where the plants of a project and their values
// per substance (treatment efficiency, untreated fraction, influent) come
// from. Each reader adds plants to the plant container and sets values on
// them; a plant the container holds already is reused, and a later row for
// the same plant and substance overwrites the earlier one.
//
// Current layout, three tables read through OGR (any format OGR reads; the
// first layer), fields by position from 0, field 0 never read. A real field
// stored as text accepts a decimal point or comma; texts are trimmed.
//
//   default efficiencies  1 substance symbol, 2 substance external id,
//                         3 efficiency (percent)
//   stormwater            1 plant id, 2 plant name, 3 untreated (percent)
//   data                  1 plant id, 2 plant name, 3 substance symbol,
//                         4 substance external id, 5 efficiency (percent;
//                         empty: the substance's default), 6 untreated
//                         (percent; empty: the plant's default), 7 influent
//                         (empty: not set), 8 the influent's unit (empty: the
//                         substance's)
//
// A substance is named by its external id when that is above 0 and known,
// else by its exact symbol. Rows without a plant id (0), or naming no known
// substance, are skipped silently.
//
// Older layouts: one tab-separated text table per kind of value. A header
// line of two skipped columns and one substance symbol per further column;
// then per plant its id, a tab, its name up to the next tab and one number
// per header column, separated by white space. Values are stored as read.

#include <functional>
#include <map>
#include <string>

class QuaskoSubstance;
class QuaskoSubstanceContainer;
class QuaskoWWTPContainer;

// The substance that a table row names by external id and symbol, and in
// factor the number that turns a quantity in the row's unit into one in the
// substance's unit; null (factor 1) when the row names no known substance.
using QuaskoSubstanceFinder =
  std::function<QuaskoSubstance*(int externalId, const std::string& symbol, const std::string& unit, double& factor)>;

// Substance -> default efficiency (percent); the first row of a substance
// wins.
using QuaskoDefaultEfficiencies = std::map<const QuaskoSubstance*, double>;
// Plant id -> default untreated percentage; the first row of a plant wins.
using QuaskoDefaultUntreated = std::map<long, double>;

// Each answers true after reading the whole table. A table that does not open
// gives the file message with its path and false; a data source without a
// layer gives false without a message. Plants and values read before a
// failure stay.
bool ReadWwtpEfficiencyTable(QuaskoDefaultEfficiencies& efficiencies, const std::string& path,
                             const QuaskoSubstanceFinder& findSubstance);
bool ReadWwtpStormwaterTable(QuaskoDefaultUntreated& untreated, const std::string& path, QuaskoWWTPContainer& plants);
// Efficiency and untreated are stored as fractions (percent / 100), the
// influent times the unit factor.
bool ReadWwtpDataTable(const QuaskoDefaultEfficiencies& efficiencies, const QuaskoDefaultUntreated& untreated,
                       const std::string& path, QuaskoWWTPContainer& plants,
                       const QuaskoSubstanceFinder& findSubstance);

// The kinds of value of the older tables.
enum QuaskoWwtpValueKind
{
  kWwtpEfficiencyValues = 1,
  kWwtpUntreatedValues = 2,
  kWwtpInfluentValues = 3,
};

// Reads one older table: true at its end. A file that cannot be opened gives
// the file message with its path; a malformed line gives one box with "Id
// expected in kol 1", "tab between kol 1 and 2 expected" or "Parameter
// expected for substance " and the column's symbol as the header has it; each
// answers false. A header symbol that names no substance gives a column whose
// values are read and not kept.
bool ReadWwtpParameterTable(const std::string& path, QuaskoWwtpValueKind kind, QuaskoWWTPContainer& plants,
                            const QuaskoSubstanceContainer& substances);
