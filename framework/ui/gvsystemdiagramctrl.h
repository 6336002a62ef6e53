#pragma once
// A child window that shows the picture of a system at a chosen scale and
// turns rectangles of it into hot areas: the area under the mouse is drawn
// inverted, and a click emits the signal of every area that holds the
// point, so a host can open a view per box of its diagram. The window takes
// the scaled picture's size when it paints.
//
// The control does not own its picture: the host keeps the bitmap or image
// alive while the control shows it. It owns its hot areas; their signals
// (and so the host's slots) go with the control. Areas added before a later
// change of the scale keep their scaled rectangles.
//
// The geometry is ArdentaLib's (framework/services/systemdiagram.h).

#include "framework/services/systemdiagram.h"

#include <memory>
#include <vector>

#include <sigc++/sigc++.h>

#include <wx/bitmap.h>
#include <wx/window.h>

class WXDLLIMPEXP_FWD_CORE wxImage;

namespace ArdentaLib
{
namespace UI
{

class GvSystemDiagramCtrl : public wxWindow
{
public:
  struct MBBArea
  {
    wxString name;
    sigc::signal<void> clicked;
    // Client pixels.
    DiagramRect scaledRect;
    // Picture pixels.
    DiagramRect pictureRect;
    GvSystemDiagramCtrl* owner = nullptr;
  };

  GvSystemDiagramCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);
  ~GvSystemDiagramCtrl() override;

  // The picture (not owned; null: none). A bitmap is shown in place of an
  // image when both are set.
  void SetBackgroundBitmap(wxBitmap* bitmap);
  void SetBackgroundImage(wxImage* image);

  void SetScalingFactor(double factor);
  double GetScalingFactor() const { return m_Factor; }
  // The picture's size times the factor, truncated.
  wxSize GetOptimalSize() const { return wxSize(m_ScaledWidth, m_ScaledHeight); }
  // Whether the picture's own alpha is blended (else it is drawn opaque).
  void SetHasAlpha(bool hasAlpha);

  // A new empty area, owned by the control; the host fills it in.
  MBBArea* AddHotArea();
  // A new area of that picture rectangle, scaled by the current factor,
  // whose click runs the slot.
  MBBArea* AddHotArea(const wxString& name, int left, int top, int right, int bottom, const sigc::slot<void>& slot);

  // The area drawn inverted (empty: none).
  const DiagramRect& GetHighlight() const { return m_Highlight.Get(); }

  // Paints the whole control onto dc, as a paint does: the scaled picture
  // over the window's background, then the highlight inverted. Nothing
  // without a picture.
  void Draw(wxDC& dc);

protected:
  void CalculateScaledSize();

private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  std::vector<DiagramRect> ScaledRects() const;
  // The picture at the scaled size, made once per picture and scale.
  const wxBitmap& ScaledPicture();

  wxBitmap* m_Bitmap = nullptr;
  wxImage* m_Image = nullptr;
  int m_PictureWidth = 0;
  int m_PictureHeight = 0;
  int m_ScaledWidth = 0;
  int m_ScaledHeight = 0;
  std::vector<std::unique_ptr<MBBArea>> m_Areas;
  DiagramHighlight m_Highlight;
  double m_Factor = 1.0;
  bool m_HasAlpha = true;
  wxBitmap m_Scaled;
};

} // namespace UI
} // namespace ArdentaLib
