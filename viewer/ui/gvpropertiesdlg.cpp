/*
 * Shows a layer object's properties in a grid and writes edits back to them. DoModal builds a
 * window over the dialog object, whose rows are filled from its properties; when a cell edit ends,
 * the row's name finds the property again and the new text is applied to it. The window only
 * refers to the dialog object, which must outlive it.
 */
#include "viewer/ui/gvpropertiesdlg.h"

#include <wx/grid.h>
#include <wx/sizer.h>

#include "platform/messageservice.h"

namespace
{
// Every layer asks this library for its property dialog while it is loaded.
struct Installer
{
  Installer()
  {
    GvPropertiesDlgBase::SetFactory([] { return std::make_unique<GvPropertiesDlg>(); });
  }
  // The factory is code of this library and is withdrawn before that code goes.
  ~Installer() { GvPropertiesDlgBase::SetFactory(nullptr); }
} kInstaller;
} // namespace

int GvPropertiesDlg::DoModal()
{
  GvPropertiesDlgWindow window(nullptr, *this);
  // Any end other than OK, such as closing the window, counts as cancel.
  return window.ShowModal() == wxID_OK ? ArdentaLib::IDOK : ArdentaLib::IDCANCEL;
}

GvPropertiesDlgWindow::GvPropertiesDlgWindow(wxWindow* parent, GvPropertiesDlgBase& dialog)
    : wxDialog(parent, wxID_ANY, "Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Dialog(dialog)
{
  m_Grid = new wxGrid(this, kGridId, wxDefaultPosition, wxSize(320, 240), wxBORDER_SUNKEN | wxWANTS_CHARS);
  m_Grid->CreateGrid(0, 2);
  m_Grid->HideRowLabels();
  m_Grid->SetColLabelValue(0, "Property");
  m_Grid->SetColLabelValue(1, "Value");
  m_Grid->EnableEditing(true);
  m_Grid->DisableDragRowSize();
  for (const auto& [name, value] : m_Dialog.properties)
    AddRow(name, value);
  m_Grid->Bind(wxEVT_GRID_CELL_CHANGED, &GvPropertiesDlgWindow::OnCellChanged, this);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_Grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  // The two columns share the grid's width.
  const int width = m_Grid->GetClientSize().x;
  m_Grid->SetColSize(0, width / 2);
  // The second column takes the odd pixel: a width of 301 gives 150 and 151.
  m_Grid->SetColSize(1, width - width / 2);
}

void GvPropertiesDlgWindow::AddRow(const std::string& name, const GvAttributeValue& value)
{
  // The row count before appending is the new row's index: with 3 rows present, the new one is row
  // 3.
  const int row = m_Grid->GetNumberRows();
  m_Grid->AppendRows(1);
  m_Grid->SetCellValue(row, 0, wxString::FromUTF8(name));
  // The name is the key by which OnEndLabelEdit finds the property, so it is read-only even in an
  // editable dialog.
  m_Grid->SetReadOnly(row, 0);
  m_Grid->SetCellBackgroundColour(row, 0, m_Grid->GetLabelBackgroundColour());
  m_Grid->SetCellValue(row, 1, wxString::FromUTF8(AttributeValueToText(value)));
  if (!m_Dialog.editable)
    m_Grid->SetReadOnly(row, 1);
}

void GvPropertiesDlgWindow::OnEndLabelEdit(int row)
{
  const std::string name = m_Grid->GetCellValue(row, 0).utf8_string();
  const std::string text = m_Grid->GetCellValue(row, 1).utf8_string();
  const auto found = m_Dialog.properties.find(name);
  // A name that is not among the properties is passed over, and nothing is added.
  if (found != m_Dialog.properties.end())
    ApplyPropertyText(found->second, text);
}

void GvPropertiesDlgWindow::OnCellChanged(wxGridEvent& event)
{
  // The toolkit sends this event after the cell has taken its new text, so reading the grid gives
  // the edited value.
  OnEndLabelEdit(event.GetRow());
  event.Skip();
}
