/*
 * Builds a form of labelled input fields from a table of rows and keeps it in step with the
 * project document. The constructor makes one field per row and binds its events. Typing only
 * marks a field as typed; leaving it, picking a file or CommitEdits then sends the text through
 * Apply to the document, which takes or refuses it. The fields are shown and enabled in
 * OnInitialUpdate, so a newly constructed form is still blank. The document is looked up anew on
 * each use, and the two concrete forms differ in their row tables and one extra button.
 */
#include "app/shell/modelinputviews.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/dialoglayout.h"
#include "app/shell/gridbutton.h"
#include "app/ui/editbrowsectrl.h"
#include "framework/base/resourcetext.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

namespace
{
constexpr int kGap = 5;
constexpr int kBorder = 10;
// A minimum for path fields only; number fields get their width from the growable middle column.
constexpr int kFieldWidth = 320;
} // namespace

// ---- the forms' common part ----------------------------------------------------------------

QuaskoModelInputView::QuaskoModelInputView(wxWindow* parent, const TulmorCreateContext& context,
                                           const std::vector<QuaskoInputRow>& rows)
    : QuaskoFormView(parent, context)
{
  m_Column = new wxBoxSizer(wxVERTICAL);
  m_Fields.reserve(rows.size());
  unsigned section = ~0u;
  wxWindow* box = this;
  wxFlexGridSizer* grid = nullptr;
  for (const QuaskoInputRow& row : rows)
  {
    // Only neighbouring rows are compared, so a section's rows must be adjacent in the table:
    // sections 7, 7, 8, 7 would give three frames, two with the same heading.
    if (!grid || row.section != section)
    {
      // Rows of a section stand together under its heading.
      section = row.section;
      grid = new wxFlexGridSizer(3, kGap, kGap);
      grid->AddGrowableCol(1);
      // Section 0 means no heading: the grid goes straight into the column, and its controls are
      // children of the form instead of a static box.
      if (section)
      {
        auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, ResourceText(section));
        box = frame->GetStaticBox();
        frame->Add(grid, 0, wxEXPAND | wxALL, kGap);
        m_Column->Add(frame, 0, wxEXPAND | wxBOTTOM, kGap);
      }
      else
      {
        box = this;
        m_Column->Add(grid, 0, wxEXPAND | wxBOTTOM, kGap);
      }
    }
    // The handlers capture this index, not a reference, because field is a local that is copied
    // into m_Fields at the end of the pass.
    const std::size_t index = m_Fields.size();
    Field field;
    // Only the address is kept, so the row table must outlive the view.
    field.row = &row;
    wxTextCtrl* edit = nullptr;
    wxWindow* control = nullptr;
    if (row.number)
    {
      field.edit = new wxTextCtrl(box, row.control);
      edit = field.edit;
      control = edit;
    }
    else
    {
      field.path = new QuaskoEditBrowseCtrl(box, row.control);
      field.path->EnableFileBrowseButton(std::string(), LoadResourceString(row.filter));
      field.path->SetMinSize(wxSize(kFieldWidth, -1));
      edit = field.path->GetEdit();
      control = field.path;
      // Bound after the field's own handler, so called in its place: a
      // picked file is applied at once.
      field.path->GetBrowseButton()->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
        if (index >= m_Fields.size())
          return;
        m_Fields[index].path->Browse();
        // The flag is set by the text handler below, so a Browse that changes no text applies
        // nothing.
        if (m_Fields[index].typed)
          Apply(m_Fields[index]);
      });
    }
    edit->Bind(wxEVT_TEXT, [this, index](wxCommandEvent& event) {
      event.Skip();
      // The bound also covers text events that arrive before the field is stored, or after the
      // destructor has emptied the vector.
      if (index < m_Fields.size())
        m_Fields[index].typed = true;
    });
    edit->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& event) {
      // The text control needs the focus event for its own handling, so it is passed on.
      event.Skip();
      if (index < m_Fields.size() && m_Fields[index].typed)
        Apply(m_Fields[index]);
    });
    grid->Add(new wxStaticText(box, wxID_ANY, ResourceText(row.label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    if (row.gridButton)
    {
      if (row.integerGrid)
        field.button = new QuaskoGridButton<int>(box, row.gridButton);
      else
        field.button = new QuaskoGridButton<float>(box, row.gridButton);
      field.button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
        if (index < m_Fields.size())
          OnGridButton(m_Fields[index]);
      });
      grid->Add(field.button, 0, wxALIGN_CENTER_VERTICAL);
    }
    else
    {
      // Fills the third cell; without it the next row's label would slide into the button column.
      grid->AddSpacer(0);
    }
    m_Fields.push_back(field);
  }
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_Column, 0, wxEXPAND | wxALL, kBorder);
  SetFormSizer(layout);
}

QuaskoModelInputView::~QuaskoModelInputView()
{
  // The fields go while the form can still answer their last focus events,
  // which apply nothing more.
  m_Fields.clear();
  // Left to the base class destructor, the children would go after m_Fields itself, and a late
  // focus event would read a destroyed vector.
  DestroyChildren();
}

