/*
 * Lays out a dialog's form in a two-column grid and turns language texts into window text. Add and
 * AddWide each put exactly two items per row into the grid, and Finish relies on that to tell
 * fields from labels, so it comes after them.
 */
#include "app/shell/dialoglayout.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "framework/base/resourcetext.h"
#include "resources/tulmorresource.h"

wxString ResourceText(unsigned id)
{
  return wxString::FromUTF8(LoadResourceString(id));
}

void DisableForReadOnlyProject(wxWindow* control)
{
  control->Disable();
  control->SetToolTip(ResourceText(IDS_READ_ONLY_NOT_WRITTEN));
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
  // The empty spacer fills the label's cell, so the field lands in the growable second column.
  m_Rows->AddSpacer(0);
  m_Rows->Add(field, 1, wxEXPAND);
}

void DialogFields::Finish(long buttonFlags, int minimumWidth)
{
  // The fields, not the rows, are at least that wide: a long label would
  // otherwise take the width from its field.
  int index = 0;
  for (wxSizerItem* item : m_Rows->GetChildren())
    if (index++ % 2 == 1 && item->IsWindow())
    {
      wxWindow* field = item->GetWindow();
      const wxSize least = field->GetMinSize();
      // An unset minimum is -1, so asking for 200 gives 200, while a field that already needs 300
      // keeps 300.
      field->SetMinSize(wxSize(std::max(least.x, minimumWidth), least.y));
    }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_Rows, 1, wxEXPAND | wxALL, 12);
  sizer->Add(m_Dialog->CreateSeparatedButtonSizer(buttonFlags), 0, wxEXPAND | wxALL, 8);
  m_Dialog->SetSizerAndFit(sizer);
  m_Dialog->CentreOnParent();
}
