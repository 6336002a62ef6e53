/*
 * Passes the loading and storing of project objects to a store built for the single call on this
 * connection. Except for the data versions, each store also receives m_Current, so
 * SetVersionFilter has to run before those calls for them to work in the intended version. The
 * unit table, the save generation and the bulk deletes are handled here with their own SQL and do
 * not use m_Current.
 */
#include "project/database.h"

#include <algorithm>
#include <memory>

#include "project/eevariablestore.h"
#include "project/globalparameterstore.h"
#include "project/sectortreestore.h"
#include "project/storesupport.h"
#include "project/substancestore.h"
#include "project/unittablerecordset.h"
#include "project/versionstore.h"

void QuaskoDatabase::SetVersionFilter(QuaskoVersion* version)
{
  // The ids of the parent chain are copied into the filter now; a chain that changes later needs
  // another call.
  m_Current = QuaskoCurrentVersion(version, *this);
}

bool QuaskoDatabase::LoadUnitTable(QuaskoUnitTable& table)
{
  return GuardedDatabaseStep([&] {
    CUnitTableRecordset records(*this);
    for (records.Open(); !records.IsEOF(); records.MoveNext())
    {
      auto unit = std::make_unique<QuaskoUnit>();
      records.CopyTo(*unit);
      const std::string symbol = unit->GetSymbol();
      // A unit whose symbol is already in the table is freed again, so the first row read decides.
      table.emplace(symbol, std::move(unit)); // an earlier row of the symbol stays
    }
    return true;
  });
}

bool QuaskoDatabase::LoadVersions(std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  // Takes no current version, because one can only be chosen from the versions this loads.
  return QuaskoVersionStore(*this).Load(versions);
}

bool QuaskoDatabase::StoreVersions(const std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  return QuaskoVersionStore(*this).Store(versions);
}

// ---- the current version's aggregates, each through its store -------------------

bool QuaskoDatabase::LoadGlobalParameters(QuaskoGlobalParameters::Map& parameters)
{
  return QuaskoGlobalParameterStore(*this, m_Current).Load(parameters);
}

bool QuaskoDatabase::StoreGlobalParameters(QuaskoGlobalParameters::Map& parameters)
{
  return QuaskoGlobalParameterStore(*this, m_Current).Store(parameters);
}

bool QuaskoDatabase::LoadSubstances(QuaskoSubstanceContainer& substances)
{
  return QuaskoSubstanceStore(*this, m_Current).Load(substances);
}

bool QuaskoDatabase::StoreSubstances(const QuaskoSubstanceContainer& substances)
{
  return QuaskoSubstanceStore(*this, m_Current).Store(substances);
}

bool QuaskoDatabase::WriteRemovedSubstance(QuaskoSubstance& substance)
{
  return QuaskoSubstanceStore(*this, m_Current).WriteRemoved(substance);
}

bool QuaskoDatabase::WriteRemovedSubstanceGroup(QuaskoSubstanceGroup& group)
{
  return QuaskoSubstanceStore(*this, m_Current).WriteRemoved(group);
}

bool QuaskoDatabase::LoadEEVariables(QuaskoEEVariableContainer& variables)
{
  return QuaskoEEVariableStore(*this, m_Current).Load(variables);
}

bool QuaskoDatabase::LoadEEVariableParameters(QuaskoEEVariable& variable)
{
  return QuaskoEEVariableStore(*this, m_Current).LoadParameters(variable);
}

bool QuaskoDatabase::StoreEEVariables(const QuaskoEEVariableContainer& variables)
{
  return QuaskoEEVariableStore(*this, m_Current).Store(variables);
}

bool QuaskoDatabase::WriteRemovedEEVariable(QuaskoEEVariable& variable)
{
  return QuaskoEEVariableStore(*this, m_Current).WriteRemoved(variable);
}

bool QuaskoDatabase::LoadSectorsAndSources(QuaskoRootSector& root, const QuaskoSubstanceContainer& substances,
                                           const QuaskoEEVariableContainer& variables)
{
  // Both containers are const here, so substances and variables have to be loaded before the tree
  // that refers to them.
  return QuaskoSectorTreeStore(*this, m_Current).Load(root, substances, variables);
}

bool QuaskoDatabase::StoreSectors(QuaskoRootSector& root)
{
  return QuaskoSectorTreeStore(*this, m_Current).StoreSectors(root);
}

