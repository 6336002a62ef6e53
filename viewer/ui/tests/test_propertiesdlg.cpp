// The property dialog under a virtual display: its rows in name order, the
// edits applied as each ends, and a dialog that is not editable.

#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"
#include "viewer/ui/gvpropertiesdlg.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

using TulmorTesting::EndNextModal;

namespace
{
// The rows of the property window as the user sees them.
std::vector<std::pair<std::string, std::string>> Rows(wxGrid& grid)
{
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 0; row < grid.GetNumberRows(); ++row)
    rows.emplace_back(grid.GetCellValue(row, 0).utf8_string(), grid.GetCellValue(row, 1).utf8_string());
  return rows;
}

// Types into the value cell of a row and leaves it, as the user does; false
// when the cell cannot be edited.
bool TypeValue(wxGrid& grid, int row, const std::string& text)
{
  if (grid.IsReadOnly(row, 1))
    return false;
  grid.SetGridCursor(row, 1);
  grid.EnableCellEditControl();
  const wxGridCellEditorPtr editor(grid.GetCellEditor(row, 1));
  dynamic_cast<wxTextCtrl*>(editor->GetControl())->SetValue(wxString::FromUTF8(text));
  grid.DisableCellEditControl();
  return true;
}

// Runs the dialog, hands its window to act and ends it with the code.
int RunDialog(GvPropertiesDlgBase& dialog, int endCode, std::function<void(GvPropertiesDlgWindow&)> act)
{
  EndNextModal(endCode, [&act](wxDialog& shown) {
    auto* window = dynamic_cast<GvPropertiesDlgWindow*>(&shown);
    ASSERT_NE(window, nullptr);
    act(*window);
  });
  return dialog.DoModal();
}

} // namespace

TEST(GvPropertiesDlg, ListsTheAttributesByNameAndEditsValuesAsEachEditEnds)
{
  std::unique_ptr<GvPropertiesDlgBase> dialog = GvPropertiesDlgBase::Create();
  ASSERT_NE(dynamic_cast<GvPropertiesDlg*>(dialog.get()), nullptr) << "this library installs the factory";

  // No attributes: the headings only.
  RunDialog(*dialog, wxID_CANCEL, [](GvPropertiesDlgWindow& window) {
    wxGrid& grid = *window.GetGrid();
    EXPECT_EQ(grid.GetId(), GvPropertiesDlgWindow::kGridId);
    EXPECT_EQ(grid.GetNumberRows(), 0);
    EXPECT_EQ(grid.GetColLabelValue(0), "Property");
    EXPECT_EQ(grid.GetColLabelValue(1), "Value");
  });

  dialog->properties["WIDTH"] = GvAttributeValue::Number(2);
  dialog->properties["AREA"] = GvAttributeValue::Number(3.5);
  dialog->properties["NAME"] = GvAttributeValue::Text("Clervaux");
  dialog->properties["Code"] = GvAttributeValue::Number(7);
  const int result = RunDialog(*dialog, wxID_OK, [](GvPropertiesDlgWindow& window) {
    wxGrid& grid = *window.GetGrid();
    using Rows_ = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Rows(grid), (Rows_{{"AREA", "3.5"}, {"Code", "7"}, {"NAME", "Clervaux"}, {"WIDTH", "2"}}))
      << "capitals before small letters";
    EXPECT_TRUE(grid.IsReadOnly(0, 0)) << "names are never edited";
    EXPECT_TRUE(TypeValue(grid, 0, "12.5"));
    EXPECT_TRUE(TypeValue(grid, 1, "12 kg"));
    EXPECT_TRUE(TypeValue(grid, 2, "Wiltz"));
  });
  EXPECT_EQ(result, ArdentaLib::IDOK);
  const auto& values = dialog->properties;
  EXPECT_TRUE(values.at("AREA").isNumber);
  EXPECT_EQ(values.at("AREA").number, 12.5);
  EXPECT_FALSE(values.at("Code").isNumber) << "a number with a unit becomes a text";
  EXPECT_EQ(values.at("Code").text, "12 kg");
  EXPECT_EQ(values.at("NAME").text, "Wiltz");

  // Cancel: the edits made stay in the properties; a later run shows them.
  dialog->SetEditable(false);
  EXPECT_EQ(RunDialog(*dialog, wxID_CANCEL,
                      [](GvPropertiesDlgWindow& window) {
                        wxGrid& grid = *window.GetGrid();
                        EXPECT_EQ(grid.GetCellValue(0, 1), "12.5");
                        for (int row = 0; row < grid.GetNumberRows(); ++row)
                          EXPECT_FALSE(TypeValue(grid, row, "1")) << "not editable: row " << row;
                      }),
            ArdentaLib::IDCANCEL);
  EXPECT_EQ(values.at("WIDTH").number, 2);
}
