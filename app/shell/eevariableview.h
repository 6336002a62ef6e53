#pragma once
// The right pane of the explanatory-variable window: the name, unit,
// dimension and algorithm of the variable selected in the list, and in the
// page of a tab the form view of its algorithm (the empty form while it has
// none).
//
// Name and unit are stored when their field loses the focus, and before the
// project is saved; a dimension or algorithm when it is chosen. Every edit
// marks the variable and the document (app/docview/eevariableediting.h).

#include <string>

#include "app/shell/algorithmviews.h"
#include "app/shell/formview.h"

class QuaskoEEVariable;
class wxChoice;
class wxFocusEvent;
class wxNotebook;
class wxRadioButton;
class wxTextCtrl;

class QuaskoEEVariableView : public QuaskoFormView
{
public:
  static constexpr int kTabId = 1010;
  static constexpr int kAlgorithmId = 1011;
  static constexpr int kNameId = 1016;
  // The dimension radios: 1017 + dimension.
  static constexpr int kPointsId = 1017;
  static constexpr int kLinesId = 1018;
  static constexpr int kAreasId = 1019;
  static constexpr int kUnitId = 1020;

  QuaskoEEVariableView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size = wxDefaultSize);
  ~QuaskoEEVariableView() override;

  // Shows the variable (null: none): the slot of the list's selection.
  void SetEEVariable(QuaskoEEVariable* variable);
  QuaskoEEVariable* GetShownVariable() const { return m_Shown; }

  // The tab with the empty page, the view enabled when the project may be
  // edited.
  void OnInitialUpdate() override;
  // A name or unit still being typed is stored.
  void CommitEdits() override;

  // The form in the tab's page.
  QuaskoFormView* GetPage() const { return m_Page; }
  wxTextCtrl* GetNameEdit() const { return m_Name; }
  wxTextCtrl* GetUnitEdit() const { return m_Unit; }
  wxChoice* GetAlgorithmChoice() const { return m_Algorithm; }
  wxRadioButton* GetDimensionButton(int dimension) const;
  wxNotebook* GetTab() const { return m_Tab; }

protected:
  void StretchControls() override;

private:
  // Puts a new form of that class into the tab's page in place of the
  // current one (which goes), hands it the shown variable's algorithm and
  // enables it when the project may be edited. False, keeping the current
  // page, when the form could not be made.
  bool ShowAlgorithmView(QuaskoFormViewClass viewClass);
  void FillAlgorithmChoice(int dimension);
  void EnableControls(bool enable);
  void CheckDimensionButton(int dimension);
  // The current page no longer touches its algorithm (it is about to be
  // deleted or replaced).
  void ReleasePage();

  void OnNameKillFocus(wxFocusEvent& event);
  void OnUnitKillFocus(wxFocusEvent& event);
  void OnDimensionChange(wxCommandEvent& event);
  void OnAlgorithmChange(wxCommandEvent& event);
  void StoreName();
  void StoreUnit();
  // The container's signals: a removed variable is shown no more; after a
  // whole new list (an import may have replaced algorithms) the shown
  // variable is shown afresh.
  void OnVariableRemoved(QuaskoEEVariable* variable);
  void OnVariablesChanged(QuaskoEEVariable* variable);
  bool IsEditable() const;

  wxTextCtrl* m_Name = nullptr;
  wxTextCtrl* m_Unit = nullptr;
  // The dimensions' radios, and a hidden one that is checked for none.
  wxRadioButton* m_Dimensions[3] = {};
  wxRadioButton* m_NoDimension = nullptr;
  wxChoice* m_Algorithm = nullptr;
  wxNotebook* m_Tab = nullptr;
  QuaskoFormView* m_Page = nullptr;
  QuaskoEEVariable* m_Shown = nullptr;
};
