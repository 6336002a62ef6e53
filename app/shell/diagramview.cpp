/*
 * Shows a picture with live rectangles and opens map windows from them. Mouse and focus events
 * move or clear a highlight, which answers the rectangles to repaint; a click goes on to the
 * field's action, which opens its window after the event has ended. A new selection or new model
 * results lead to RefreshSelection, where a subclass replaces the fields. The picture must be set
 * before OnInitialUpdate, which takes the scroll size from it.
 */
#include "app/shell/diagramview.h"

#include <wx/dcmemory.h>

#include "app/core/modelgridreaders.h"
#include "app/core/viewkinds.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/tulmorframe.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/mylayerwindow.h"
#include "framework/ui/invertedrect.h"
#include "platform/wx/classicscrollbars.h"
#include "project/basedoc.h"
#include "viewer/ui/gvlayerwindow.h"

namespace
{
wxRect ToWx(const ArdentaLib::DiagramRect& rect)
{
  return wxRect(rect.left, rect.top, rect.Width(), rect.Height());
}
} // namespace

// ---- CInterfaceBlock ----------------------------------------------------------------------

CInterfaceBlock::CInterfaceBlock(const std::string& windowTitle, const std::string& legendName,
                                 const std::vector<std::string>& folders, const std::string& gridFileName)
    : m_WindowTitle(windowTitle),
      m_LegendName(legendName),
      m_Folders(folders),
      m_GridFileName(gridFileName)
{
}

CInterfaceBlock::~CInterfaceBlock() = default;

GvLayerWindow* CInterfaceBlock::Activate(int, int, int)
{
  if (!m_Window)
  {
    GvLayerWindow* window =
      OpenLayerWindow(nullptr, m_WindowTitle, CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow));
    // When no window opens, m_Window stays null and the next call tries again.
    if (window)
    {
      // The legend name is the base of the layer's legend file, which the
      // map-window rules make one safe file name of the legends folder.
      CreateGridLayer(m_LegendName, m_WindowTitle, window,
                      std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(m_Folders, m_GridFileName));
      // The bars are refreshed only when the setting really changes.
      if (!window->GetLegendOfSelectedLayerOnly())
      {
        window->SetLegendOfSelectedLayerOnly(true);
        window->RefreshBars();
      }
      // The block is sigc::trackable, so deleting it drops this connection and a window that
      // outlives it does not call a dead block.
      window->SignalDestroyed.connect(sigc::mem_fun(*this, &CInterfaceBlock::OnWindowClosed));
      m_Window = window;
    }
  }
  return ActivateLayerWindow(m_Window);
}

void CInterfaceBlock::ActivateSoon(int x, int y, int parameter, std::function<void(GvLayerWindow*)> then)
{
  // Everything is captured by value, because the caller has returned by the time this runs. The
  // callback is called even when Activate answers null, so it must allow for that.
  m_Soon.CallAfter([this, x, y, parameter, then] {
    GvLayerWindow* window = Activate(x, y, parameter);
    if (then)
      then(window);
  });
}

void CInterfaceBlock::OnWindowClosed(GvLayerWindow* window)
{
  // A signal from any window but the remembered one changes nothing.
  if (window == m_Window)
    m_Window = nullptr;
}

// ---- CActiveField -------------------------------------------------------------------------

CActiveField::CActiveField(std::unique_ptr<CInterfaceBlock> action, const ArdentaLib::DiagramRect& rect,
                           const std::string& name)
    : m_Rect(rect),
      m_Action(std::move(action)),
      m_Name(name)
{
}

CActiveField::~CActiveField() = default;

// ---- QuaskoDiagramView --------------------------------------------------------------------

QuaskoDiagramView::QuaskoDiagramView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoFormView(parent, context)
{
  // With this style the system does not erase the background, so OnDraw has to paint the whole
  // area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // A picture cut at the window's edge must show that it goes on.
  ArdentaLib::UseClassicScrollbars(*this);
  Bind(wxEVT_MOTION, &QuaskoDiagramView::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &QuaskoDiagramView::OnLeftDown, this);
  Bind(wxEVT_KILL_FOCUS, &QuaskoDiagramView::OnKillFocus, this);
}

QuaskoDiagramView::~QuaskoDiagramView() = default;

void QuaskoDiagramView::OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node)
{
  // The selection is stored first because RefreshSelection takes no arguments and a subclass reads
  // it from the view.
  m_Selection = {group, substance, node};
  RefreshSelection();
}

void QuaskoDiagramView::OnUpdate(TulmorView*, TulmorUpdate what)
{
  if (what == TulmorUpdate::ModelResults)
    RefreshSelection();
}

QuaskoUnit* QuaskoDiagramView::GetSelectedUnit() const
{
  QuaskoBaseDoc* project = GetProject();
  return project ? DiagramSelectedUnit(*project, m_Selection) : nullptr;
}

