#pragma once
// The texts of the FTP dialogs, from the framework's language library
// (GvResourceManager; empty until the host has loaded one).

#include "framework/services/ftptextids.h"

#include <wx/string.h>

wxString FtpText(FtpTextId id);
