/*
 * Opens a map window for the button's grid on first use and activates that same window on later
 * ones. m_Window is the link: it is set once the grid layer has been created and cleared when that
 * window is destroyed, so the next call opens a new one.
 */
#include "app/shell/gridbutton.h"

#include <memory>

#include "app/core/modelgridreaders.h"
#include "app/core/viewkinds.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/programpictures.h"
#include "modelcore/grid.h"
#include "resources/tulmorresource.h"
#include "viewer/ui/gvlayerwindow.h"

QuaskoGridButtonBase::QuaskoGridButtonBase(wxWindow* parent, wxWindowID id)
    : wxBitmapButton(parent, id, InputGridButtonBitmap())
{
  SetToolTip(ResourceText(IDS_SHOW_INPUT_GRID_TIP));
}

template <class T>
GvLayerWindow* QuaskoGridButton<T>::OpenMapWindow()
{
  if (!m_Window && m_Grid)
  {
    GvLayerWindow* window = OpenLayerWindow(nullptr, m_Name, CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow));
    if (window && CreateGridLayer(m_Name, m_Name, window, std::make_unique<DataReaderFromQuaskoGrid<T>>(m_Grid)))
    {
      window->SignalDestroyed.connect(sigc::mem_fun(*this, &QuaskoGridButton<T>::OnMapWindowClosed));
      m_Window = window;
    }
  }
  return ActivateLayerWindow(m_Window);
}

template <class T>
void QuaskoGridButton<T>::OnMapWindowClosed(GvLayerWindow* window)
{
  if (window == m_Window)
    m_Window = nullptr;
}

// The template bodies are visible only in this source, so a grid type used elsewhere needs its
// instantiation here, or linking fails.
template class QuaskoGridButton<float>;
template class QuaskoGridButton<int>;
