#pragma once
// The left pane of the explanatory-variable window: the project's variables
// sorted by name, each entry carrying its variable, with the window's
// commands new, delete, compute, show map and save grid. The selected entry
// is the current variable, which the selection signal announces to the
// variable view on the right.

#include <sigc++/sigc++.h>

#include "app/core/commandids.h"
#include "app/shell/formview.h"

class QuaskoEEVariable;
class wxListBox;

class QuaskoEEVariableListView : public QuaskoFormView
{
public:
  static constexpr int kListId = 1011;
  // The window's commands; the frame hands them to this view first.
  static constexpr int kCommandNew = 32774;
  static constexpr int kCommandDelete = 32775;
  static constexpr int kCommandCompute = 32776;
  static constexpr int kCommandShowMap = 32777;
  // The shell's save-grid command.
  static constexpr int kCommandSaveGrid = kCommandSaveGridLayer;

  using SelectionSignalType = sigc::signal<void, QuaskoEEVariable*>;

  QuaskoEEVariableListView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size = wxDefaultSize);

  // The selected variable, or null when none.
  SelectionSignalType& SelectionSignal() { return m_SelectionSignal; }
  QuaskoEEVariable* GetCurrentVariable() const { return m_Current; }
  int GetCurrentIndex() const { return m_CurrentIndex; }
  wxListBox* GetList() const { return m_List; }

  // Fills the list and follows the variable container.
  void OnInitialUpdate() override;
  void OnUpdate(TulmorView* sender, TulmorUpdate what) override;

  // One entry per variable, in the container's order (the list sorts them
  // by name); the current variable is selected again when it is still
  // there.
  void FillList();

  // The container's signals: the current variable's entry follows its new
  // name; a whole new list (null) fills the list again.
  void OnEEVariableChanged(QuaskoEEVariable* variable);
  void OnEEVariablesChanged(QuaskoEEVariable* variable);

  // The commands.
  void OnNewEEVariable();
  void OnDeleteEEVariable();
  void OnComputeEEVariable();
  void OnShowEEVariableMap();
  void OnSaveEEVariableGrid();

protected:
  void StretchControls() override;

private:
  void OnSelectionChange(wxCommandEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  // Adds the variable's entry and selects it as the current variable.
  void AddAndSelect(QuaskoEEVariable* variable);

  wxListBox* m_List = nullptr;
  SelectionSignalType m_SelectionSignal;
  QuaskoEEVariable* m_Current = nullptr;
  int m_CurrentIndex = -1;
};
