#include "app/shell/toolbarcombobox.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <wx/choice.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

std::vector<CMyToolBarComboBoxButton*> CMyToolBarComboBoxButton::s_Boxes;

namespace
{
// The class colours of a combo box as last read; read again after the
// system colours change.
std::optional<wxVisualAttributes> g_ComboColours;

// The toolkit's list of the box, which sizes itself to its widest item
// however wide that is: here no wider than the box allows.
class BoundedListPopup : public wxVListBoxComboPopup
{
public:
  wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override
  {
    wxSize size = wxVListBoxComboPopup::GetAdjustedSize(minWidth, prefHeight, maxHeight);
    if (auto* box = dynamic_cast<CMyToolBarComboBoxButton*>(m_combo))
      size.x = std::min(size.x, box->DropDownWidthLimit());
    return size;
  }
};
} // namespace

int CMyToolBarComboBoxButton::NativeHeight(wxWindow* parent)
{
  // The boxes keep the font they are made with, the same for all.
  static int height = -1;
  if (height < 0)
  {
    auto* choice = new wxChoice(parent, wxID_ANY);
    height = choice->GetBestSize().y;
    choice->Destroy();
  }
  return height;
}

CMyToolBarComboBoxButton::CMyToolBarComboBoxButton(wxWindow* parent, int command, int width) : m_Command(command)
{
  // Made here, not by the base's constructor, so that making the window
  // calls this class's OnThemeChange.
  Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, NativeHeight(parent)), 0, nullptr,
         wxCB_READONLY);
  SetPopupControl(new BoundedListPopup);
  s_Boxes.push_back(this);
  Bind(wxEVT_COMBOBOX, &CMyToolBarComboBoxButton::OnSelected, this);
  // Before the control's own handler, which sets the colours again.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [](wxSysColourChangedEvent& event) {
    g_ComboColours.reset();
    event.Skip();
  });
}

void CMyToolBarComboBoxButton::OnThemeChange()
{
  // The boxes are read-only, as the toolkit's choice control is: its class
  // colours are those of a combo box without a text entry, which the
  // toolkit reads without making the program's first entry (the set-up of
  // text input, several milliseconds of the start-up).
  if (!g_ComboColours)
    g_ComboColours = wxChoice::GetClassDefaultAttributes();
  if (!m_hasTcBgCol)
    m_tcBgCol = g_ComboColours->colBg;
  if (!m_hasFgCol)
    SetOwnForegroundColour(g_ComboColours->colFg);
  if (!HasTransparentBackground())
    SetOwnBackgroundColour(GetParent()->GetBackgroundColour());
}

CMyToolBarComboBoxButton::~CMyToolBarComboBoxButton()
{
  s_Boxes.erase(std::remove(s_Boxes.begin(), s_Boxes.end(), this), s_Boxes.end());
}

CMyToolBarComboBoxButton* CMyToolBarComboBoxButton::FindByCommand(int command)
{
  for (CMyToolBarComboBoxButton* box : s_Boxes)
    if (box->m_Command == command)
      return box;
  return nullptr;
}

int CMyToolBarComboBoxButton::AddItem(const std::string& text, void* data, const std::string& key)
{
  m_Keys.push_back(key);
  return Append(wxString::FromUTF8(text), data);
}

void CMyToolBarComboBoxButton::RemoveAllItems()
{
  Clear();
  // The toolkit keeps showing the text of the last selection otherwise.
  SetSelection(wxNOT_FOUND);
  m_Keys.clear();
}

std::string CMyToolBarComboBoxButton::GetItemKey(int index) const
{
  if (index < 0 || index >= static_cast<int>(m_Keys.size()))
    return std::string();
  return m_Keys[static_cast<size_t>(index)];
}

void* CMyToolBarComboBoxButton::GetItemData(int index) const
{
  if (index < 0 || index >= static_cast<int>(GetCount()))
    return nullptr;
  return GetClientData(index);
}

int CMyToolBarComboBoxButton::FindItemByData(const void* data) const
{
  for (unsigned i = 0; i < GetCount(); ++i)
    if (GetClientData(i) == data)
      return static_cast<int>(i);
  return -1;
}

void CMyToolBarComboBoxButton::SelectItem(int index, bool notify)
{
  SetSelection(index < 0 || index >= static_cast<int>(GetCount()) ? wxNOT_FOUND : index);
  if (notify)
    SendSelectionChange();
}

wxRect CMyToolBarComboBoxButton::ProgramArea() const
{
  // A tool bar that floats has a window of its own, inside the program's.
  const wxWindow* frame = wxGetTopLevelParent(const_cast<CMyToolBarComboBoxButton*>(this));
  while (frame && frame->GetParent())
    frame = wxGetTopLevelParent(frame->GetParent());
  if (!frame)
    return wxRect();
  const wxRect client(frame->GetScreenPosition() + frame->GetClientAreaOrigin(), frame->GetClientSize());
  const int display = wxDisplay::GetFromWindow(frame);
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
  // A window partly off the screen: the part on it.
  return client.Intersects(screen) ? client.Intersect(screen) : client;
}

int CMyToolBarComboBoxButton::DropDownWidthLimit() const
{
  const wxRect area = ProgramArea();
  if (area.IsEmpty())
    return std::numeric_limits<int>::max();
  return std::max(GetSize().GetWidth(), area.GetWidth());
}

int CMyToolBarComboBoxButton::DropDownWidthForItems() const
{
  int widest = 0;
  for (unsigned i = 0; i < GetCount(); ++i)
    widest = std::max(widest, GetTextExtent(GetString(i)).GetWidth());
  // The toolkit answers -1 for a metric it does not know.
  const int edge = std::max(0, wxSystemSettings::GetMetric(wxSYS_EDGE_X, this));
  const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
  // A very long item (a version's name may have 255 letters) is cut rather
  // than making the list wider than the program's window.
  return std::min(widest + 2 * edge + scrollBar, DropDownWidthLimit());
}

void CMyToolBarComboBoxButton::FitDropDownWidth()
{
  SetPopupMinWidth(DropDownWidthForItems());
}

void CMyToolBarComboBoxButton::DoShowPopup(const wxRect& rect, int flags)
{
  // The toolkit places the list at the box's left edge, or at its right
  // edge when the screen ends first.
  wxRect placed = rect;
  const wxRect area = ProgramArea();
  if (!area.IsEmpty())
  {
    if (placed.GetRight() > area.GetRight())
      placed.x = area.GetRight() + 1 - placed.width;
    placed.x = std::max(placed.x, area.x);
  }
  wxOwnerDrawnComboBox::DoShowPopup(placed, flags);
}

void CMyToolBarComboBoxButton::RedrawButton()
{
  Refresh(true);
  Update();
}

void CMyToolBarComboBoxButton::OnSelected(wxCommandEvent& event)
{
  // Only the event under the command travels on: the box's own id means
  // nothing to the windows that read it.
  if (event.GetId() == GetId())
    SendSelectionChange();
  else
    event.Skip();
}

void CMyToolBarComboBoxButton::SendSelectionChange()
{
  wxCommandEvent change(wxEVT_COMBOBOX, m_Command);
  change.SetEventObject(this);
  change.SetInt(GetSelection());
  if (wxWindow* frame = wxGetTopLevelParent(this))
    frame->GetEventHandler()->ProcessEvent(change);
}
