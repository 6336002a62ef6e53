#pragma once
// Cursors of the language libraries (resourcelibrary.h) as wx cursors.

#include "framework/base/resourcelibrary.h"

#include <wx/cursor.h>
#include <wx/image.h>

namespace ArdentaLib
{
namespace UI
{

// The cursor's picture: black, white and fully transparent pixels, with the
// hot spot in the image's cursor options. An invalid image for null.
wxImage CursorImage(const ArdentaCursorResource* cursor);

// The cursor itself; wxNullCursor for null.
wxCursor MakeCursor(const ArdentaCursorResource* cursor);

} // namespace UI
} // namespace ArdentaLib
