/*
 * Holds the document of a project: it opens and locks the database, loads one data version, keeps
 * the sector tree, substances and variables in memory, and stores edits in one transaction.
 * Objects join through the Add and FindOrAdd methods, which number them, and leave through the
 * Remove methods, which park stored ones in removal lists until StoreAll has committed their
 * removal. References to a parked substance or variable stay until then. Results of a run go to a
 * second folder between BeginNodeOutputs and CommitNodeOutputs or DiscardNodeOutputs. Changing the
 * version saves first, then frees and reloads the version's data.
 */
#include "project/basedoc.h"
#include "project/runreport.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "algorithms/quaskoalgorithm.h"
#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "framework/base/resourcetext.h"
#include "framework/base/stringutil.h"
#include "framework/maps/gvmaplegend.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "project/databaseerror.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/mainframerequests.h"
#include "project/outputfolders.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"
#include "project/version.h"
#include "project/waitcursor.h"

namespace
{

// "'<name>': exceeding the maximum numnber of <what> (<limit>)"; the name
// is inserted as it is, so a '%' in it shows unchanged.
void ShowLimitMessage(const std::string& name, const std::string& what, std::size_t limit)
{
  ArdentaLib::ShowApplicationMessage("'" + name + "': exceeding the maximum numnber of " + what + " (" +
                                     std::to_string(limit) + ")");
}

// Whether the sector can take one more child under the limit; tells the user
// when it cannot.
bool HasRoomFor(const QuaskoSector& sector, const std::string& name, const std::string& what, std::size_t limit)
{
  // Subsectors and sources share the one child list, so both count against whichever limit is
  // asked about. With a limit of 10, a sector of 9 children takes one more and a sector of 10 is
  // refused.
  if (sector.GetChildren().size() < limit)
    return true;
  ShowLimitMessage(name, what, limit);
  return false;
}

// Moves the items to a local list first, so the member list is already empty while the destructors
// run and nothing reached from them can find a half-destroyed entry.
template <class T>
void DeleteAll(std::vector<std::unique_ptr<T>>& list)
{
  std::vector<std::unique_ptr<T>> items;
  items.swap(list);
}

// Compares pointers and does not look into the node; the parent, however, is read and must still
// exist. Null on either side counts as no child.
bool IsChildOf(const QuaskoNode* node, const QuaskoSector* parent)
{
  if (!node || !parent)
    return false;
  const auto& children = parent->GetChildren();
  return std::find(children.begin(), children.end(), node) != children.end();
}

QuaskoTimestamp Now()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  QuaskoTimestamp stamp;
  // The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes year
  // 2024, month 1. The day and the time need no shift.
  stamp.year = local.tm_year + 1900;
  stamp.month = local.tm_mon + 1;
  stamp.day = local.tm_mday;
  stamp.hour = local.tm_hour;
  stamp.minute = local.tm_min;
  stamp.second = local.tm_sec;
  return stamp;
}

} // namespace

QuaskoBaseDoc::QuaskoBaseDoc() = default;

QuaskoBaseDoc::~QuaskoBaseDoc()
{
  // The map windows must not find the lists of a document that is gone.
  if (CurrentRegionMaps == &m_RegionMaps)
    CurrentRegionMaps = nullptr;
  if (CurrentOverlayMaps == &m_OverlayMaps)
    CurrentOverlayMaps = nullptr;
  if (m_ReadOnly)
    GvMapLegend::SetLegendsDirReadOnly(false);
  DeleteRemovalLists();
  // The tree is emptied before DeleteContents frees the substances and variables that its sources
  // refer to.
  m_RootSector.ClearChildren();
  DeleteContents();
  ClearUnitTable(m_UnitTable);
  m_Database.Close();
}

// ---- the shell ----------------------------------------------------------------

void QuaskoBaseDoc::SetMainFrame(QuaskoMainFrameRequests* frame)
{
  m_MainFrame = frame;
  m_RegionMaps.SetMainFrame(frame);
  m_OverlayMaps.SetMainFrame(frame);
}

// True means that the caller may go on: nothing was modified, the save succeeded, or the user
// declined to save. Cancel and a failed save both give false, so a caller about to discard data
// must stop on false.
bool QuaskoBaseDoc::SaveModified()
{
  // A value still being typed in a form is an edit the prompt must know of.
  m_CommitEdits.emit();
  if (!IsModified())
    return true;
  int answer;
  if (m_MainFrame)
    answer = m_MainFrame->AskToSaveChanges(m_Title);
  else
    answer = ArdentaLib::ShowMessage("Save changes to " + m_Title + "?", ArdentaLib::ApplicationCaption(),
                                     ArdentaLib::MB_YESNOCANCEL | ArdentaLib::MB_ICONWARNING);
  if (answer == ArdentaLib::IDCANCEL)
    return false;
  if (answer == ArdentaLib::IDYES)
    return DoFileSave();
  return true;
}

bool QuaskoBaseDoc::DoFileSave()
{
  return OnSaveDocument(m_PathName);
}

// The path plays no part, since StoreAll writes to the database that is already open. The modified
// flag is cleared after a complete store and not before, so that after a refused or incomplete one
// the next prompt still asks to save.
bool QuaskoBaseDoc::OnSaveDocument(const std::string& /*path*/)
{
  if (!StoreAll())
    return false;
  SetModifiedFlag(false);
  return true;
}

// ---- framework operations ---------------------------------------------------------

void QuaskoBaseDoc::DeleteContents()
{
  m_Substances.Clear();
  m_Variables.Clear();
  m_RegionMaps.Clear();
  m_OverlayMaps.Clear();
  DeleteAll(m_Versions);
  // The versions were freed just above, so the pointer to the current one, and the filter set from
  // it, must not outlive them.
  m_CurrentVersion = nullptr;
  m_Database.SetVersionFilter(nullptr);
}

