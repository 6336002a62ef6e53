#include "app/shell/gridbutton.h"

#include <memory>

#include "app/core/modelgridreaders.h"
#include "app/core/viewkinds.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/programpictures.h"
#include "modelcore/densegrid.h"
#include "modelcore/sparsegrid.h"
#include "resources/tulmorresource.h"
#include "viewer/ui/gvlayerwindow.h"

namespace
{
// A copy of the grid of the same kind, which the layer's reader keeps.
template <class T>
std::unique_ptr<const quasko::Grid<T>> CopyOfGrid(const quasko::Grid<T>& grid)
{
  if (auto* dense = dynamic_cast<const quasko::DenseGrid<T>*>(&grid))
  {
    auto copy = std::make_unique<quasko::DenseGrid<T>>(dense->Rows(), dense->Columns());
    copy->SetNoDataValue(dense->NoData());
    std::copy(dense->Cells(), dense->Cells() + dense->CellCount(), copy->MutableCells());
    return copy;
  }
  return std::make_unique<quasko::SparseGrid<T>>(grid);
}
} // namespace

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
    if (window &&
        CreateGridLayer(m_Name, m_Name, window, std::make_unique<DataReaderFromQuaskoGrid<T>>(CopyOfGrid(*m_Grid))))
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

template class QuaskoGridButton<float>;
template class QuaskoGridButton<int>;
