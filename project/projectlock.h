#pragma once
// The advisory lock that tells a second program that a project is open
// already: an exclusive record lock on a small file beside the database
// (the database's path with ".lock"), held while the document keeps the
// project open. The system drops it with the process, so a program that was
// killed leaves no stale lock behind (the file itself stays and means
// nothing without its lock). The lock is the process's: two documents of one
// program do not refuse each other, and the first of them to let go drops
// it for both.

#include <string>

class QuaskoProjectLock
{
public:
  enum class Result
  {
    Taken,         // this program holds the project now
    HeldElsewhere, // another program has it open
    Unavailable,   // the lock file cannot be made (a read-only folder): no lock
  };

  QuaskoProjectLock() = default;
  ~QuaskoProjectLock() { Release(); }
  QuaskoProjectLock(const QuaskoProjectLock&) = delete;
  QuaskoProjectLock& operator=(const QuaskoProjectLock&) = delete;

  // Tries to take the lock of the database at path, without waiting; a
  // lock held already is released first.
  Result Take(const std::string& databasePath);
  void Release();
  bool IsHeld() const { return m_Fd >= 0; }

  // The lock file of a database: its path with ".lock" appended.
  static std::string LockFilePath(const std::string& databasePath) { return databasePath + ".lock"; }

private:
  int m_Fd = -1;
};
