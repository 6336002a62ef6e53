#pragma once
// The "Edit point" dialog: the x and y of one point of a table function,
// with x kept between two limits. Equal limits fix the x (its field is read
// only and the note under the fields is empty); otherwise the note names
// the limits, and OK with an x more than a millionth outside them shows a
// message and keeps the dialog open. The spline graph control and the
// spline editor open it for a point; host programs call EditSplinePoint.

#include <wx/dialog.h>

class WXDLLIMPEXP_FWD_CORE wxStaticText;
class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

class CEditPointDlg : public wxDialog
{
public:
  // The library's number of this dialog and its controls.
  static constexpr unsigned IDD = 5002;
  static constexpr int IDC_X = 5016;
  static constexpr int IDC_Y = 5017;
  static constexpr int IDC_NOTE = 5018;

  CEditPointDlg(wxWindow* parent, float x, float y, float lower, float upper);

  // The values after OK.
  float GetX() const { return m_X; }
  float GetY() const { return m_Y; }

private:
  void OnOK(wxCommandEvent& event);

  float m_X;
  float m_Y;
  float m_Lower;
  float m_Upper;
  wxTextCtrl* m_XField = nullptr;
  wxTextCtrl* m_YField = nullptr;
  wxStaticText* m_Note = nullptr;
};

// Shows the dialog for a point; true and the new x and y after OK, false
// with both unchanged otherwise.
bool EditSplinePoint(float& x, float& y, float lower, float upper);
