/*
 * Builds the whole about box in its constructor: two texts on a white panel that takes the spare
 * height, above the OK button.
 */
#include "app/shell/aboutdlg.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/dialoglayout.h"
#include "resources/tulmorresource.h"

CAboutDlg::CAboutDlg(wxWindow* parent, const std::string& versionText)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_ABOUT_TITLE))
{
  auto* band = new wxPanel(this);
  band->SetBackgroundColour(*wxWHITE);
  auto* text = new wxStaticText(band, kTextId, ResourceText(IDS_ABOUT_TEXT));
  auto* version = new wxStaticText(band, kVersionId, wxString::FromUTF8(versionText));
  auto* bandSizer = new wxBoxSizer(wxVERTICAL);
  bandSizer->Add(text, 0, wxALL, 12);
  // No top border, as the first text's 12 pixels below it already part the two.
  bandSizer->Add(version, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  band->SetSizer(bandSizer);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(band, 1, wxEXPAND);
  sizer->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
  // The dialog gets its final size before it is centred, since centring depends on that size.
  SetSizerAndFit(sizer);
  CentreOnParent();
}
