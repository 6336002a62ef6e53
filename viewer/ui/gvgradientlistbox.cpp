/*
 * Keeps the item names in the base control and the gradients in a parallel vector: FillPredefined
 * appends to both in step, so an item's index also finds its gradient.
 */
#include "viewer/ui/gvgradientlistbox.h"

#include "viewer/ui/gvgradientdrawer.h"

#include <stdexcept>

GvGradientListBox::GvGradientListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, wxCB_READONLY)
{
}

void GvGradientListBox::FillPredefined()
{
  for (const GvNamedGradient& named : PredefinedGradients())
  {
    m_Gradients.push_back(named.gradient);
    Append(wxString::FromUTF8(named.name));
  }
}

const GvColorGradient& GvGradientListBox::GetSelectedGradient() const
{
  const int selection = GetSelection();
  if (selection < 0 || selection >= static_cast<int>(m_Gradients.size()))
    throw std::out_of_range("GvGradientListBox: no gradient selected");
  return m_Gradients[static_cast<std::size_t>(selection)];
}

void GvGradientListBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const
{
  // OnDrawItem is const in the toolkit, so the late fill has to cast that away.
  if (m_Gradients.empty())
    const_cast<GvGradientListBox*>(this)->FillPredefined();
  // The toolkit passes -1 for the closed control while nothing is selected; nothing is drawn then.
  if (item < 0 || item >= static_cast<int>(m_Gradients.size()))
    return;
  GvGradientDrawer().Draw(rect, dc, m_Gradients[static_cast<std::size_t>(item)]);
}

wxCoord GvGradientListBox::OnMeasureItem(size_t) const
{
  return 20;
}
