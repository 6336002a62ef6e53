#pragma once
// The left pane of every result table and diagram: the user chooses a
// substance group (combo 1006), one of its substances or, for a group that
// sums, the whole group through "Sum" (combo 1007), and a node of the sector
// tree (1008). Each completed choice of a substance entry or of a node goes
// out as SelectionChanged (group, substance or none, node or none); choosing
// a group only refills the substances. A new pane starts with the group and
// substance entry last chosen in any pane, without a node, and sends nothing
// until the user chooses.
//
// A click on the node already chosen, with a substance entry chosen, goes
// out as ChoiceRepeated: the user asks again for what the choice shows.
//
// When the project's substances or sector tree change, a group, substance
// or node that is gone is dropped, the combos are refilled and
// ChoiceDropped tells the table, which then shows what is left of the
// choice (nothing when it is no longer complete).

#include <sigc++/sigc++.h>

#include "app/docview/resultchoice.h"
#include "app/shell/formview.h"

class QuaskoNode;
class QuaskoSectorTreeCtrl;
class wxChoice;
class wxCommandEvent;
class wxMouseEvent;
class wxTreeEvent;

class QuaskoSelectSubstanceAndSourceView : public QuaskoFormView
{
public:
  static constexpr int kGroupComboId = 1006;
  static constexpr int kSubstanceComboId = 1007;
  static constexpr int kTreeId = 1008;

  using SelectionSignal = sigc::signal<void, QuaskoSubstanceGroup*, QuaskoSubstance*, QuaskoNode*>;

  QuaskoSelectSubstanceAndSourceView(wxWindow* parent, const TulmorCreateContext& context,
                                     const wxSize& size = wxDefaultSize);

  // Fills the groups, selects the remembered group and substance entry
  // (when still in range) and the tree; sends nothing.
  void OnInitialUpdate() override;

  SelectionSignal& SelectionChanged() { return m_SelectionChanged; }
  SelectionSignal& ChoiceDropped() { return m_ChoiceDropped; }
  SelectionSignal& ChoiceRepeated() { return m_ChoiceRepeated; }

  const QuaskoResultChoice& GetChoice() const { return m_Choice; }
  wxChoice* GetGroupCombo() const { return m_Groups; }
  wxChoice* GetSubstanceCombo() const { return m_Substances; }
  QuaskoSectorTreeCtrl* GetTree() const { return m_Tree; }

private:
  void FillGroupCombo();
  void FillSubstanceCombo();
  void OnGroupChanged(wxCommandEvent& event);
  void OnSubstanceChanged(wxCommandEvent& event);
  void OnTreeSelChanged(wxTreeEvent& event);
  void OnTreeClicked(wxMouseEvent& event);
  // The project's substances or tree changed.
  void OnSubstanceListChanged();
  void OnTreeChanged(QuaskoNode* node);
  void DropVanished();

  wxChoice* m_Groups = nullptr;
  wxChoice* m_Substances = nullptr;
  QuaskoSectorTreeCtrl* m_Tree = nullptr;
  QuaskoResultChoice m_Choice;
  SelectionSignal m_SelectionChanged;
  SelectionSignal m_ChoiceDropped;
  SelectionSignal m_ChoiceRepeated;
};
