#pragma once
// Opening a file in the desktop's program for its type (a workbook in the
// spreadsheet program). The library only hands the path to a handler; the
// library's window part (ArdentaLibUI) installs the desktop's when it loads.
// Without a handler nothing opens.
//
// @warning No wxWidgets here: UI-free code opens documents through it.

#include <functional>
#include <string>

namespace ArdentaLib
{

// Answers whether the desktop took the file.
using DocumentOpener = std::function<bool(const std::string& path)>;

// Installs an opener and answers the previous one (empty: none).
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// Hands path to the installed opener; false when there is none or it
// refused. Call it on the user-interface thread.
bool OpenDocumentOnDesktop(const std::string& path);

} // namespace ArdentaLib
