#pragma once
// The hooks through which every reader of shape files and their tables
// opens them with shapelib: no messages on standard error (a file that does
// not open is the caller's to report), and regular files only, since the
// files are outside input (a named pipe would block the open, a device would
// never end).

#include <shapefil.h>

#include <string>

namespace ArdentaLib
{

SAHooks* ShapelibHooks();

// The last text shapelib gave through the hooks on this thread (why a file
// did not open), which is forgotten: empty when there was none since the
// last call.
std::string TakeShapelibError();

} // namespace ArdentaLib
