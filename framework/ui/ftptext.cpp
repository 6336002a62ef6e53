/*
 * Fetches a text by its number, converting from UTF-8.
 */
#include "framework/ui/ftptext.h"

#include "framework/base/resourcemanager.h"

wxString FtpText(FtpTextId id)
{
  return wxString::FromUTF8(GvResourceManagerSingleton::Instance().GetString(id));
}
