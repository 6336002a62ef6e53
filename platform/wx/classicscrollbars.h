#pragma once
// Scroll bars as the system's windows had them: a bar takes its room beside
// the window's content and shows whenever the content goes beyond the
// window. GTK 3 draws overlay bars instead, over the content and hidden
// until the pointer comes near, so that a picture cut at the window's edge
// looks whole and nothing tells the user it scrolls.

class wxWindow;

namespace ArdentaLib
{

// Gives the scrolling window classic bars; nothing where the toolkit has
// no overlay bars.
void UseClassicScrollbars(wxWindow& window);

} // namespace ArdentaLib
