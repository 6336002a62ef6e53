#pragma once
// What the stores of the aggregates share: the error guard of a load or
// store routine, finding owners by id while rows are read, and the writer of
// one table's rows by the write and removal rules.

#include <functional>
#include <map>

#include "platform/odbc.h"
#include "project/databaseerror.h"
#include "project/recordset.h"
#include "project/storedrow.h"

// Runs a load or store routine: a database error that reaches it (outside
// the row writers, which show their own) is shown in the warning box and the
// routine fails; the caller goes on with its next step.
template <class Body>
bool GuardedDatabaseStep(Body body)
{
  try
  {
    return body();
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
}

// Finds objects by id, remembering the one found last: consecutive rows
// mostly name the same owner.
template <class T>
class QuaskoLastFound
{
public:
  explicit QuaskoLastFound(const std::map<int, T*>& byId) : m_ById(byId) {}
  T* Find(int id)
  {
    if (!m_Last || m_LastId != id)
    {
      auto it = m_ById.find(id);
      m_Last = it == m_ById.end() ? nullptr : it->second;
      m_LastId = id;
    }
    return m_Last;
  }

private:
  const std::map<int, T*>& m_ById;
  T* m_Last = nullptr;
  int m_LastId = 0;
};

// Writes the objects or link records of one table in the current version by
// the write rule, or by the removal rule when removal is set. New live rows
// are queued and inserted many at a time; Finish writes what is still
// queued. Each call answers false when its row failed (shown); a queued
// row's failure shows in Finish.
template <class Records>
class QuaskoTableWriter
{
public:
  QuaskoTableWriter(odbc::Connection& connection, int currentVersionId, bool removal = false)
      : m_Records(connection),
        m_Batch(m_Records),
        m_Current(currentVersionId),
        m_Removal(removal)
  {
  }

  template <class Object>
  bool Write(Object& object)
  {
    switch (Choose(object))
    {
    case QuaskoRowWrite::None:
      return true;
    case QuaskoRowWrite::Update:
      return m_Records.UpdateRow(&object, m_Removal);
    case QuaskoRowWrite::Insert:
      if (m_Removal)
        return m_Records.InsertRow(&object, m_Current, true) != -1;
      m_Records.CopyFrom(object);
      return m_Batch.Add(m_Current, Inserted(object));
    }
    return false;
  }

  // A record keyed by its owner's and its substance's ids.
  template <class Record>
  bool Write(Record& record, int ownerId, int substanceId)
  {
    switch (Choose(record))
    {
    case QuaskoRowWrite::None:
      return true;
    case QuaskoRowWrite::Update:
      return m_Records.UpdateRow(&record, ownerId, substanceId, m_Removal);
    case QuaskoRowWrite::Insert:
      if (m_Removal)
        return m_Records.InsertRow(&record, ownerId, substanceId, m_Current, true);
      m_Records.CopyFrom(record, ownerId, substanceId);
      return m_Batch.Add(m_Current, Inserted(record));
    }
    return false;
  }

  bool Finish() { return m_Batch.Flush(); }

private:
  QuaskoRowWrite Choose(const QuaskoStoredRow& row) const
  {
    return m_Removal ? ChooseRemovalWrite(row, m_Current) : ChooseRowWrite(row, m_Current);
  }
  std::function<void()> Inserted(QuaskoStoredRow& row) const
  {
    const int version = m_Current;
    return [&row, version] {
      row.SetRowVersion(version);
      row.SetStored(true);
      row.SetModified(false);
    };
  }

  Records m_Records;
  QuaskoInsertBatch m_Batch;
  int m_Current;
  bool m_Removal;
};
