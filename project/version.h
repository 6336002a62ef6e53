#pragma once
// A data version of the project database (one VERSION row). Versions form a
// tree by their parent links; the project document owns the records. Versions
// are not themselves versioned: the row version stays -1.

#include <string>

#include "project/dbobject.h"

// A date and time as the database keeps it: no time zone, whole seconds.
struct QuaskoTimestamp
{
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const QuaskoTimestamp& other) const
  {
    return year == other.year && month == other.month && day == other.day && hour == other.hour &&
           minute == other.minute && second == other.second;
  }
  bool operator!=(const QuaskoTimestamp& other) const { return !(*this == other); }
};

class QuaskoVersion : public QuaskoDBObject
{
public:
  explicit QuaskoVersion(QuaskoVersion* parent = nullptr) : m_Parent(parent) {}
  QuaskoVersion(const QuaskoVersion&) = delete;
  QuaskoVersion& operator=(const QuaskoVersion&) = delete;

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  bool IsLocked() const { return m_Locked; }
  void SetLocked(bool locked) { m_Locked = locked; }

  // Null for a root version. Not owned.
  QuaskoVersion* GetParent() const { return m_Parent; }
  void SetParent(QuaskoVersion* parent) { m_Parent = parent; }

  const std::string& GetPurpose() const { return m_Purpose; }
  void SetPurpose(const std::string& purpose) { m_Purpose = purpose; }

  const std::string& GetDocumentation() const { return m_Documentation; }
  // Stored trimmed, as the name is.
  void SetDocumentation(const std::string& text) { m_Documentation = TrimName(text); }

  // Column CREATE_DATE.
  const QuaskoTimestamp& GetCreateDate() const { return m_CreateDate; }
  void SetCreateDate(const QuaskoTimestamp& date) { m_CreateDate = date; }

private:
  int m_Id = 0;
  bool m_Locked = false;
  QuaskoVersion* m_Parent = nullptr;
  std::string m_Purpose;
  std::string m_Documentation;
  QuaskoTimestamp m_CreateDate;
};