void QuaskoBaseDoc::OnCloseDocument()
{
  // The connection is closed before the lock is given up, so another program that obtains the lock
  // does not meet this one still connected.
  m_Database.Close();
  m_ProjectLock.Release();
  if (m_ReadOnly)
    GvMapLegend::SetLegendsDirReadOnly(false);
  DeleteContents();
}

void QuaskoBaseDoc::MarkUsedSubstances()
{
  MarkSubstancesUsedBySources(m_Substances, &m_RootSector);
}

// ---- the database -------------------------------------------------------------------

bool QuaskoBaseDoc::OpenDatabase()
{
  // Reset here because the same document may have been read-only for an earlier project. A lock
  // held elsewhere is the one result that leads to the question; with any other result of Take the
  // database is opened for writing.
  m_ReadOnly = false;
  if (m_ProjectLock.Take(databasePath) == QuaskoProjectLock::Result::HeldElsewhere)
  {
    // Both programs would work from their own copy, and the last save would
    // silently win.
    const int answer =
      ArdentaLib::ShowMessage("The project of the database '" + databasePath +
                                "' is open in another program. Saves of both would overwrite each other.\n\n"
                                "Open it read-only? (No: do not open it.)",
                              ArdentaLib::ApplicationCaption(), ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONWARNING);
    // Declining leaves before the legends setting is touched or a connection is made, so there is
    // nothing to undo.
    if (answer != ArdentaLib::IDYES)
      return false;
    m_ReadOnly = true;
  }
  // The legends folder is the other program's too, and so is the database:
  // opened read-only, nothing of this program can write it.
  GvMapLegend::SetLegendsDirReadOnly(m_ReadOnly);
  return OpenProjectDatabase(m_Database, databasePath, connectionSettings, m_IdCounters, m_Versions, m_UnitTable,
                             m_ReadOnly ? QuaskoDatabaseAccess::ReadOnly : QuaskoDatabaseAccess::ReadWrite);
}

bool QuaskoBaseDoc::LoadVersion(QuaskoVersion* version, bool withGlobalParameters)
{
  // The filter comes first because the loads below are meant for this version. The caller must
  // have freed the previous version's data, as OnChangeVersion does with FreeVersionData. On a
  // failure the method tells the user and returns false, and what was loaded up to that point
  // stays in the lists.
  m_Database.SetVersionFilter(version);
  m_GlobalParameters.SetLoaded(withGlobalParameters);
  if (withGlobalParameters)
  {
    // A version without a row for a parameter shows its constructed value,
    // not the previous version's (or an edit the user declined to save).
    ResetGlobalParameters();
    m_Database.LoadGlobalParameters(m_GlobalParameters.Parameters());
  }
  if (!m_Database.LoadSubstances(m_Substances))
  {
    ArdentaLib::ShowApplicationMessage("Failed to load substances");
    return false;
  }
  if (!m_Database.LoadEEVariables(m_Variables))
  {
    ArdentaLib::ShowApplicationMessage("Failed to load emission explanatory variables");
    return false;
  }
  for (const auto& entry : m_Variables.GetVariables())
    m_Database.LoadEEVariableParameters(*entry.second);
  m_RootSector.SetName(LoadResourceString(kRootSectorNameId));
  // Loaded last: sources are tied to substances and variables, so both lists must be filled before
  // the tree is read.
  if (!m_Database.LoadSectorsAndSources(m_RootSector, m_Substances, m_Variables))
  {
    ArdentaLib::ShowApplicationMessage("Failed to load sectors and sources");
    return false;
  }
  return true;
}

// Calls back for the objects whose bookkeeping a store may change, those in the removal lists
// included. StoreAll takes its snapshot through this walk, so a new kind of stored object must be
// added here too; otherwise a rolled-back store would leave it marked as written and the next
// store could pass it over.
void QuaskoBaseDoc::VisitStoredState(const std::function<void(QuaskoStoredRow&)>& row,
                                     const std::function<void(QuaskoParameter&)>& parameter)
{
  auto visitVariable = [&](QuaskoEEVariable& variable) {
    row(variable);
    // A variable without an algorithm has no parameters to visit, and its own row is then the
    // whole of it.
    if (QuaskoAlgorithm* algorithm = variable.GetAlgorithm())
      for (const auto& named : algorithm->GetParameters())
        parameter(*algorithm->FindParameter(named.first));
  };
  auto visitPoint = [&](QuaskoSamplePoint& point) {
    row(point);
    for (auto& entry : point.Emissions())
      row(entry.second);
  };
  // A std::function, since a lambda held by auto cannot call itself. A sector leads on to its
  // children, a diffuse source to its emission parameters, and a point source to its sample points
  // and their emissions. A removed sector is therefore visited with its whole subtree.
  std::function<void(QuaskoNode&)> visitNode = [&](QuaskoNode& node) {
    row(node);
    if (auto* sector = dynamic_cast<QuaskoSector*>(&node))
      for (QuaskoNode* child : sector->GetChildren())
        visitNode(*child);
    else if (auto* diffuse = dynamic_cast<QuaskoDiffuseSource*>(&node))
      for (auto& entry : diffuse->EmissionParameters())
        row(entry.second);
    else if (auto* point = dynamic_cast<QuaskoPointSource*>(&node))
      for (QuaskoSamplePoint* sample : point->GetSamplePoints())
        visitPoint(*sample);
  };

  for (QuaskoVersion* version : GetVersions())
    row(*version);
  for (auto& entry : m_GlobalParameters.Parameters())
    parameter(entry.second);
  for (const auto& entry : m_Variables.GetVariables())
    visitVariable(*entry.second);
  for (QuaskoEEVariable* variable : GetRemovedEEVariables())
    visitVariable(*variable);
  for (QuaskoSubstanceGroup* group : m_Substances.GetGroups())
  {
    row(*group);
    for (QuaskoSubstance* substance : group->GetSubstances())
      row(*substance);
  }
  // No substances are looked for below a removed group, because RemoveSubstanceGroup accepts empty
  // groups alone.
  for (QuaskoSubstanceGroup* group : GetRemovedSubstanceGroups())
    row(*group);
  for (QuaskoSubstance* substance : GetRemovedSubstances())
    row(*substance);
  // Starts at the root's children: the root sector itself is not reported as a stored row.
  for (QuaskoNode* child : m_RootSector.GetChildren())
    visitNode(*child);
  for (QuaskoNode* node : GetRemovedNodes())
    visitNode(*node);
  for (QuaskoSamplePoint* point : GetRemovedSamplePoints())
    visitPoint(*point);
}

