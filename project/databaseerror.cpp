#include "project/databaseerror.h"

#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"

void ReportDatabaseError(const odbc::DatabaseException& error)
{
  ArdentaLib::ShowMessage(error.what(), ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

void ReportDatabaseStepFailure(const std::string& text)
{
  ArdentaLib::ShowApplicationMessage(text);
}
