#pragma once
// The property dialog of the layers (GvPropertiesDlgBase): the attributes of
// one polygon, node or link in a two-column grid, "Property" and "Value",
// one row a name in name order. Value cells may be edited unless the dialog
// is not editable; each edit is applied to the properties as it ends.
//
// A layer keeps its property dialog for many runs; each run builds its
// window (GvPropertiesDlgWindow) anew from the current properties, so no
// window stays open between runs. This library installs the factory that
// makes it.

#include <wx/dialog.h>

#include "viewer/gvpropertiesdlgbase.h"

class wxGrid;
class wxGridEvent;

class GvPropertiesDlg : public GvPropertiesDlgBase
{
public:
  // Runs the window modally without a parent; IDOK (1) for OK, IDCANCEL (2)
  // otherwise.
  int DoModal() override;
  void SetEditable(bool value) override { editable = value; }
};

// The window of one run.
class GvPropertiesDlgWindow : public wxDialog
{
public:
  static constexpr int kGridId = 1045;

  GvPropertiesDlgWindow(wxWindow* parent, GvPropertiesDlgBase& dialog);

  wxGrid* GetGrid() const { return m_Grid; }

  // The edit of the value in that grid row has ended.
  void OnEndLabelEdit(int row);

private:
  void AddRow(const std::string& name, const GvAttributeValue& value);
  void OnCellChanged(wxGridEvent& event);

  GvPropertiesDlgBase& m_Dialog;
  wxGrid* m_Grid = nullptr;
};
