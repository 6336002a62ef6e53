#include "platform/wx/classicscrollbars.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <glib-object.h>
#endif

namespace ArdentaLib
{

void UseClassicScrollbars(wxWindow& window)
{
#ifdef __WXGTK__
  // A window that scrolls is a GtkScrolledWindow on the outside; its
  // "overlay-scrolling" property (GTK 3.16) chooses the overlay bars. Set
  // through GObject, so that no GTK header is needed.
  auto* widget = static_cast<GObject*>(static_cast<void*>(window.GetHandle()));
  if (widget && G_IS_OBJECT(widget) && g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "overlay-scrolling"))
    g_object_set(widget, "overlay-scrolling", FALSE, nullptr);
#else
  (void)window;
#endif
}

} // namespace ArdentaLib
