#include "viewer/ui/gvrollupctrl.h"

#include <wx/button.h>
#include <wx/sizer.h>

GvRollupCtrl::GvRollupCtrl(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL, name)
{
  SetScrollRate(0, 10);
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

int GvRollupCtrl::InsertPage(const std::string& title, wxWindow* page)
{
  if (!page)
    return -1;
  auto* button =
    new wxButton(this, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  button->Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) { OnTitle(button); });
  if (page->GetParent() != this)
    page->Reparent(this);
  page->Hide();
  GetSizer()->Add(button, 0, wxEXPAND | wxTOP, 2);
  GetSizer()->Add(page, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  m_Pages.push_back(Entry{button, page, false, true});
  RecalcLayout();
  return GetPageCount() - 1;
}

void GvRollupCtrl::RemovePage(int index)
{
  if (!Valid(index))
    return;
  const Entry entry = m_Pages[static_cast<std::size_t>(index)];
  m_Pages.erase(m_Pages.begin() + index);
  GetSizer()->Detach(entry.title);
  GetSizer()->Detach(entry.page);
  entry.title->Destroy();
  entry.page->Destroy();
  RecalcLayout();
}

void GvRollupCtrl::ExpandPage(int index, bool expand)
{
  if (!Valid(index))
    return;
  Entry& entry = m_Pages[static_cast<std::size_t>(index)];
  if (expand && !entry.enabled)
    return;
  entry.expanded = expand;
  entry.page->Show(expand);
}

void GvRollupCtrl::EnablePage(int index, bool enable)
{
  if (!Valid(index))
    return;
  Entry& entry = m_Pages[static_cast<std::size_t>(index)];
  if (!enable)
    ExpandPage(index, false);
  entry.enabled = enable;
  entry.title->Enable(enable);
  entry.page->Enable(enable);
}

void GvRollupCtrl::ScrollPageIntoView(int index)
{
  if (!Valid(index))
    return;
  int unitX = 0;
  int unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  int viewX = 0;
  int viewY = 0;
  GetViewStart(&viewX, &viewY);
  const int top = m_Pages[static_cast<std::size_t>(index)].title->GetPosition().y + viewY * unitY;
  if (unitY > 0)
    Scroll(-1, top / unitY);
}

void GvRollupCtrl::RecalcLayout()
{
  FitInside();
  Layout();
  Refresh();
}

wxWindow* GvRollupCtrl::GetPage(int index) const
{
  return Valid(index) ? m_Pages[static_cast<std::size_t>(index)].page : nullptr;
}

bool GvRollupCtrl::IsPageExpanded(int index) const
{
  return Valid(index) && m_Pages[static_cast<std::size_t>(index)].expanded;
}

bool GvRollupCtrl::IsPageEnabled(int index) const
{
  return Valid(index) && m_Pages[static_cast<std::size_t>(index)].enabled;
}

int GvRollupCtrl::FindPage(const wxWindow* page) const
{
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_Pages[static_cast<std::size_t>(i)].page == page)
      return i;
  return -1;
}

wxButton* GvRollupCtrl::GetTitleButton(int index) const
{
  return Valid(index) ? m_Pages[static_cast<std::size_t>(index)].title : nullptr;
}

void GvRollupCtrl::OnTitle(wxButton* title)
{
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_Pages[static_cast<std::size_t>(i)].title == title)
    {
      ExpandPage(i, !m_Pages[static_cast<std::size_t>(i)].expanded);
      RecalcLayout();
      if (m_Pages[static_cast<std::size_t>(i)].expanded)
        ScrollPageIntoView(i);
      return;
    }
}
