/*
 * Routes a caught database error either to a warning box or to the collector living on the current
 * thread. The collector's constructor installs it in a thread-local pointer and its destructor
 * puts the previous one back, so collectors must end in reverse order of their creation. The two
 * message builders work on the kept error afterwards.
 */
#include "project/databaseerror.h"

#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"

namespace
{
// Per thread: an error reported on another thread bypasses this thread's collector and shows its
// own box.
thread_local QuaskoDatabaseErrorCollector* t_Collector = nullptr;
}

QuaskoDatabaseErrorCollector::QuaskoDatabaseErrorCollector() : m_Outer(t_Collector)
{
  t_Collector = this;
}

QuaskoDatabaseErrorCollector::~QuaskoDatabaseErrorCollector()
{
  t_Collector = m_Outer;
}

void QuaskoDatabaseErrorCollector::Add(const odbc::DatabaseException& error)
{
  // A copy is kept, since the reported exception may end with its catch block; later errors are
  // dropped.
  if (!m_First)
    m_First = std::make_unique<odbc::DatabaseException>(error);
}

std::string DatabaseFailureReason(const odbc::DatabaseException& error, const std::string& databasePath)
{
  if (error.IsLockedByAnother())
    return "The database '" + databasePath + "' is in use by another program.";
  std::string text = error.what();
  // "[SQLite]database or disk is full (13)": the driver's name says nothing
  // to the user.
  if (!text.empty() && text[0] == '[')
  {
    const auto close = text.find(']');
    // Without a closing bracket the text stays whole; of "[a][b]text" only "[a]" goes.
    if (close != std::string::npos)
      text.erase(0, close + 1);
  }
  return text;
}

void ReportFailedStore(const std::string& databasePath, const std::string& reason)
{
  ArdentaLib::ShowMessage("The changes could not be saved to the database '" + databasePath + "':\n" + reason +
                            "\n\nNothing of this save was written; the changes are kept for the next save.",
                          ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

void ReportDatabaseError(const odbc::DatabaseException& error)
{
  if (t_Collector)
  {
    t_Collector->Add(error);
    return;
  }
  ArdentaLib::ShowMessage(error.what(), ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

void ReportDatabaseStepFailure(const std::string& text)
{
  ArdentaLib::ShowApplicationMessage(text);
}
