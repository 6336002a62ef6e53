#pragma once
// What the shell's dialogs share in laying themselves out: texts by number,
// controls off in a read-only project, and a form of labelled fields above a
// row of buttons.

#include <wx/dialog.h>
#include <wx/string.h>

class wxFlexGridSizer;
class wxWindow;

// The language text with that number, for a window.
wxString ResourceText(unsigned id);

// Disables a control whose action would change a project opened read-only,
// with the reason as its tip.
void DisableForReadOnlyProject(wxWindow* control);

// Labelled fields, one a row, label left and field right; the fields widen
// with the dialog.
class DialogFields
{
public:
  explicit DialogFields(wxDialog* dialog);

  // A row: the label of that text number and the field.
  void Add(unsigned labelId, wxWindow* field);
  // A row of a field without label, across both columns' width.
  void AddWide(wxWindow* field);
  // Puts the rows above the standard buttons of flags (wxOK | wxCANCEL),
  // fields at least minimumWidth pixels wide, and fits and centres the
  // dialog.
  void Finish(long buttonFlags, int minimumWidth);

private:
  wxDialog* m_Dialog;
  wxFlexGridSizer* m_Rows;
};
