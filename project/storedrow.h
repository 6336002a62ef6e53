#pragma once
// The bookkeeping that every row-backed object of the project carries, so the
// store knows what to write: whether the object came from the database, whether
// it differs from its row, and which data version its row belongs to.

class QuaskoStoredRow
{
public:
  // True when the object was read from the database. Set by the loaders and
  // the store; never cleared while the object lives.
  bool IsStored() const { return m_Stored; }
  void SetStored(bool stored) { m_Stored = stored; }

  // True when the object differs from its row. Set by every editor, cleared
  // by the store.
  bool IsModified() const { return m_Modified; }
  void SetModified(bool modified) { m_Modified = modified; }

  // The VERSION of the row the object was read from or last written to; -1
  // for an object created since the data version was loaded.
  int GetRowVersion() const { return m_RowVersion; }
  void SetRowVersion(int version) { m_RowVersion = version; }

  // A general-purpose marker for single algorithms (the in-use flag of
  // substances, the removal mark of an import). It means nothing between them.
  int GetMark() const { return m_Mark; }
  void SetMark(int mark) { m_Mark = mark; }

private:
  bool m_Stored = false;
  bool m_Modified = false;
  int m_RowVersion = -1;
  int m_Mark = 0;
};