namespace
{

// The bookkeeping of every object before a store, put back unless the
// store's transaction was committed (a refused commit, or any exception
// leaving the store): the rows are then not in the database, so the
// objects must be written again at the next store.
class StoredStateSnapshot
{
public:
  StoredStateSnapshot() = default;
  // Not copyable, because the destructor of a copy would put the old state back a second time,
  // even after Keep was called on the original.
  StoredStateSnapshot(const StoredStateSnapshot&) = delete;
  StoredStateSnapshot& operator=(const StoredStateSnapshot&) = delete;
  ~StoredStateSnapshot()
  {
    if (!m_Kept)
      Restore();
  }
  // The store is committed: what it set stays.
  void Keep() { m_Kept = true; }

  // Keeps the object's address and a copy of its QuaskoStoredRow part alone, so Restore leaves the
  // names and values of the derived object as they are. The address is not owned: the object must
  // stay alive until Keep is called or the snapshot has restored.
  void Take(QuaskoStoredRow& row) { m_Rows.push_back({&row, row}); }
  void Take(QuaskoParameter& parameter)
  {
    m_Parameters.push_back({&parameter, parameter.IsChanged(), parameter.IsStored(), parameter.GetVersion()});
  }

private:
  void Restore()
  {
    for (auto& saved : m_Rows)
      *saved.row = saved.state;
    for (auto& saved : m_Parameters)
    {
      // Three pieces of bookkeeping go back, not the value: what the user entered stays, and is
      // marked as changed again if it was before the store.
      saved.parameter->SetChanged(saved.changed);
      saved.parameter->SetStored(saved.stored);
      saved.parameter->SetVersion(saved.version);
    }
  }

  struct SavedRow
  {
    QuaskoStoredRow* row;
    QuaskoStoredRow state;
  };
  struct SavedParameter
  {
    QuaskoParameter* parameter;
    bool changed;
    bool stored;
    int version;
  };
  std::vector<SavedRow> m_Rows;
  std::vector<SavedParameter> m_Parameters;
  bool m_Kept = false;
};

// Writes the removal rows of each listed object; answers, per object,
// whether all its rows were written.
template <class T, class Writer>
std::vector<bool> WriteRemovals(const std::vector<std::unique_ptr<T>>& list, Writer write)
{
  // Entry i answers for list item i, and FreeWritten relies on that, so the list must not change
  // between the two calls.
  std::vector<bool> written;
  for (const std::unique_ptr<T>& item : list)
    written.push_back(write(*item));
  return written;
}

// Takes the written objects out of the list and frees them (forget first
// clears what refers to each); the others stay for the next store. True
// when the list ends empty.
template <class T, class Forget>
bool FreeWritten(std::vector<std::unique_ptr<T>>& list, const std::vector<bool>& written, Forget forget)
{
  // The forget call comes while the object still exists, since it is looked up by its address.
  // With items A, B, C and answers true, false, true, A and C are freed, the list becomes B alone
  // and the result is false. An empty list gives true.
  std::vector<std::unique_ptr<T>> kept;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (written[i])
    {
      forget(list[i].get());
      list[i].reset();
    }
    else
      kept.push_back(std::move(list[i]));
  list.swap(kept);
  return list.empty();
}

// Takes a const void pointer so that it fits the lists of nodes, sample points and groups alike.
void ForgetNothing(const void*) {}

} // namespace

