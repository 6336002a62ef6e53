#include "app/ui/quaskostatusbar.h"

#include "framework/base/resourcetext.h"

namespace
{
constexpr int kMessagePane = 0;
constexpr wxKeyCode kLockKeys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};

wxString IndicatorText(unsigned id, const char* english)
{
  const std::string text = LoadResourceString(id);
  return wxString::FromUTF8(text.empty() ? english : text.c_str());
}
} // namespace

QuaskoStatusBar::QuaskoStatusBar(wxWindow* parent, wxWindowID id, LockState lockState)
    : wxStatusBar(parent, id),
      m_LockState(std::move(lockState))
{
  m_IndicatorTexts[0] = IndicatorText(kCapsLockTextId, "CAP");
  m_IndicatorTexts[1] = IndicatorText(kNumLockTextId, "NUM");
  m_IndicatorTexts[2] = IndicatorText(kScrollLockTextId, "SCRL");

  // The message pane takes the room the indicators leave; each indicator is
  // as wide as its text, measured in the bar's font by the bar itself (a
  // drawing context on the bar would cost the start-up most of a
  // millisecond).
  int widths[4] = {-1, 0, 0, 0};
  for (int i = 0; i < 3; ++i)
    widths[i + 1] = GetTextExtent(m_IndicatorTexts[i]).GetWidth() + 2 * GetBorderX() + 8;
  SetFieldsCount(4, widths);

  Bind(wxEVT_IDLE, &QuaskoStatusBar::OnIdle, this);
  UpdateIndicators();
}

void QuaskoStatusBar::SetWindowText(const std::string& text)
{
  SetStatusText(wxString::FromUTF8(text.c_str()), kMessagePane);
}

void QuaskoStatusBar::UpdateIndicators()
{
  for (int i = 0; i < 3; ++i)
  {
    const wxString text = m_LockState(kLockKeys[i]) ? m_IndicatorTexts[i] : wxString();
    // Setting a pane repaints it: only on a change.
    if (GetStatusText(i + 1) != text)
      SetStatusText(text, i + 1);
  }
}

void QuaskoStatusBar::OnIdle(wxIdleEvent& event)
{
  UpdateIndicators();
  event.Skip();
}