void QuaskoDiagramView::OnInitialUpdate()
{
  // The highlight starts empty, so the view opens with no rectangle inverted.
  m_Highlight.Clear();
  if (m_Picture && m_Picture->IsOk())
  {
    // One unit of the virtual size is one picture pixel, and scrolling goes in steps of 10 pixels.
    // Without a picture neither this nor the base's initial update runs.
    SetVirtualSize(m_Picture->GetSize());
    SetScrollRate(10, 10);
    QuaskoFormView::OnInitialUpdate();
  }
  wxWindow::Refresh(false);
}

void QuaskoDiagramView::SetFields(std::vector<std::unique_ptr<CActiveField>> fields)
{
  m_Fields = std::move(fields);
  // The highlight holds an index into the old fields; kept, it could point at a wrong field or
  // past the end of the new list.
  m_Highlight.Clear();
}

// The rectangles keep the order of m_Fields, which lets OnLeftDown use the highlight's index to
// pick the field.
std::vector<ArdentaLib::DiagramRect> QuaskoDiagramView::FieldRects() const
{
  std::vector<ArdentaLib::DiagramRect> rects;
  rects.reserve(m_Fields.size());
  for (const auto& field : m_Fields)
    rects.push_back(field->GetRect());
  return rects;
}

void QuaskoDiagramView::Draw(wxDC& dc)
{
  if (!m_Picture || !m_Picture->IsOk())
    return;
  // The picture and what the subclass writes on it go into a copy first,
  // so that the hovered rectangle can be inverted from what was drawn.
  wxBitmap drawn(m_Picture->GetWidth(), m_Picture->GetHeight(), 24);
  {
    // The inner scope ends this DC, and so releases the bitmap, before the bitmap is drawn and
    // read below.
    wxMemoryDC memory(drawn);
    memory.DrawBitmap(*m_Picture, 0, 0, false);
    DrawOverPicture(memory);
  }
  dc.DrawBitmap(drawn, 0, 0, false);
  ArdentaLib::UI::DrawInvertedRect(dc, drawn, ToWx(m_Highlight.Get()));
}

void QuaskoDiagramView::OnDraw(wxDC& dc)
{
  // The area beyond the picture, or all of it when there is no picture, gets the background colour
  // here.
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  Draw(dc);
}

void QuaskoDiagramView::Invalidate(const std::vector<ArdentaLib::DiagramRect>& rects)
{
  for (const ArdentaLib::DiagramRect& rect : rects)
  {
    wxRect shown = ToWx(rect);
    // Live rectangles are in picture coordinates, while RefreshRect wants window ones: scrolled
    // down by 30 pixels, a top of 100 becomes 70.
    shown.SetPosition(CalcScrolledPosition(shown.GetPosition()));
    RefreshRect(shown, true);
  }
}

void QuaskoDiagramView::OnMouseMove(wxMouseEvent& event)
{
  event.Skip();
  if (!HasFocus())
    return;
  // The reverse conversion: the mouse position becomes a picture position before it is compared
  // with the rectangles.
  const wxPoint point = CalcUnscrolledPosition(event.GetPosition());
  Invalidate(m_Highlight.MoveTo(FieldRects(), point.x, point.y));
}

void QuaskoDiagramView::OnKillFocus(wxFocusEvent& event)
{
  event.Skip();
  // Without focus the view ignores mouse moves, so a hover left standing here would stay inverted.
  Invalidate(m_Highlight.Clear());
}

void QuaskoDiagramView::OnLeftDown(wxMouseEvent& event)
{
  event.Skip();
  // A click gives the view the focus first, as it activates any window, and
  // then counts as a click on it.
  if (!HasFocus())
    SetFocus();
  const wxPoint point = CalcUnscrolledPosition(event.GetPosition());
  // The click runs the field that the mouse hovers: one the view has
  // inverted, so the user sees what opens.
  Invalidate(m_Highlight.MoveTo(FieldRects(), point.x, point.y));
  const int index = m_Highlight.GetIndex();
  // The action runs only if a rectangle is highlighted and the click lies inside it.
  if (index < 0 || !m_Highlight.Get().Contains(point.x, point.y))
    return;
  // The field gets the click in window coordinates, not the unscrolled point used for the hit
  // test.
  ActivateField(*m_Fields[index], event.GetPosition());
}

void QuaskoDiagramView::ActivateField(const CActiveField& field, const wxPoint& point)
{
  // The action may be null for a rectangle that is highlighted but opens nothing.
  CInterfaceBlock* action = field.GetAction();
  if (!action)
    return;
  // The fields, and so the block, go before the view does.
  action->ActivateSoon(point.x, point.y, field.GetParameter(), [this](GvLayerWindow* window) {
    // The cast gives null both for no window and for one of another class, and then no unit is
    // set. The unit is looked up now, after the delay, so it matches the selection at this moment.
    if (auto* map = dynamic_cast<MyLayerWindow*>(window))
      map->SetUnit(GetSelectedUnit());
  });
}
