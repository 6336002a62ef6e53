#pragma once
// The go-to dialog of the map windows: a point (X, Y) of whole numbers
// inside bounds that the caller sets, both ends included. It starts at the
// point last accepted in it (kept for the whole run); OK refuses a text that
// is not a whole number or lies outside the bounds with the standard message,
// keeps the dialog open and puts the focus on the field.

#include <wx/dialog.h>

#include "app/core/dialogrules.h"

class wxTextCtrl;

class GotoDialog : public wxDialog
{
public:
  static constexpr int kXEditId = 1029;
  static constexpr int kYEditId = 1030;

  explicit GotoDialog(wxWindow* parent);

  // Set before ShowModal.
  GotoBounds bounds;
  // The point shown; after OK the one entered.
  int x = 0;
  int y = 0;

  bool TransferDataToWindow() override;
  // Checks both fields (X first); false after the message.
  bool TransferDataFromWindow() override;

private:
  void OnOK(wxCommandEvent& event);

  wxTextCtrl* m_X = nullptr;
  wxTextCtrl* m_Y = nullptr;
};
