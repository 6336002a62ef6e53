#include "app/shell/dialoglayout.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "framework/base/resourcetext.h"

wxString ResourceText(unsigned id)
{
  return wxString::FromUTF8(LoadResourceString(id));
}

DialogFields::DialogFields(wxDialog* dialog) : m_Dialog(dialog), m_Rows(new wxFlexGridSizer(2, 6, 8))
{
  m_Rows->AddGrowableCol(1);
}

void DialogFields::Add(unsigned labelId, wxWindow* field)
{
  m_Rows->Add(new wxStaticText(m_Dialog, wxID_ANY, ResourceText(labelId)), 0, wxALIGN_CENTER_VERTICAL);
  m_Rows->Add(field, 1, wxEXPAND);
}

void DialogFields::AddWide(wxWindow* field)
{
  m_Rows->AddSpacer(0);
  m_Rows->Add(field, 1, wxEXPAND);
}

void DialogFields::Finish(long buttonFlags, int minimumWidth)
{
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_Rows->SetMinSize(minimumWidth, -1);
  sizer->Add(m_Rows, 1, wxEXPAND | wxALL, 12);
  sizer->Add(m_Dialog->CreateSeparatedButtonSizer(buttonFlags), 0, wxEXPAND | wxALL, 8);
  m_Dialog->SetSizerAndFit(sizer);
  m_Dialog->CentreOnParent();
}
