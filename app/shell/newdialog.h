#pragma once
// The new-project dialog: a name, a folder, a description and the grid of
// the study area. No command of the program opens it (a project is never
// created empty); it is kept for completeness. OK refuses an empty name or
// folder and a zero number of rows or columns or cell size, with a message
// and the focus on the field; an empty description becomes the default one.

#include <wx/dialog.h>

#include "app/core/dialogrules.h"

class QuaskoEditBrowseCtrl;
class wxSpinCtrl;
class wxTextCtrl;

class QuaskoNewDialog : public wxDialog
{
public:
  static constexpr int kNameEditId = 1016;
  static constexpr int kFolderEditId = 1017;
  static constexpr int kDescriptionEditId = 1089;
  static constexpr int kRowsEditId = 1090;
  static constexpr int kColumnsEditId = 1091;
  static constexpr int kCellSizeEditId = 1092;
  static constexpr int kLowerLeftXEditId = 1093;
  static constexpr int kLowerLeftYEditId = 1094;
  // Messages of the refused fields and the default description.
  static constexpr unsigned kEmptyNameMessageId = 20548;
  static constexpr unsigned kZeroSizeMessageId = 20549;
  static constexpr unsigned kEmptyFolderMessageId = 20550;
  static constexpr unsigned kDefaultDescriptionId = 20551;

  explicit QuaskoNewDialog(wxWindow* parent);

  // The fields; read after OK.
  NewProjectFields fields;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

private:
  void OnOK(wxCommandEvent& event);

  wxTextCtrl* m_Name = nullptr;
  QuaskoEditBrowseCtrl* m_Folder = nullptr;
  wxTextCtrl* m_Description = nullptr;
  wxSpinCtrl* m_Rows = nullptr;
  wxSpinCtrl* m_Columns = nullptr;
  wxSpinCtrl* m_CellSize = nullptr;
  wxSpinCtrl* m_LowerLeftX = nullptr;
  wxSpinCtrl* m_LowerLeftY = nullptr;
};
