#pragma once
// The one view of a map window (GvLayerWindow): it keeps the conversion
// between world coordinates and its client pixels, draws the window's
// layers, zooms, pans, scrolls and fits, routes mouse and keys by the
// window's tool mode to its own tools (info tip, zoom, pan, rubber-band
// zoom) or to the selected layer, builds the context menu, copies the map
// to the clipboard and prints.
//
// Drawing has two passes. Layers that draw in cell units (grid layers) are
// composed into a cell picture with one pixel per common grid cell
// (gvcellpicture.h), which is rendered only when it is stale and otherwise
// reused; every paint scales just the part of it that is visible onto the
// back buffer, so its cost grows with the client area, never with the zoom.
// All other layers then draw over it at screen resolution, and the back
// buffer goes to the screen in one copy. A printed page gets the same
// picture of the cells, and the other layers draw onto the page itself at
// the page's resolution, their lines no thinner than on the screen.
//
// The rules of zooming, scrolling and clamping live in GvLayerViewGeometry
// (no window needed); this class applies them and repaints. User-interface
// thread only.

#include "viewer/animatedgif.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/layerviewgeometry.h"
#include "viewer/ui/cairoimage.h"
#include "viewer/ui/gvcellpicture.h"
#include "viewer/ui/gvlayerviewbase.h"

#include <wx/timer.h>

#include <map>
#include <memory>

struct ArdentaCursorResource;
class GvLayer;
class GvTitleTip;
class wxMenu;

class GvLayerView : public GvLayerViewBase, public GvCommandHistory::GvCommandHistoryObserver
{
public:
  // Commands of the context menu and the edit menu.
  enum Command
  {
    ID_FIRST_LAYER_COMMAND = 58023, // up to 58042: the selected layer's own
    ID_LAST_LAYER_COMMAND = 58042,
    ID_COPY_MAP = 58043,
    ID_INFO = 58044,
    ID_SEPARATOR_ITEM = 123,
  };