bool QuaskoDatabase::StoreDiffuseSources(QuaskoRootSector& root)
{
  return QuaskoSectorTreeStore(*this, m_Current).StoreDiffuseSources(root);
}

bool QuaskoDatabase::StorePointSources(QuaskoRootSector& root)
{
  return QuaskoSectorTreeStore(*this, m_Current).StorePointSources(root);
}

bool QuaskoDatabase::WriteRemovedNode(QuaskoNode& node)
{
  // The node is passed by reference and stays the caller's; only its rows are dealt with here.
  return QuaskoSectorTreeStore(*this, m_Current).WriteRemoved(node);
}

bool QuaskoDatabase::WriteRemovedSamplePoint(QuaskoSamplePoint& point)
{
  return QuaskoSectorTreeStore(*this, m_Current).WriteRemoved(point);
}

// ---- the save generation -------------------------------------------------------------

namespace
{

constexpr const char* kSaveGenerationTable = "SAVE_GENERATION";
constexpr const char* kSaveGenerationColumn = "GENERATION";

} // namespace

int QuaskoDatabase::LoadSaveGeneration()
{
  try
  {
    odbc::Statement query(*this);
    // Qualified by its table: SQLite reads an unknown double-quoted name
    // as a text literal.
    query.Execute("SELECT MAX(" + Quote(kSaveGenerationTable) + "." + Quote(kSaveGenerationColumn) + ") FROM " +
                    Quote(kSaveGenerationTable),
                  {}, {odbc::SqlType::Integer});
    // MAX over an empty table still yields one row, holding NULL, so fetching alone does not prove
    // a generation exists. NULL falls through to 0, and a negative value such as -3 is raised to
    // 0.
    if (query.Fetch() && !query.Column(0).IsNull())
      return std::max(query.Column(0).AsInt(), 0);
  }
  catch (const odbc::DatabaseException&)
  {
    // No such table: a database that no save of this program has written.
  }
  return 0;
}

bool QuaskoDatabase::HasSaveGenerationTable()
{
  try
  {
    odbc::Statement query(*this);
    // The condition matches no row: the statement succeeds only if table and column can be
    // resolved, and no data is read.
    query.Execute("SELECT " + Quote(kSaveGenerationTable) + "." + Quote(kSaveGenerationColumn) + " FROM " +
                  Quote(kSaveGenerationTable) + " WHERE 1 = 0");
    return true;
  }
  catch (const odbc::DatabaseException&)
  {
    return false;
  }
}

// The flag must match the database: true without the table fails at the DELETE, false with it at
// the CREATE. Nothing is caught here, so a database exception reaches the caller.
void QuaskoDatabase::StoreSaveGeneration(int generation, bool tableExists)
{
  const std::string table = Quote(kSaveGenerationTable);
  if (!tableExists)
    Execute("CREATE TABLE " + table + " (" + Quote(kSaveGenerationColumn) + " INTEGER NOT NULL)");
  // Clearing first leaves exactly one row. If 7 stayed beside a new 4, LoadSaveGeneration would
  // answer 7.
  Execute("DELETE FROM " + table);
  Execute("INSERT INTO " + table + " (" + Quote(kSaveGenerationColumn) + ") VALUES (?)", {odbc::Value(generation)});
}

// ---- bulk deletes -------------------------------------------------------------------

bool QuaskoDatabase::DeleteAllRows(const std::vector<std::string>& tables)
{
  return GuardedDatabaseStep([&] {
    // Tables are emptied in the order given, for all versions at once. The name is quoted into the
    // text because a placeholder cannot stand for a table.
    for (const std::string& table : tables)
      Execute("DELETE FROM " + Quote(table));
    return true;
  });
}

bool QuaskoDatabase::DeleteSources()
{
  // The linking table goes first, so no link row is left pointing at a deleted source between the
  // two statements.
  return DeleteAllRows({"SOURCExSUBSTANCE", "SOURCE"});
}

bool QuaskoDatabase::DeletePointSources()
{
  // The same order over three levels, from the sample points' substance rows up to the point
  // sources.
  return DeleteAllRows({"SAMPLEPOINTxSUBSTANCE", "SAMPLEPOINT", "POINTSOURCE"});
}
