#pragma once
// The dialog that chooses the colour gradient from which the legend editor
// colours its classes: one of the eight predefined gradients, or one the
// user draws in the gradient editor (its ticks mark the classes). The
// editor reads GetResultGradient after wxID_OK.

#include "viewer/colorgradient.h"

#include <wx/dialog.h>

class GvGradientEditorCtrl;
class GvGradientListBox;
class wxRadioButton;

class GvGenerateColorsDlg : public wxDialog
{
public:
  enum ControlId
  {
    ID_PREDEFINED = 1141,
    ID_OWN = 1142,
    ID_LIST = 1143,
    ID_EDITOR = 1144,
    ID_LIST_TEXT = 1147,
    ID_EDITOR_TEXT = 1149,
  };

  GvGenerateColorsDlg(int classCount, wxWindow* parent);

  // 0 a predefined gradient, 1 the own one.
  int GetChoice() const { return m_Choice; }
  // The chosen gradient; black to white until OK.
  const GvColorGradient& GetResultGradient() const { return m_Result; }
  const GvColorGradient& GetOwnGradient() const { return m_Own; }
  GvGradientListBox* GetList() const { return m_List; }
  GvGradientEditorCtrl* GetEditor() const { return m_Editor; }

  // The user turned to the list (0) or to the editor (1).
  void Choose(int choice);
  // The OK button.
  void Accept();

private:
  void Initialise();

  GvGradientListBox* m_List = nullptr;
  GvGradientEditorCtrl* m_Editor = nullptr;
  wxRadioButton* m_Predefined = nullptr;
  wxRadioButton* m_OwnRadio = nullptr;
  int m_Choice = 0;
  int m_ListIndex = 0;
  GvColorGradient m_Result{0x000000, 0xFFFFFF};
  GvColorGradient m_Own{0x000000, 0xFFFFFF};
};
