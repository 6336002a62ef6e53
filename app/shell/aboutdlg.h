#pragma once
// The about box: the program's text (language text 20606) and version on a
// white band, and an OK button.

#include <wx/dialog.h>

class CAboutDlg : public wxDialog
{
public:
  // The controls' numbers: the text, the version, and the white band's two
  // static fields.
  static constexpr int kTextId = 1098;
  static constexpr int kVersionId = 1099;

  CAboutDlg(wxWindow* parent, const std::string& versionText);
};
