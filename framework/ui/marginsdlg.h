#pragma once
// The spline editor's "Options" dialog: the display range of the graph
// (minimum and maximum of x and y) beside the two axis labels. OK with a
// maximum that is not above its minimum names the failing axes in a message
// and keeps the dialog open.

#include <string>

#include <wx/dialog.h>

class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

class CMarginsDlg : public wxDialog
{
public:
  static constexpr unsigned IDD = 5001;
  static constexpr int IDC_MIN_X = 5005;
  static constexpr int IDC_MAX_X = 5006;
  static constexpr int IDC_MAX_Y = 5007;
  static constexpr int IDC_MIN_Y = 5008;
  static constexpr int IDC_LABEL_Y = 5043;
  static constexpr int IDC_LABEL_X = 5044;

  CMarginsDlg(wxWindow* parent, float minX, float maxX, float minY, float maxY, const std::string& labelX,
              const std::string& labelY);

  // The range after OK.
  float GetMinX() const { return m_MinX; }
  float GetMaxX() const { return m_MaxX; }
  float GetMinY() const { return m_MinY; }
  float GetMaxY() const { return m_MaxY; }

private:
  void OnOK(wxCommandEvent& event);

  float m_MinX;
  float m_MaxX;
  float m_MinY;
  float m_MaxY;
  wxTextCtrl* m_MinXField = nullptr;
  wxTextCtrl* m_MaxXField = nullptr;
  wxTextCtrl* m_MinYField = nullptr;
  wxTextCtrl* m_MaxYField = nullptr;
};
