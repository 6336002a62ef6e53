/*
 * Lets the user pick a substance group, an entry of that group and a tree node, and holds the
 * three together in m_Choice. A complete pick goes out through m_SelectionChanged, a second click
 * on the selected item through m_ChoiceRepeated, and a choice that lost one of its objects through
 * m_ChoiceDropped. The boxes hold plain texts, so an entry is matched to its group or substance by
 * position and must be filled in the project's order. A null substance together with a selected
 * entry stands for the group's sum, which is why the code tests the box and not the pointer.
 */
#include "app/shell/selectsubstanceandsourceview.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/dialoglayout.h"
#include "app/shell/sectortreectrl.h"
#include "project/basedoc.h"
#include "project/rootsector.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"

namespace
{
constexpr unsigned kGroupLabel = 20565;
constexpr unsigned kSubstanceLabel = 20552;
} // namespace

QuaskoSelectSubstanceAndSourceView::QuaskoSelectSubstanceAndSourceView(wxWindow* parent,
                                                                       const TulmorCreateContext& context,
                                                                       const wxSize& size)
    : QuaskoFormView(parent, context, wxDefaultPosition, size)
{
  m_Groups = new wxChoice(this, kGroupComboId);
  m_Substances = new wxChoice(this, kSubstanceComboId);
  m_Tree = new QuaskoSectorTreeCtrl(this, kTreeId);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  // Two columns with gaps of 4 between rows and 6 between columns; the second column, with the
  // boxes, takes the extra width.
  auto* combos = new wxFlexGridSizer(2, 4, 6);
  combos->AddGrowableCol(1);
  combos->Add(new wxStaticText(this, wxID_ANY, ResourceText(kGroupLabel)), 0, wxALIGN_CENTER_VERTICAL);
  combos->Add(m_Groups, 1, wxEXPAND);
  combos->Add(new wxStaticText(this, wxID_ANY, ResourceText(kSubstanceLabel)), 0, wxALIGN_CENTER_VERTICAL);
  combos->Add(m_Substances, 1, wxEXPAND);
  layout->Add(combos, 0, wxEXPAND | wxALL, 6);
  layout->Add(m_Tree, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetFormSizer(layout);
  m_Groups->Bind(wxEVT_CHOICE, &QuaskoSelectSubstanceAndSourceView::OnGroupChanged, this);
  m_Substances->Bind(wxEVT_CHOICE, &QuaskoSelectSubstanceAndSourceView::OnSubstanceChanged, this);
  m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, &QuaskoSelectSubstanceAndSourceView::OnTreeSelChanged, this);
  // A click on the item already selected raises no selection event, so the mouse press is watched
  // as well.
  m_Tree->Bind(wxEVT_LEFT_DOWN, &QuaskoSelectSubstanceAndSourceView::OnTreeClicked, this);
}

void QuaskoSelectSubstanceAndSourceView::OnInitialUpdate()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  FillGroupCombo();
  m_Substances->Clear();
  m_Choice = QuaskoResultChoice();
  const auto groups = project->GetSubstances().GetGroups();
  const int groupIndex = RememberedGroupIndex();
  // The remembered position may not fit the present list: with 4 groups, a remembered 5 fails the
  // test and both boxes start without a selection.
  if (groupIndex >= 0 && static_cast<std::size_t>(groupIndex) < groups.size())
  {
    m_Groups->SetSelection(groupIndex);
    m_Choice.group = groups.at(static_cast<std::size_t>(groupIndex));
    FillSubstanceCombo();
    const int entry = RememberedSubstanceEntry();
    if (entry >= 0 && static_cast<unsigned>(entry) < m_Substances->GetCount())
    {
      // Setting a selection from code raises no choice event, so m_Choice is filled by hand and no
      // signal goes out.
      m_Substances->SetSelection(entry);
      m_Choice.substance = SubstanceOfComboEntry(m_Choice.group, entry);
    }
  }
  m_Tree->SetRootSector(project->GetRootSector());
  // After the tree's own connections, so the tree is rebuilt first.
  project->GetRootSector().SignalTreeChanged().connect(
    sigc::mem_fun(*this, &QuaskoSelectSubstanceAndSourceView::OnTreeChanged));
  project->GetRootSector().SignalNodeRemoved().connect(
    sigc::mem_fun(*this, &QuaskoSelectSubstanceAndSourceView::OnTreeChanged));
  project->GetSubstances().SignalSubstanceListChanged().connect(
    sigc::mem_fun(*this, &QuaskoSelectSubstanceAndSourceView::OnSubstanceListChanged));
}

void QuaskoSelectSubstanceAndSourceView::FillGroupCombo()
{
  m_Groups->Clear();
  if (QuaskoBaseDoc* project = GetProject())
    for (const QuaskoSubstanceGroup* group : project->GetSubstances().GetGroups())
      m_Groups->Append(wxString::FromUTF8(group->GetName()));
}

void QuaskoSelectSubstanceAndSourceView::FillSubstanceCombo()
{
  // Cleared before the test, so that without a group the box ends up empty.
  m_Substances->Clear();
  if (!m_Choice.group)
    return;
  for (const std::string& entry : SubstanceComboEntries(*m_Choice.group))
    m_Substances->Append(wxString::FromUTF8(entry));
}