QuaskoDoc* QuaskoModelInputView::GetWaterModel() const
{
  // Null when there is no project or it is of another document type; callers have to check.
  return dynamic_cast<QuaskoDoc*>(GetProject());
}

void QuaskoModelInputView::OnInitialUpdate()
{
  QuaskoDoc* document = GetWaterModel();
  for (Field& field : m_Fields)
  {
    ShowInput(field);
    const bool editable = document && IsInputEditable(*document, *field.row);
    if (field.path)
      field.path->Enable(editable);
    else
      field.edit->Enable(editable);
    EnableGridButton(field);
  }
}

// Catches the field that still has the focus, whose text no focus event has applied yet.
void QuaskoModelInputView::CommitEdits()
{
  for (Field& field : m_Fields)
    if (field.typed)
      Apply(field);
}

void QuaskoModelInputView::Apply(Field& field)
{
  // Cleared before applying, so a focus change during the call cannot apply the same text twice. A
  // refused text is not offered again until it is edited.
  field.typed = false;
  QuaskoDoc* document = GetWaterModel();
  if (!document)
    return;
  wxTextCtrl* edit = field.path ? field.path->GetEdit() : field.edit;
  // A refused text stays in the field for the user to mend.
  if (ApplyInputText(*document, *field.row, edit->GetValue().utf8_string()) != QuaskoInputApplied::Refused)
    ShowInput(field);
  // A rebuild may have replaced the grid of this or another row's input.
  for (Field& each : m_Fields)
    EnableGridButton(each);
}

// ChangeValue sends no text event, unlike SetValue, so showing a value does not mark the field as
// typed. Without a document the field is emptied.
void QuaskoModelInputView::ShowInput(Field& field)
{
  QuaskoDoc* document = GetWaterModel();
  const wxString text = document ? wxString::FromUTF8(InputFieldText(*document, *field.row)) : wxString();
  (field.path ? field.path->GetEdit() : field.edit)->ChangeValue(text);
}

void QuaskoModelInputView::EnableGridButton(Field& field)
{
  if (!field.button)
    return;
  QuaskoDoc* document = GetWaterModel();
  field.button->Enable(document && HasInputGrid(*document, *field.row));
}

void QuaskoModelInputView::OnGridButton(Field& field)
{
  QuaskoDoc* document = GetWaterModel();
  if (!document || !field.button)
    return;
  const std::string name = LoadResourceString(field.row->mapName);
  // The cast recovers the value type the constructor chose from the row's integerGrid. The grid is
  // fetched on every click, so one replaced by a rebuild is picked up.
  if (auto* integer = dynamic_cast<QuaskoGridButton<int>*>(field.button))
  {
    integer->SetMapName(name);
    integer->SetGrid(IntInputGrid(*document, *field.row));
  }
  else if (auto* fraction = dynamic_cast<QuaskoGridButton<float>*>(field.button))
  {
    fraction->SetMapName(name);
    fraction->SetGrid(FloatInputGrid(*document, *field.row));
  }
  field.button->OpenMapWindow();
}

wxTextCtrl* QuaskoModelInputView::GetEdit(int control) const
{
  for (const Field& field : m_Fields)
    if (field.row->control == control)
      return field.path ? field.path->GetEdit() : field.edit;
  return nullptr;
}

// Null for a number row too, as it has no path field.
QuaskoEditBrowseCtrl* QuaskoModelInputView::GetPathField(int control) const
{
  for (const Field& field : m_Fields)
    if (field.row->control == control)
      return field.path;
  return nullptr;
}

// Rows without a grid button carry id 0, so asking for 0 gives null.
QuaskoGridButtonBase* QuaskoModelInputView::GetGridButton(int button) const
{
  for (const Field& field : m_Fields)
    if (field.row->gridButton == button)
      return field.button;
  return nullptr;
}

// ---- the two forms ---------------------------------------------------------------------------

QuaskoSewageSystemView::QuaskoSewageSystemView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoModelInputView(parent, context, SewageSystemInputRows())
{
  auto* sewerData = new wxButton(this, kSewerDataId, ResourceText(IDS_SEWAGE_FROM_SEWER_DATA));
  sewerData->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    QuaskoSewageFromNusk dialog(wxGetTopLevelParent(this));
    dialog.ShowModal();
  });
  // What the dialog would take from sewer data into the project could not
  // be kept in a project opened read-only.
  if (QuaskoBaseDoc* project = GetProject(); project && project->IsReadOnly())
    DisableForReadOnlyProject(sewerData);
  GetColumn()->Add(sewerData, 0, wxALIGN_LEFT);
  // The button joins the column after the base constructor has laid out the form, so the
  // scrollable area is measured again to include it.
  FitInside();
}

QuaskoRunoffView::QuaskoRunoffView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoModelInputView(parent, context, RunoffInputRows())
{
}

QuaskoSewageFromNusk::QuaskoSewageFromNusk(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_SEWER_DATA_TITLE))
{
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(new wxStaticText(this, wxID_ANY, ResourceText(IDS_SEWER_DATA_TEXT)), 0, wxALL, kBorder);
  layout->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  // Fitted first, so that centring works with the final size.
  SetSizerAndFit(layout);
  CentreOnParent();
}