// Writes everything inside one transaction, then frees the removed objects whose rows were
// written. A database error rolls the whole store back, and the snapshot restores the bookkeeping.
// A routine that returns false without a database error does not stop the commit: the rest is
// stored, and the false result keeps the document modified. A saveGeneration of zero or less skips
// the generation number.
bool QuaskoBaseDoc::StoreAll(int saveGeneration)
{
  if (m_ReadOnly)
  {
    ArdentaLib::ShowMessage("The project was opened read-only, since another program has it open: nothing is saved.",
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return false;
  }
  StoredStateSnapshot snapshot;
  VisitStoredState([&](QuaskoStoredRow& row) { snapshot.Take(row); },
                   [&](QuaskoParameter& parameter) { snapshot.Take(parameter); });
  // Declared after the snapshot, so an exception leaving the store rolls
  // the transaction back before the bookkeeping is put back.
  std::optional<odbc::Transaction> transaction;
  bool generationTable = false;
  try
  {
    // The table is looked for before the transaction begins, so a failure here ends the save
    // before anything was written.
    if (saveGeneration > 0)
      generationTable = m_Database.HasSaveGenerationTable();
    transaction.emplace(m_Database);
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportFailedStore(databasePath, DatabaseFailureReason(e, databasePath));
    return false;
  }

  // A failed statement ends the transaction and nothing more reaches the
  // database; the routines report their failures here, and the save says
  // so once.
  QuaskoDatabaseErrorCollector failures;
  bool ok = true;
  std::vector<bool> nodes, points, variables, substances, groups;
  try
  {
    ok = m_Database.StoreVersions(m_Versions);
    // The call stands to the left of the && so that it runs even when an earlier routine returned
    // false; the other way round, one refusal would skip the remaining tables.
    ok = m_Database.StoreGlobalParameters(m_GlobalParameters.Parameters()) && ok;
    ok = m_Database.StoreEEVariables(m_Variables) && ok;
    ok = m_Database.StoreSubstances(m_Substances) && ok;
    ok = m_Database.StoreSectors(m_RootSector) && ok;
    ok = m_Database.StoreDiffuseSources(m_RootSector) && ok;
    ok = m_Database.StorePointSources(m_RootSector) && ok;
    // Every removal row is written before any removed object is freed: a
    // removed sample point may belong to a removed point source.
    nodes = WriteRemovals(m_RemovedNodes, [&](QuaskoNode& node) { return m_Database.WriteRemovedNode(node); });
    points = WriteRemovals(m_RemovedSamplePoints,
                           [&](QuaskoSamplePoint& point) { return m_Database.WriteRemovedSamplePoint(point); });
    variables = WriteRemovals(m_RemovedVariables,
                              [&](QuaskoEEVariable& variable) { return m_Database.WriteRemovedEEVariable(variable); });
    substances = WriteRemovals(m_RemovedSubstances,
                               [&](QuaskoSubstance& substance) { return m_Database.WriteRemovedSubstance(substance); });
    groups = WriteRemovals(m_RemovedGroups,
                           [&](QuaskoSubstanceGroup& group) { return m_Database.WriteRemovedSubstanceGroup(group); });
    // Any database error rolls the whole store back, also one that did not
    // come from a statement.
    if (const odbc::DatabaseException* first = failures.First())
      throw *first;
    if (saveGeneration > 0)
      m_Database.StoreSaveGeneration(saveGeneration, generationTable);
    // A refused commit has rolled the transaction back.
    transaction->Commit();
  }
  catch (const odbc::DatabaseException& e)
  {
    // The transaction is ended before the message appears, so it does not stay open while the user
    // reads. The first collected failure is preferred to the caught one, because a later error may
    // merely follow from it. An exception of another type passes through to the caller, with
    // rollback and restore done by the destructors.
    transaction.reset();
    const odbc::DatabaseException* first = failures.First();
    ReportFailedStore(databasePath, DatabaseFailureReason(first ? *first : e, databasePath));
    return false;
  }
  // Must come after the commit and before the freeing below: the snapshot holds addresses of
  // removed objects, and restoring into freed ones would write to dead memory.
  snapshot.Keep();

  // Only objects whose removal rows are in the database are let go.
  ok = FreeWritten(m_RemovedNodes, nodes, ForgetNothing) && ok;
  ok = FreeWritten(m_RemovedSamplePoints, points, ForgetNothing) && ok;
  // Sources in the tree may still refer to a removed variable up to this moment. Nodes were freed
  // first, so the forget walk covers the live tree and those removed nodes that could not be
  // written.
  ok = FreeWritten(m_RemovedVariables, variables,
                   [this](QuaskoEEVariable* variable) { ForgetVariableEverywhere(variable); }) &&
       ok;
  ok = FreeWritten(m_RemovedSubstances, substances,
                   [this](QuaskoSubstance* substance) { ForgetSubstanceEverywhere(substance); }) &&
       ok;
  ok = FreeWritten(m_RemovedGroups, groups, ForgetNothing) && ok;
  return ok;
}

// The comparison is exact, upper and lower case included. AddVersion does not check for
// duplicates, and among equal names the first in the list is found.
QuaskoVersion* QuaskoBaseDoc::FindVersionByName(const std::string& name) const
{
  for (QuaskoVersion* version : GetVersions())
    if (version->GetName() == name)
      return version;
  return nullptr;
}

// ---- creating objects -------------------------------------------------------------

QuaskoSector* QuaskoBaseDoc::AddSector(const std::string& name, QuaskoSector* parent)
{
  // A null parent gives null without a message, while a full sector has been reported by
  // HasRoomFor. The other Add methods follow the same pattern, and callers must expect null.
  if (!parent)
    return nullptr;
  if (!HasRoomFor(*parent, name, "subsectors per sector", kMaxSectorChildren))
    return nullptr;
  QuaskoSector* sector = parent->AddSector(name);
  sector->SetId(m_IdCounters[kSectorIds].Next());
  return sector;
}

QuaskoPointSource* QuaskoBaseDoc::AddPointSource(const std::string& name, QuaskoSector* subsector)
{
  if (!subsector)
    return nullptr;
  if (!HasRoomFor(*subsector, name, "sources per subsector", kMaxSourcesPerSector))
    return nullptr;
  QuaskoPointSource* source = subsector->AddPointSource(name);
  source->SetId(m_IdCounters[kPointSourceIds].Next());
  return source;
}

QuaskoDiffuseSource* QuaskoBaseDoc::NewDiffuseSource(const std::string& name, QuaskoSector* subsector)
{
  if (!subsector)
    return nullptr;
  if (!HasRoomFor(*subsector, name, "sources per subsector", kMaxSourcesPerSector))
    return nullptr;
  QuaskoDiffuseSource* source = subsector->AddDiffuseSource(name);
  // Diffuse and point sources draw from separate counters, so an id is meant to be unique within
  // its kind; one of each kind may carry the same number.
  source->SetId(m_IdCounters[kSourceIds].Next());
  return source;
}

QuaskoEEVariable* QuaskoBaseDoc::AddEEVariable(const std::string& name)
{
  if (m_Variables.Size() >= kMaxVariables)
  {
    ShowLimitMessage(name, "EEV's", kMaxVariables);
    return nullptr;
  }
  auto variable = std::make_unique<QuaskoEEVariable>(name);
  // The id must be set before Insert, because the list finds its variables by id.
  variable->SetId(m_IdCounters[kEEVariableIds].Next());
  return m_Variables.Insert(std::move(variable)); // null when the id is taken: the counter was not read
}

QuaskoSamplePoint* QuaskoBaseDoc::AddSamplePoint(int number, QuaskoPointSource* source)
{
  if (!source)
    return nullptr;
  QuaskoSamplePoint* point = source->AddSamplePoint(number);
  point->SetId(m_IdCounters[kSamplePointIds].Next());
  return point;
}

QuaskoSubstance* QuaskoBaseDoc::AddSubstance(QuaskoSubstanceGroup* group, const std::string& symbol,
                                             const std::string& longName, const std::string& casNumber)
{
  if (!group)
    return nullptr;
  auto substance = std::make_unique<QuaskoSubstance>(symbol, longName, casNumber);
  substance->SetId(m_IdCounters[kSubstanceIds].Next());
  return group->AddSubstance(std::move(substance));
}

QuaskoSubstanceGroup* QuaskoBaseDoc::AddSubstanceGroup(const std::string& name)
{
  auto group = std::make_unique<QuaskoSubstanceGroup>(name);
  group->SetId(m_IdCounters[kSubstanceGroupIds].Next());
  return m_Substances.AddGroup(std::move(group));
}

QuaskoVersion* QuaskoBaseDoc::AddVersion(QuaskoVersion* parent, const std::string& name)
{
  // The settings file names the current version on a line of its own.
  if (ArdentaLib::HasControlCharacter(name))
  {
    ArdentaLib::ShowMessage("A data version cannot be named with a line break or another control character.",
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return nullptr;
  }
  auto version = std::make_unique<QuaskoVersion>(parent);
  version->SetName(name);
  version->SetId(m_IdCounters[kVersionIds].Next());
  version->SetCreateDate(Now());
  m_Versions.push_back(std::move(version));
  // The vector holds owning pointers, so the returned address stays valid when later versions make
  // the vector grow. The new version does not become the current one here.
  return m_Versions.back().get();
}

// ---- finding or creating sources ---------------------------------------------------

QuaskoNode* QuaskoBaseDoc::FindOrAddSourceDeep(const std::string& level1, const std::string& level2,
                                               const std::string& level3, const std::string& sourceName,
                                               QuaskoNode* hint, bool point, bool create)
{
  return FindOrAddSourceBelow({level1, level2, level3}, sourceName, hint, point, create);
}

QuaskoNode* QuaskoBaseDoc::FindOrAddSource(const std::string& level1, const std::string& level2,
                                           const std::string& sourceName, QuaskoNode* hint, bool point, bool create)
{
  return FindOrAddSourceBelow({level1, level2}, sourceName, hint, point, create);
}

// Walks from the root along the level names to the sector that holds the source. The hint is a
// source whose path may match fully or in part; it saves name searches and does not change which
// names are asked for. It must be null or point to a living node, since its parents are read.
// Without create a missing level or source gives null.
QuaskoNode* QuaskoBaseDoc::FindOrAddSourceBelow(const std::vector<std::string>& levels, const std::string& sourceName,
                                                QuaskoNode* hint, bool point, bool create)
{
  auto isWantedSource = [point](QuaskoNode* node) {
    return point ? dynamic_cast<QuaskoPointSource*>(node) != nullptr
                 : dynamic_cast<QuaskoDiffuseSource*>(node) != nullptr;
  };

  // The hint's sectors from the top level down; only a hint that still hangs
  // in the tree at the right depth short-cuts the search: each link up is
  // a listed child, and the top-level sector is a child of the root.
  std::vector<QuaskoSector*> hintSectors(levels.size(), nullptr);
  bool fromHint = hint != nullptr;
  if (fromHint)
  {
    // Filled from the bottom up. For two levels and a hint S in sector B in sector A, i = 1 stores
    // B, i = 0 stores A, and A must then be a child of the root. A hint at another depth fails
    // that last test. A missing parent clears fromHint, which ends the loop before the null is
    // followed.
    QuaskoNode* node = hint;
    for (std::size_t i = levels.size(); fromHint && i-- > 0;)
    {
      QuaskoSector* parent = node->GetParent();
      fromHint = parent && IsChildOf(node, parent);
      hintSectors[i] = parent;
      node = parent;
    }
    fromHint = fromHint && node->GetParent() == &m_RootSector && IsChildOf(node, &m_RootSector);
  }

  QuaskoSector* current = &m_RootSector;
  for (std::size_t i = 0; i < levels.size(); ++i)
  {
    QuaskoSector* next = nullptr;
    if (fromHint && hintSectors[i]->GetName() == levels[i])
      next = hintSectors[i];
    else
    {
      // From the first differing name on, the hint is dropped for good, because its deeper sectors
      // hang under another parent. With a hint under A/B and wanted levels A/C, A is taken from
      // the hint and C is searched for by name below A.
      fromHint = false;
      // A source that bears the level's name fails the cast and counts as a missing sector, so
      // with create set a sector of that name is added.
      next = dynamic_cast<QuaskoSector*>(current->FindChildByName(levels[i]));
      if (!next)
      {
        if (!create)
          return nullptr;
        // Sectors created for upper levels stay in the tree when a lower level or the source
        // itself is refused for lack of room.
        next = AddSector(levels[i], current);
        if (!next)
          return nullptr;
      }
    }
    current = next;
  }

  // fromHint is still set here when every level matched, so the hint hangs in the sector that was
  // found; its name and kind remain to be checked.
  if (fromHint && hint->GetName() == sourceName && isWantedSource(hint))
    return hint;
  // A child of this name but of the other kind is not returned; with create set, a source of the
  // wanted kind is added.
  QuaskoNode* source = current->FindChildByName(sourceName);
  if (source && isWantedSource(source))
    return source;
  if (!create)
    return nullptr;
  if (point)
    return AddPointSource(sourceName, current);
  return NewDiffuseSource(sourceName, current);
}

// ---- removing objects -----------------------------------------------------------------

void QuaskoBaseDoc::RemoveNode(QuaskoNode* node)
{
  if (!node || node == &m_RootSector)
    return;
  // Only a node that hangs in the tree is the document's to remove.
  std::unique_ptr<QuaskoNode> removed = RemoveFromList(node, node->GetParent());
  // A stored node is kept, with its subtree, until the next store has written its removal. One
  // that was never stored has no row to remove and is freed on return.
  if (removed && removed->IsStored())
    m_RemovedNodes.push_back(std::move(removed));
}

void QuaskoBaseDoc::RemoveSector(QuaskoSector* sector)
{
  RemoveNode(sector);
}

void QuaskoBaseDoc::RemoveDiffuseSource(QuaskoDiffuseSource* source)
{
  RemoveNode(source);
}

void QuaskoBaseDoc::RemovePointSource(QuaskoPointSource* source)
{
  RemoveNode(source);
}

void QuaskoBaseDoc::RemoveSamplePoint(QuaskoSamplePoint* point)
{
  if (!point || !point->GetPointSource())
    return;
  std::unique_ptr<QuaskoSamplePoint> removed = point->GetPointSource()->DetachSamplePoint(point);
  if (removed && removed->IsStored())
    m_RemovedSamplePoints.push_back(std::move(removed));
}

void QuaskoBaseDoc::RemoveSubstance(QuaskoSubstance* substance)
{
  if (!substance || !substance->GetGroup())
    return;
  std::unique_ptr<QuaskoSubstance> removed = substance->GetGroup()->DetachSubstance(substance);
  if (!removed)
    return;
  // For a stored substance the references in the sources stay until StoreAll frees it. Otherwise
  // it must be forgotten now: removed still owns it during the call, and it is freed when the
  // method returns.
  if (removed->IsStored())
    m_RemovedSubstances.push_back(std::move(removed));
  else
    ForgetSubstanceEverywhere(substance);
}

void QuaskoBaseDoc::RemoveSubstanceGroup(QuaskoSubstanceGroup* group)
{
  // A group that still has substances is left alone without a message; they must be removed first.
  if (!group || !group->GetSubstances().empty())
    return;
  std::unique_ptr<QuaskoSubstanceGroup> removed = m_Substances.DetachGroup(group);
  if (removed && removed->IsStored())
    m_RemovedGroups.push_back(std::move(removed));
}

void QuaskoBaseDoc::RemoveEEVariable(QuaskoEEVariable* variable)
{
  // Compares the address as well as the id, so a variable outside the list does not cause the
  // removal of a listed one with the same id.
  if (!variable || m_Variables.FindById(variable->GetId()) != variable)
    return;
  std::unique_ptr<QuaskoEEVariable> removed = m_Variables.Remove(variable->GetId());
  if (removed->IsStored())
    m_RemovedVariables.push_back(std::move(removed));
  else
    ForgetVariableEverywhere(variable);
}

void QuaskoBaseDoc::ForgetSubstanceEverywhere(const QuaskoSubstance* substance)
{
  ForgetSubstance(&m_RootSector, substance);
  // Removed nodes and sample points waiting for the next store can refer to the substance as well
  // as the live tree, and are still read when their removal is written.
  for (QuaskoNode* node : GetRemovedNodes())
    ForgetSubstance(node, substance);
  for (QuaskoSamplePoint* point : GetRemovedSamplePoints())
    point->ForgetSubstance(substance);
}

void QuaskoBaseDoc::ForgetVariableEverywhere(const QuaskoEEVariable* variable)
{
  ForgetExplanatoryVariable(&m_RootSector, variable);
  for (QuaskoNode* node : GetRemovedNodes())
    ForgetExplanatoryVariable(node, variable);
}

// Drops the waiting removals without writing them, so rows of these objects that are in the
// database stay there.
void QuaskoBaseDoc::DeleteRemovalLists()
{
  DeleteAll(m_RemovedNodes);
  DeleteAll(m_RemovedSamplePoints);
  DeleteAll(m_RemovedSubstances);
  DeleteAll(m_RemovedGroups);
  DeleteAll(m_RemovedVariables);
}

// ---- output folders and files -------------------------------------------------------

void QuaskoBaseDoc::MakeNodeDataPath(const QuaskoVersion* version, std::string& path, const QuaskoNode* node,
                                     const QuaskoSubstance* substance) const
{
  // Built from the innermost part outwards. For node B in sector A, substance S and version V this
  // gives B, then A/B, S/A/B, V/S/A/B, all below the emissions folder. The root has no parent and
  // adds no part. A null substance or node leaves its part out, and a null version means the
  // current one.
  std::string below;
  for (const QuaskoNode* n = node; n && n->GetParent(); n = n->GetParent())
    below = SafePathComponent(n->GetName()) ^ below;
  if (substance)
    below = SafePathComponent(substance->GetSymbol()) ^ below;
  below = SafePathComponent(version ? version->GetName() : currentVersionName) ^ below;
  path = emissionsFolder ^ below;
}

bool QuaskoBaseDoc::RemoveFolderOf(const QuaskoVersion* version, const QuaskoSubstance* substance,
                                   const QuaskoNode* node)
{
  std::string folder;
  MakeNodeDataPath(version, folder, node, substance);
  std::string error;
  if (RemoveFolderInside(emissionsFolder, folder, error))
    return true;
  ShowFolderError(error);
  return false;
}

void QuaskoBaseDoc::ShowFolderError(const std::string& error) const
{
  // During a run the folder's trouble joins the run's failures.
  if (m_RunReport)
  {
    m_RunReport->AddFailure({std::string(), std::string(), std::string(), error});
    return;
  }
  ArdentaLib::ShowMessage(error, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);
}

void QuaskoBaseDoc::BeginNodeOutputs(const QuaskoSubstance* substance, const QuaskoNode* node)
{
  // Cleared first, so that no redirection from an earlier node is in force while the folders are
  // prepared.
  m_NodeOutputs = NodeOutputs();
  std::string folder;
  MakeNodeDataPath(nullptr, folder, node, substance);
  std::string error;
  // Results that an earlier run moved aside and never put back are the
  // node's results until this run replaces them: a cancel or a failure must
  // find them in place.
  if (!RestoreLoneOldOutputFolder(emissionsFolder, folder, error))
    ShowFolderError(error);
  for (const std::string& leftOver : {NewOutputFolder(folder), OldOutputFolder(folder)})
    if (!RemoveFolderInside(emissionsFolder, leftOver, error))
      ShowFolderError(error);
  // From here on NodeOutputFolder sends this substance's results for the node, and for nodes below
  // it, to the new folder. Either CommitNodeOutputs or DiscardNodeOutputs must follow to end that.
  // The substance also serves as the mark that outputs are open.
  m_NodeOutputs = NodeOutputs{substance, folder, NewOutputFolder(folder)};
}

bool QuaskoBaseDoc::CommitNodeOutputs()
{
  // Takes the record out and clears it in one step, so redirection ends whether or not the
  // replacement succeeds, and a second commit or discard finds nothing to do. A commit without
  // open outputs returns false.
  const NodeOutputs outputs = std::exchange(m_NodeOutputs, NodeOutputs());
  if (!outputs.substance)
    return false;
  std::string error;
  if (ReplaceFolderInside(emissionsFolder, outputs.folder, outputs.newFolder, error))
    return true;
  ShowFolderError(error);
  // The node keeps its old results; the new ones are not left lying beside.
  if (!RemoveFolderInside(emissionsFolder, outputs.newFolder, error))
    ShowFolderError(error);
  return false;
}

void QuaskoBaseDoc::DiscardNodeOutputs()
{
  const NodeOutputs outputs = std::exchange(m_NodeOutputs, NodeOutputs());
  std::string error;
  if (outputs.substance && !RemoveFolderInside(emissionsFolder, outputs.newFolder, error))
    ShowFolderError(error);
}

void QuaskoBaseDoc::KeepPreviousOutputs(const QuaskoNode* source, const QuaskoSubstance* substance)
{
  std::string previous;
  MakeNodeDataPath(nullptr, previous, source, substance);
  // Within open outputs this is the source's place in the new folder, otherwise it equals the
  // previous one. Whatever the run has already written there is removed before the earlier results
  // are copied in, so the two do not mix; if the removal fails, the copy is not tried.
  const std::string now = NodeOutputFolder(source, substance);
  if (now == previous)
    return; // not within a node's new results: nothing was replaced
  std::string error;
  if (!RemoveFolderInside(emissionsFolder, now, error) || !CopyFolderInside(emissionsFolder, previous, now, error))
    ShowFolderError(error);
}

std::string QuaskoBaseDoc::NodeOutputFolder(const QuaskoNode* node, const QuaskoSubstance* substance) const
{
  std::string folder;
  MakeNodeDataPath(nullptr, folder, node, substance);
  const NodeOutputs& outputs = m_NodeOutputs;
  // Output folders end with a separator, so a match is a whole component.
  if (outputs.substance && substance == outputs.substance &&
      folder.compare(0, outputs.folder.size(), outputs.folder) == 0)
    return outputs.newFolder ^ folder.substr(outputs.folder.size());
  return folder;
}

bool QuaskoBaseDoc::RemoveSubstanceEmissionFiles(const QuaskoSubstance* substance, const QuaskoNode* node)
{
  return RemoveFolderOf(nullptr, substance, node);
}

bool QuaskoBaseDoc::RemoveEmissionFiles(const QuaskoVersion* version, const QuaskoNode* node)
{
  // Goes through the substances loaded now, whichever version's folders are meant, and stops at
  // the first folder that cannot be removed; those already removed stay removed.
  for (QuaskoSubstanceGroup* group : m_Substances.GetGroups())
    for (QuaskoSubstance* substance : group->GetSubstances())
      if (!RemoveFolderOf(version, substance, node))
        return false;
  return true;
}

bool QuaskoBaseDoc::AddNodeOutputGrid(const QuaskoNode* node, const std::string& fileName, quasko::Grid<float>& target,
                                      const std::string& folder)
{
  if (!node)
    return false;
  // Adds the grids of the sources below a sector into target, which is not cleared here, so the
  // caller must prepare it. Subfolders are named with SafePathComponent as in MakeNodeDataPath, so
  // both lead to the same place. The children's answers are not passed on: true for a sector does
  // not mean that a grid was found.
  if (auto* sector = dynamic_cast<const QuaskoSector*>(node))
  {
    for (QuaskoNode* child : sector->GetChildren())
      AddNodeOutputGrid(child, fileName, target, folder ^ SafePathComponent(child->GetName()));
    return true;
  }
  const std::string path = folder ^ fileName;
  if (!ArdentaLib::FileExists(path))
    return false;
  std::unique_ptr<quasko::Grid<float>> grid;
  try
  {
    grid = quasko::LoadBinaryGrid(path);
  }
  catch (const quasko::IOException&)
  {
    return false; // not a readable grid file: nothing to add
  }
  catch (const std::exception& e)
  {
    ArdentaLib::ShowApplicationMessage(e.what());
    return false;
  }
  if (!grid)
    return false;
  quasko::AddGridTo(*grid, target);
  return true;
}

// ---- main-frame bridges -----------------------------------------------------------------

int QuaskoBaseDoc::FillVersionCombo()
{
  // Without a main frame this and the other combo methods return 0, so they can be called before
  // one is set.
  return m_MainFrame ? m_MainFrame->FillVersionCombo(GetVersions().ToVector(), m_CurrentVersion) : 0;
}

int QuaskoBaseDoc::FillItemCombo()
{
  return m_MainFrame ? m_MainFrame->FillRegionMapCombo(m_RegionMaps) : 0;
}

int QuaskoBaseDoc::FillUnitCombo()
{
  return m_MainFrame ? m_MainFrame->FillUnitCombo(m_UnitTable) : 0;
}

int QuaskoBaseDoc::FillSelectionCombo()
{
  return m_MainFrame ? m_MainFrame->FillLevelCombo() : 0;
}

int QuaskoBaseDoc::FillOutputMapCombo()
{
  return m_MainFrame ? m_MainFrame->FillOutputMapCombo() : 0;
}

// ---- commands --------------------------------------------------------------------------

void QuaskoBaseDoc::FreeVersionData()
{
  // The tree goes first because its sources may refer to substances and variables in the live
  // lists and, until the next store, to those in the removal lists.
  m_RootSector.ClearChildren();
  DeleteRemovalLists();
  m_Substances.Clear();
  m_Variables.Clear();
}

void QuaskoBaseDoc::ReportSourceFailure(const QuaskoNode& source, const QuaskoSubstance& substance,
                                        const std::string& file, const std::string& reason,
                                        const std::string& shownText)
{
  // During a run the failure is collected under source and substance, so that no message
  // interrupts the run; outside one the shown text appears at once.
  if (m_RunReport)
    m_RunReport->AddFailure({source.GetName(), substance.GetLongName(), file, reason});
  else
    ArdentaLib::ShowApplicationMessage(shownText);
}

bool QuaskoBaseDoc::FailSourceInput(const QuaskoNode& source, const QuaskoSubstance& substance,
                                    const std::string& reason)
{
  // Outside a run this stays silent. The result is always false, so a caller can report and return
  // in one statement.
  if (m_RunReport)
    m_RunReport->AddFailure({source.GetName(), substance.GetLongName(), std::string(), reason});
  return false;
}

bool QuaskoBaseDoc::FailMissingVariable(const QuaskoDiffuseSource& source, const QuaskoSubstance& substance)
{
  const std::string reason = MissingVariable(source.GetName(), source.GetMissingVariableId());
  ReportSourceFailure(source, substance, std::string(), reason, reason);
  return false;
}

void QuaskoBaseDoc::OnChangeVersion()
{
  if (!m_MainFrame)
    return;
  QuaskoVersion* chosen = m_MainFrame->GetSelectedVersion();
  if (!chosen)
    return;
  // Asked before anything is closed or freed, so a cancel or a failed save leaves the current
  // version as it was.
  if (!SaveModified())
  {
    FillVersionCombo(); // show the current version again
    return;
  }
  // The windows of every kind that was open come back, the active one last
  // so that it is active again with its menus.
  const std::vector<int> viewKinds = m_MainFrame->GetOpenViewKinds();
  // Windows are closed before the data is freed, since they may still display it; their kinds were
  // noted beforehand because the list would be empty afterwards.
  m_MainFrame->CloseAllWindows();
  {
    QuaskoWaitCursor wait(m_MainFrame);
    FreeVersionData();
    m_CurrentVersion = chosen;
    // MakeNodeDataPath uses this name when it is given no version, so from here on output paths
    // point into the chosen version's folder.
    currentVersionName = chosen->GetName();
    // LoadVersion shows its own message on failure, and the switch goes on. Global parameters are
    // loaded again if they were loaded for the version before.
    LoadVersion(chosen, m_GlobalParameters.IsLoaded());
    if (!LoadModelInput())
      ArdentaLib::ShowApplicationMessage("Failed to initialize model");
  }
  for (int viewKind : viewKinds)
    m_MainFrame->ShowViewKind(viewKind);
}

void QuaskoBaseDoc::OnMapCatalogue()
{
  if (!m_MainFrame)
    return;
  // A project opened read-only shows its maps: their edits would never be
  // saved.
  m_MainFrame->RunMapCatalogue(m_RegionMaps, m_OverlayMaps, !m_ReadOnly);
  // The item combo lists region maps, so a change to overlay maps marks the document as modified
  // but needs no refill.
  if (m_RegionMaps.IsChanged())
  {
    FillItemCombo();
    SetModifiedFlag();
  }
  if (m_OverlayMaps.IsChanged())
    SetModifiedFlag();
}

// ---- global parameters --------------------------------------------------------------------

void QuaskoBaseDoc::DefineGlobalParameter(const std::string& name, const QuaskoParameter& value)
{
  // Sets the working value and the start value together, so that a later reset returns to this
  // value and not to one read from a version.
  m_GlobalParameters.Parameters()[name] = value;
  m_GlobalParameterDefaults[name] = value;
}

void QuaskoBaseDoc::ResetGlobalParameters()
{
  // A parameter put into the map without DefineGlobalParameter keeps the
  // value it had when the first version was loaded as its start value.
  for (auto& entry : m_GlobalParameters.Parameters())
  {
    // With a start value of 5, a version that stores 7 shows 7; changing to a version without a
    // row first sets 5 again, and the load then leaves it. New entries go into the defaults map,
    // not the one being walked, so the loop is not disturbed.
    auto found = m_GlobalParameterDefaults.find(entry.first);
    if (found == m_GlobalParameterDefaults.end())
      m_GlobalParameterDefaults.emplace(entry.first, entry.second);
    else
      entry.second = found->second;
  }
}
