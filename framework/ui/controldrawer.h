#pragma once
// Draws push buttons, radio buttons and the drop-down button of a combo box
// in the look of the current desktop theme (wx's native renderer), or in the
// classic 3D look with the system colours (our own drawing: wx's generic
// renderer has no radio buttons and no pressed state) when asked for or when
// no theme renderer is available.

#include <wx/defs.h>

class WXDLLIMPEXP_FWD_CORE wxDC;
class WXDLLIMPEXP_FWD_CORE wxRect;
class WXDLLIMPEXP_FWD_CORE wxWindow;

namespace ArdentaLib
{
namespace UI
{
namespace Util
{

class CControlDrawer
{
public:
  enum EDrawMode
  {
    DRAW_CLASSIC = 0,
    // Themed when a theme is active; any other value draws classic.
    DRAW_THEMED = 1,
  };

  explicit CControlDrawer(int drawMode = DRAW_THEMED);
  virtual ~CControlDrawer() = default;

  // Whether the desktop has a theme renderer of its own.
  bool IsThemeActive() const { return m_ThemeActive; }
  // Whether the drawing operations use the theme.
  bool DrawsThemed() const { return m_DrawMode == DRAW_THEMED && m_ThemeActive; }

  // Each draws into rect of dc; window is the control drawn for (may be
  // null for generic drawing into a bitmap).
  void DrawButtonDefault(wxWindow* window, wxDC& dc, const wxRect& rect) const;
  void DrawButtonPushed(wxWindow* window, wxDC& dc, const wxRect& rect) const;
  void DrawButtonDisabled(wxWindow* window, wxDC& dc, const wxRect& rect) const;
  void DrawRadioButtonDefault(wxWindow* window, wxDC& dc, const wxRect& rect) const;
  void DrawRadioButtonSelected(wxWindow* window, wxDC& dc, const wxRect& rect) const;
  void DrawRadioButtonDisabled(wxWindow* window, wxDC& dc, const wxRect& rect) const;
  void DrawScrollComboboxDefault(wxWindow* window, wxDC& dc, const wxRect& rect) const;

protected:
  // For a desktop without a theme renderer (and for tests of that case).
  CControlDrawer(int drawMode, bool themeAvailable);

private:
  int m_DrawMode;
  bool m_ThemeActive;
};

} // namespace Util
} // namespace UI
} // namespace ArdentaLib