void QuaskoSelectSubstanceAndSourceView::OnGroupChanged(wxCommandEvent&)
{
  QuaskoBaseDoc* project = GetProject();
  const int index = m_Groups->GetSelection();
  if (!project || index < 0)
    return;
  const auto groups = project->GetSubstances().GetGroups();
  if (static_cast<std::size_t>(index) >= groups.size())
    return;
  m_Choice.group = groups.at(static_cast<std::size_t>(index));
  // The function returns a reference, and the assignment stores the position for the next
  // OnInitialUpdate to read.
  RememberedGroupIndex() = index;
  FillSubstanceCombo();
  // The old entry means nothing in the new group. Nothing is announced yet: the next substance
  // picked sends the new group along with it, and the tree node stays chosen.
  m_Substances->SetSelection(wxNOT_FOUND);
  m_Choice.substance = nullptr;
}

void QuaskoSelectSubstanceAndSourceView::OnSubstanceChanged(wxCommandEvent&)
{
  const int entry = m_Substances->GetSelection();
  if (entry < 0)
    return;
  // In a sum group with three substances, entries 0 to 2 are the substances and entry 3 is the
  // sum, for which the substance is null.
  m_Choice.substance = SubstanceOfComboEntry(m_Choice.group, entry);
  RememberedSubstanceEntry() = entry;
  m_SelectionChanged.emit(m_Choice.group, m_Choice.substance, m_Choice.node);
}

void QuaskoSelectSubstanceAndSourceView::OnTreeSelChanged(wxTreeEvent& event)
{
  // The node is kept even while no substance entry is selected; OnSubstanceChanged sends it later.
  m_Choice.node = m_Tree->GetNode(event.GetItem());
  if (m_Substances->GetSelection() >= 0)
    m_SelectionChanged.emit(m_Choice.group, m_Choice.substance, m_Choice.node);
}

void QuaskoSelectSubstanceAndSourceView::OnTreeClicked(wxMouseEvent& event)
{
  // Skipped first, so that the tree still handles the click whichever way this method returns.
  event.Skip();
  // Before the tree's own handling: a click on another item changes the
  // selection after this, and one on the selected item changes nothing.
  int where = 0;
  const wxTreeItemId item = m_Tree->HitTest(event.GetPosition(), where);
  // Only a click on the text or the picture counts; one on the expand button or beside the item
  // does not repeat the choice.
  if (!item.IsOk() || !(where & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)))
    return;
  // The tree's selection and m_Choice must agree on the node, so a node already dropped from the
  // choice is not announced again.
  if (item == m_Tree->GetSelection() && m_Choice.node && m_Tree->GetNode(item) == m_Choice.node &&
      m_Substances->GetSelection() >= 0)
    m_ChoiceRepeated.emit(m_Choice.group, m_Choice.substance, m_Choice.node);
}

void QuaskoSelectSubstanceAndSourceView::OnSubstanceListChanged()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  // Groups and substances may have come or gone: the combos show them as
  // they are now, with the choice that is left.
  const int entry = m_Substances->GetSelection();
  // Worked out before DropVanished, which can change the choice. Afterwards a null substance could
  // mean either the sum or a substance that has just gone.
  const bool wasSum = entry >= 0 && m_Choice.group && !m_Choice.substance;
  DropVanished();
  FillGroupCombo();
  int groupIndex = 0;
  // The group is found again by address because its position may have moved: deleting the first
  // group turns position 2 into 1. If the group is gone, no entry is selected.
  for (const QuaskoSubstanceGroup* group : project->GetSubstances().GetGroups())
  {
    if (group == m_Choice.group)
    {
      m_Groups->SetSelection(groupIndex);
      break;
    }
    ++groupIndex;
  }
  FillSubstanceCombo();
  if (!m_Choice.group)
    return;
  // A surviving substance is selected at its new position. A chosen sum goes back to the last
  // entry, so 4 entries give 3; if the group no longer has a sum, the box is left without a
  // selection.
  if (m_Choice.substance)
  {
    const auto substances = m_Choice.group->GetSubstances();
    for (std::size_t i = 0; i < substances.size(); ++i)
      if (substances.at(i) == m_Choice.substance)
        m_Substances->SetSelection(static_cast<int>(i));
  }
  else if (wasSum && m_Choice.group->IsSum())
    m_Substances->SetSelection(static_cast<int>(m_Substances->GetCount()) - 1);
}

void QuaskoSelectSubstanceAndSourceView::OnTreeChanged(QuaskoNode*)
{
  DropVanished();
}

void QuaskoSelectSubstanceAndSourceView::DropVanished()
{
  QuaskoBaseDoc* project = GetProject();
  // The choice reports whether it lost anything. If it did not, the listeners hear nothing;
  // otherwise they get what is left of it.
  if (!project || !m_Choice.DropVanished(project->GetSubstances(), project->GetRootSector()))
    return;
  m_ChoiceDropped.emit(m_Choice.group, m_Choice.substance, m_Choice.node);
}