  // A view in parent (a map window or a panel of one). It registers with
  // the window's command history (a wait cursor while commands run) and
  // leaves it when destroyed. The conversion starts as the unit conversion.
  explicit GvLayerView(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~GvLayerView() override;

  void ZoomToWorldRect(const WorldRect& rect) override;
  void ZoomToPixelRect(int left, int top, int right, int bottom) override;
  void Zoom(int mode, int x, int y) override;
  // Empties the pending rectangles and marks the cell picture stale; then
  // the clamp, the scroll bars and a repaint.
  void Redraw() override;
  void InvalidateWorldRect(const WorldRect& rect, int defer) override;
  std::vector<WorldRect>* GetPendingRects() override { return &m_PendingRects; }
  // A layer's content changed. When the layer has put the cells it changed
  // on the pending list, only those are drawn anew into the cell picture
  // and repainted; otherwise everything is drawn anew (Redraw).
  void RedrawChanged();
  // The visible part of the map, as on the screen, as a bitmap on the
  // clipboard; nothing when no map shows.
  void CopyToClipboard() override;
  // Whether some of the map shows, for CopyToClipboard to copy.
  bool CanCopy() const;
  void SetZoomStep(float step) override { m_Geometry.SetZoomStep(step); }
  void SetFitRect(const WorldRect& rect) override { m_Geometry.SetFitRect(rect); }
  // Puts the world point at the centre of the client area at the same
  // scale; then the clamp and the scroll bars.
  void CenterOn(double x, double y);
  // Shows that world rectangle in the client area (the overview moves the
  // view so); then the scroll bars and a repaint.
  void SetWorldRect(const WorldRect& rect);

  WorldRect GetVisibleWorldRect() const { return m_Geometry.GetVisibleWorldRect(); }
  // The visible part of the window's map extent.
  WorldRect GetVisibleMapRect() const;
  const Pixel2WorldConv& GetConversion() const { return m_Geometry.GetConversion(); }
  const GvLayerViewGeometry& GetGeometry() const { return m_Geometry; }

  // The cell picture (for the overview): stretched onto the pixel
  // rectangle dest of dc. Nothing without one.
  void DrawCellImage(wxDC& dc, const wxRect& dest);
  bool HasCellImage() const { return m_CellPicture.IsOk(); }
  // The cell picture, composed first when it is stale; empty when the
  // window has no visible layer that draws in cell units.
  GvRgbPicture CellPicture();

  // The window the view asks to repaint after every change of what it
  // shows (the overview map); not owned, may be null.
  void SetOverviewControl(wxWindow* control) { m_OverviewControl = control; }
  wxWindow* GetOverviewControl() const { return m_OverviewControl; }

  // Appends the view's own context-menu items to the process-wide list: a
  // separator when the list is not empty, then info (584) and copy (583),
  // then those of AppendWindowMenuItems. Remembers (x, y) as the last
  // context point.
  void AppendStandardMenuItems(int x, int y);
  // The popup menu of the process-wide list, in order.
  static std::unique_ptr<wxMenu> BuildContextMenu();
  // Shows the list as a popup menu at the client point and empties it.
  void ShowContextMenu(int x, int y);
  // The info tip of the layers at a client point, unless a slot of the
  // window's SignalInfoRequest answers true.
  void ShowInfoTip(int x, int y);
  GvTitleTip* GetTitleTip() const { return m_TitleTip; }

  // The unit conversion, as when the view was made.
  void OnInitialUpdate();
  // The document changed: the window's bars and the whole view are drawn
  // anew.
  void OnUpdate();

  void OnDraw(wxDC& dc) override;

  // History observer: a wait cursor while a command runs.
  void OnCommandStart() override;
  void OnCommandEnd() override;

  // The red marker square that a timer event toggles.
  bool IsMarkerShown() const { return m_Marker; }

protected:
  // The cells as the window shows them, and every other layer drawn onto
  // the page's device itself.
  void DrawForPrint(wxDC& dc) override;

  // Items a program adds to every context menu of its views; none here.
  virtual void AppendWindowMenuItems(std::vector<ContextMenuItem>& /*items*/) {}

  // Shows the popup menu; tests replace it.
  virtual void PopupContextMenu(wxMenu& menu, const wxPoint& point);

private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnLayerCommand(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnInfo(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  // The Edit menu's copy, undo and redo are enabled exactly when they (and
  // their keys) would act.
  void OnUpdateCopy(wxUpdateUIEvent& event);
  void OnUpdateUndoOrRedo(wxUpdateUIEvent& event);
  // Undoes (or redoes) the window's last command and draws the map anew:
  // the history tells no observer of either, and a command may change any
  // layer (a network's nodes and links keep no list of changed places).
  void UndoOrRedo(bool redo);
  void OnPrint(wxCommandEvent& event);
  void OnPrintPreview(wxCommandEvent& event);

  // The window's map extent; all zero without a window.
  WorldRect MapExtent() const;
  PixelRect ClientRect() const;
  // The window's layers; empty without a window.
  std::vector<GvLayer*> Layers() const;
  // The window's selected layer with this view's conversion handed to it;
  // null when none is selected.
  GvLayer* SelectedLayer();
  int ToolMode() const;
  // Shows the scroll bars as the geometry says, then repaints the whole
  // view and the overview.
  void ShowChange();
  void ApplyScrollBars();
  void RepaintOverview();
  void HideTitleTip();
  void ClearPendingRects();
  // Brings the cell picture up to date (the pending rectangles are its
  // changed cells); false when there is no picture to show. A note of the
  // picture goes to the status bar.
  bool ComposeCellPicture(const std::vector<GvLayer*>& layers);
  // Shows a text that is not empty in the status bar of the view's frame.
  void ShowStatusNote(const std::string& note);
  // What the view shows, onto the screen or any device, or onto a printed
  // page (the layers that are not in the cell picture drawn on the page's
  // device itself).
  void DrawView(wxDC& dc, bool onPage);
  // The message text and picture in place of the map, on a white client.
  void DrawMessage(wxDC& dc, const wxSize& size);
  // The cell picture scaled onto a client-sized image, white around it.
  void DrawCellLayers(GvCairoImage& image, const std::vector<GvLayer*>& layers);
  // The visible layers that are not in the cell picture, in the client's
  // pixels, the last layer first, so that the first ends on top.
  void DrawScreenLayers(wxDC& dc, const std::vector<GvLayer*>& layers);
  // The red marker square and the zoom rectangle being dragged, if shown.
  void DrawMarkerAndBand(wxDC& dc);
  // The view's own cursor of that number in the language library.
  wxCursor ResourceCursor(unsigned id);
  // The wx cursor of a library cursor (the standard arrow for none or one
  // that cannot be made), made once: the toolkit asks for the cursor at
  // every move of the mouse.
  wxCursor CursorOf(const ArdentaCursorResource* resource);

  GvLayerViewGeometry m_Geometry;
  wxWindow* m_OverviewControl = nullptr;
  GvTitleTip* m_TitleTip = nullptr;
  // The history the view observes, so that it can leave it.
  GvCommandHistory* m_History = nullptr;
  bool m_Panning = false;
  wxPoint m_LastMouse;
  bool m_Marker = false;
  bool m_Tracking = false;
  bool m_OverMap = false;
  // The rubber band of the area zoom, while the button is down.
  bool m_Banding = false;
  wxPoint m_BandStart;
  wxPoint m_BandEnd;
  std::vector<WorldRect> m_PendingRects;
  // How many of the pending rectangles RedrawChanged has refreshed.
  std::size_t m_RefreshedPending = 0;
  GvCairoImage m_BackBuffer;
  GvCellPicture m_CellPicture;
  std::map<const ArdentaCursorResource*, wxCursor> m_Cursors;
};
