#include "viewer/ui/gvrollupctrl.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

GvRollupCtrl::GvRollupCtrl(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL, name)
{
  SetScrollRate(0, 10);
  // The titles and pages sit on one window that moves as a whole when the
  // container scrolls: the toolkit refuses to move a hidden (collapsed)
  // page that is a child of the scrolled window itself, and says so.
  m_Canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  m_Canvas->SetSizer(new wxBoxSizer(wxVERTICAL));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_Canvas, 0, wxEXPAND);
  SetSizer(sizer);
}

int GvRollupCtrl::InsertPage(const std::string& title, wxWindow* page)
{
  if (!page)
    return -1;
  auto* button =
    new wxButton(m_Canvas, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  button->Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) { OnTitle(button); });
  if (page->GetParent() != m_Canvas)
    page->Reparent(m_Canvas);
  page->Hide();
  m_Canvas->GetSizer()->Add(button, 0, wxEXPAND | wxTOP, 2);
  m_Canvas->GetSizer()->Add(page, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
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
  m_Canvas->GetSizer()->Detach(entry.title);
  m_Canvas->GetSizer()->Detach(entry.page);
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
  // The canvas holds the whole scrolled area: a place on it is a place in
  // the scrolled area.
  const int top = m_Pages[static_cast<std::size_t>(index)].title->GetPosition().y;
  if (unitY > 0)
    Scroll(-1, top / unitY);
}

void GvRollupCtrl::RecalcLayout()
{
  // A page's buttons wrap at the page's width, and how many rows they take
  // is known only once the page has been laid out at that width: a page
  // just opened, or one whose width changed, tells the height of its old
  // rows. Sized on that, the canvas comes out too short and squeezes the
  // titles under the page into its foot, where the toolkit draws them over
  // the page. So the pages are laid out at the canvas's width, and the canvas
  // sized again on the heights they then ask for, until the width holds: a
  // scroll bar that comes or goes with the new height narrows or widens the
  // canvas. Each window caches its best size, so every pass drops the
  // pages' and the canvas's.
  // A scroll bar that came and went with every pass would never let the
  // width hold, hence a bound.
  const int kMaxPasses = 4;
  int laidOutWidth = -1;
  for (int pass = 0; pass < kMaxPasses; ++pass)
  {
    for (const Entry& entry : m_Pages)
      entry.page->InvalidateBestSize();
    m_Canvas->InvalidateBestSize();
    FitInside();
    Layout();
    m_Canvas->Layout();
    for (const Entry& entry : m_Pages)
      if (entry.expanded)
        entry.page->Layout();
    const int width = m_Canvas->GetSize().x;
    if (width == laidOutWidth)
      break;
    laidOutWidth = width;
  }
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
