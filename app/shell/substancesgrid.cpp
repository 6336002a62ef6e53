/*
 * Turns a substance container into grid rows and sends cell edits back to the project. Refresh
 * stores the container and lets BuildRows make m_Rows, the column attributes and the cells; from
 * then on grid row n and m_Rows[n] describe the same thing, and the handlers depend on that.
 * FillRow copies one model row into its cells, and ApplyFold joins and hides the rows of one
 * group. Clicks and finished edits look up the model with RowAt, call an editing function and then
 * run FillRow again. The project, the editable flag and the unit table have to be set before
 * Refresh, because the rows are built from them.
 */
#include "app/shell/substancesgrid.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>

#include "app/shell/dialoglayout.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"

namespace
{
using Grid = QuaskoSubstancesGrid;

// The headings of columns 1 to 10; the fold column has none.
constexpr unsigned kHeadings[Grid::kColumnCount] = {0,     20565, 20566, 20567, 20558, 20568,
                                                    20569, 20570, 20571, 20572, 20573};
constexpr int kFoldWidth = 20;

const wxString kFolded = "+";
const wxString kUnfolded = "-";

wxString FlagText(bool on)
{
  // "1" and the empty string are also the default true and false values of wxGridCellBoolEditor,
  // so the editor and CheckBoxRenderer read the same cell text.
  return on ? "1" : "";
}

bool IsFlagColumn(int column)
{
  return column == Grid::kSumColumn || column == Grid::kEprtrColumn || column == Grid::kWfdPsColumn ||
         column == Grid::kWfdPhsColumn;
}

// Meant for the three substance flags only: a column that is neither of the two tested ends as
// Eprtr, kSumColumn included. Callers therefore deal with the SUM column, which belongs to the
// group, before they come here.
QuaskoSubstanceFlag FlagOfColumn(int column)
{
  if (column == Grid::kWfdPsColumn)
    return QuaskoSubstanceFlag::WfdPriority;
  if (column == Grid::kWfdPhsColumn)
    return QuaskoSubstanceFlag::WfdPriorityHazardous;
  return QuaskoSubstanceFlag::Eprtr;
}

// A check box in the middle of the cell, ticked for a non-empty value; drawn
// disabled while the grid may not be edited.
class CheckBoxRenderer : public wxGridCellRenderer
{
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int column,
            bool isSelected) override
  {
    // The base class paints the cell's background, so it has to run before the box is drawn over
    // it.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, column, isSelected);
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(&grid);
    // Half of the spare room goes on each side: a box 13 wide in a cell 41 wide starts 14 pixels
    // from the left edge.
    const wxRect place(rect.x + (rect.width - box.x) / 2, rect.y + (rect.height - box.y) / 2, box.x, box.y);
    int flags = 0;
    if (!grid.GetCellValue(row, column).empty())
      flags |= wxCONTROL_CHECKED;
    // The cast requires that this renderer is set only on a QuaskoSubstancesGrid, as BuildRows
    // does.
    if (!static_cast<Grid&>(grid).IsGridEditable())
      flags |= wxCONTROL_DISABLED;
    wxRendererNative::Get().DrawCheckBox(&grid, dc, place, flags);
  }

  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) override
  {
    return wxRendererNative::Get().GetCheckBoxSize(&grid) + wxSize(6, 4);
  }

  wxGridCellRenderer* Clone() const override { return new CheckBoxRenderer; }
};

// The external id's editor: digits only, key by key, also the key that
// starts the edit; keys that are no characters (arrows, Return) are the
// editor's own, and a pasted text is taken only when it is digits. Its own
// editor, as the grid shares one text editor among the other text cells.
class ExternalIdEditor : public wxGridCellTextEditor
{
public:
  void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override
  {
    // The text control exists only after the base class has created it, so the two handlers can be
    // bound only afterwards.
    wxGridCellTextEditor::Create(parent, id, handler);
    Text()->Bind(wxEVT_CHAR, [](wxKeyEvent& key) {
      const int code = key.GetUnicodeKey();
      // A key event that is not skipped stops here and never reaches the control. Control codes
      // lie below the space character, so Backspace (8) and Return (13) pass, while a letter is
      // dropped.
      if (code == WXK_NONE || code < ' ' || IsExternalIdKey(code))
        key.Skip();
    });
    Text()->Bind(wxEVT_TEXT_PASTE, [](wxClipboardTextEvent& paste) {
      wxString text;
      if (wxTheClipboard->Open())
      {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
          text = data.GetText();
        wxTheClipboard->Close();
      }
      // Skipping lets the control do its normal paste. One wrong character, as in "12a", refuses
      // the whole text instead of pasting the digits alone.
      if (std::all_of(text.begin(), text.end(), [](wxUniChar c) { return IsExternalIdKey(static_cast<int>(c)); }))
        paste.Skip();
    });
  }

  bool IsAcceptedKey(wxKeyEvent& key) override
  {
    // This decides whether a key may open the editor at all; the wxEVT_CHAR handler sees only the
    // keys typed once the control is there.
    return wxGridCellTextEditor::IsAcceptedKey(key) && IsExternalIdKey(key.GetUnicodeKey());
  }

  wxGridCellEditor* Clone() const override { return new ExternalIdEditor; }
};

// The fold button at the top of the group's joined first cell: a boxed
// "+" while the group is folded, "-" while it is open.
class FoldRenderer : public wxGridCellRenderer
{
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int column,
            bool isSelected) override
  {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, column, isSelected);
    const wxString sign = grid.GetCellValue(row, column);
    // FillRow writes a sign only on a group's first row, so a cell without one keeps its plain
    // background.
    if (sign.empty())
      return;
    const int side = 9;
    const wxRect box(rect.x + (rect.width - side) / 2, rect.y + 4, side, side);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(box);
    const int middleY = box.y + side / 2;
    const int middleX = box.x + side / 2;
    // wxDC leaves out the end point of a line. With a side of 9 the stroke covers offsets 2 to 6,
    // which is symmetric about the middle at offset 4; the upright stroke of the plus follows the
    // same sum.
    dc.DrawLine(box.x + 2, middleY, box.GetRight() - 1, middleY);
    if (sign == kFolded)
      dc.DrawLine(middleX, box.y + 2, middleX, box.GetBottom() - 1);
  }

  wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return wxSize(kFoldWidth, 16); }

  wxGridCellRenderer* Clone() const override { return new FoldRenderer; }
};
} // namespace

// Creates the columns once and no rows; BuildRows later replaces the rows and leaves the columns
// in place. The headings start at column 1 because entry 0 of kHeadings is no text id.
QuaskoSubstancesGrid::QuaskoSubstancesGrid(wxWindow* parent, wxWindowID id) : wxGrid(parent, id)
{
  CreateGrid(0, kColumnCount);
  SetRowLabelSize(0);
  HideRowLabels();
  for (int column = 1; column < kColumnCount; ++column)
    SetColLabelValue(column, ResourceText(kHeadings[column]));
  // Without an explicit empty label wxGrid would show its default letter "A" over the fold column.
  SetColLabelValue(kFoldColumn, wxString());
  // The rows carry joined cells: the user neither resizes nor moves them.
  DisableDragRowSize();
  DisableDragColMove();
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, &QuaskoSubstancesGrid::OnLeftClick, this);
  Bind(wxEVT_GRID_CELL_CHANGED, &QuaskoSubstancesGrid::OnCellChanged, this);
}

// Only stores the choices. The unit editor receives them in BuildRows, so a new table shows up in
// the drop-down list after the next Refresh.
void QuaskoSubstancesGrid::SetUnitTable(const QuaskoUnitTable* units)
{
  m_UnitChoices = units ? SubstanceUnitChoices(*units) : std::vector<std::string>();
}

// Accepts any number, including the -1 that wxGrid reports when there is no current cell. Callers
// recognise the empty row by its null group.
QuaskoSubstanceRow QuaskoSubstancesGrid::RowAt(int row) const
{
  if (row < 0 || row >= static_cast<int>(m_Rows.size()))
    return {};
  return m_Rows[static_cast<std::size_t>(row)];
}

// Walks upwards to the nearest group row: in a group that starts at row 4, row 6 goes to 5 and
// then to 4. The row must lie within m_Rows, since it is used as an index unchecked.
int QuaskoSubstancesGrid::GroupStart(int row) const
{
  while (row > 0 && !m_Rows[static_cast<std::size_t>(row)].IsGroupRow())
    --row;
  return row;
}

// The cursor is read before BuildRows, which deletes the rows it stands on. With the cursor on row
// 7 and 5 rows left, it goes to row 4; a cursor of -1 becomes row 0 and column 0. The rows hold
// plain pointers into the container, so call this again whenever groups or substances are added or
// removed.
void QuaskoSubstancesGrid::Refresh(const QuaskoSubstanceContainer* substances)
{
  m_Substances = substances;
  const int row = GetGridCursorRow();
  const int column = GetGridCursorCol();
  BuildRows();
  if (GetNumberRows() > 0)
    SetGridCursor(std::clamp(row, 0, GetNumberRows() - 1), std::max(column, 0));
  ForceRefresh();
}

void QuaskoSubstancesGrid::BuildRows()
{
  // An open editor belongs to a cell that is about to be deleted, so it is closed while that cell
  // still exists.
  if (IsCellEditControlEnabled())
    DisableCellEditControl();
  // The attributes set on single cells, such as spans, renderers and read-only marks, go with
  // their rows, so the new rows start from the column attributes alone.
  if (GetNumberRows() > 0)
    DeleteRows(0, GetNumberRows());
  m_Rows = m_Substances ? BuildSubstanceRows(*m_Substances) : std::vector<QuaskoSubstanceRow>();
  // Folds of groups that are gone are forgotten.
  std::set<const QuaskoSubstanceGroup*> folded;
  // Groups are matched by address, so a fold outlasts a rebuild as long as the container keeps the
  // same group object.
  for (const QuaskoSubstanceRow& row : m_Rows)
    if (row.IsGroupRow() && m_Folded.count(row.group))
      folded.insert(row.group);
  m_Folded.swap(folded);

  wxArrayString units;
  for (const std::string& unit : m_UnitChoices)
    units.Add(wxString::FromUTF8(unit));
  // The attribute takes over the editor, and SetColAttr takes over the attribute, so nothing is
  // deleted here. Setting it on every build brings in the current unit choices.
  auto* unitColumn = new wxGridCellAttr;
  unitColumn->SetEditor(new wxGridCellChoiceEditor(units));
  unitColumn->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  SetColAttr(kUnitColumn, unitColumn);
  for (int column : {kExternalIdColumn, kCasColumn})
  {
    // Each column needs an attribute of its own, because SetColAttr takes over the one reference
    // that new created.
    auto* right = new wxGridCellAttr;
    right->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    if (column == kExternalIdColumn)
      right->SetEditor(new ExternalIdEditor);
    SetColAttr(column, right);
  }
  for (int column : {kSumColumn, kEprtrColumn, kWfdPsColumn, kWfdPhsColumn})
  {
    auto* check = new wxGridCellAttr;
    check->SetRenderer(new CheckBoxRenderer);
    check->SetEditor(new wxGridCellBoolEditor);
    SetColAttr(column, check);
  }
  auto* fold = new wxGridCellAttr;
  fold->SetRenderer(new FoldRenderer);
  // FillRow sets the read-only state from kGroupColumn onwards, so the fold column has to be
  // locked here.
  fold->SetReadOnly();
  SetColAttr(kFoldColumn, fold);

  AppendRows(static_cast<int>(m_Rows.size()));
  for (int row = 0; row < GetNumberRows(); ++row)
    FillRow(row);
  // The spans and the hiding reach over several rows, so this pass starts when all rows exist. One
  // call per group row is enough, as ApplyFold covers the rest through groupRows.
  for (int row = 0; row < GetNumberRows(); ++row)
    if (m_Rows[static_cast<std::size_t>(row)].IsGroupRow())
      ApplyFold(row);
}

// Rewrites the cells from the objects, both when the rows are built and after each edit.
// SetCellValue sends no change event, so calling this from OnCellChanged does not lead back into
// it.
void QuaskoSubstancesGrid::FillRow(int row)
{
  const QuaskoSubstanceRow& model = m_Rows[static_cast<std::size_t>(row)];
  const bool group = model.IsGroupRow();
  const bool substance = model.substance != nullptr;
  // What may be edited: the group's cells on its first row, the substance's
  // cells on its row.
  for (int column = kGroupColumn; column < kColumnCount; ++column)
  {
    // Columns 1 and 2 belong to the group, 3 to 10 to the substance. On a group's second row the
    // name cell is therefore locked while the symbol can be edited, provided the grid is editable.
    const bool own = column <= kSumColumn ? group : substance;
    SetReadOnly(row, column, !m_Editable || !own);
  }
  if (group)
  {
    SetCellValue(row, kFoldColumn, IsFolded(model.group) ? kFolded : kUnfolded);
    SetCellValue(row, kGroupColumn, wxString::FromUTF8(model.group->GetName()));
    SetCellValue(row, kSumColumn, FlagText(model.group->IsSum()));
  }
  else
  {
    // The cells of the group's further rows: no check box is drawn.
    SetCellRenderer(row, kSumColumn, new wxGridCellStringRenderer);
  }
  if (!substance)
  {
    // A row without a substance, as an empty group would have, must not show three check boxes
    // that stand for nothing.
    for (int column : {kEprtrColumn, kWfdPsColumn, kWfdPhsColumn})
      SetCellRenderer(row, column, new wxGridCellStringRenderer);
    return;
  }
  const QuaskoSubstance& shown = *model.substance;
  SetCellValue(row, kSymbolColumn, wxString::FromUTF8(shown.GetSymbol()));
  SetCellValue(row, kNameColumn, wxString::FromUTF8(shown.GetLongName()));
  SetCellValue(row, kUnitColumn, wxString::FromUTF8(shown.GetUnit()));
  SetCellValue(row, kExternalIdColumn, wxString::Format("%d", shown.GetExternalId()));
  SetCellValue(row, kCasColumn, wxString::FromUTF8(shown.GetCasNumber()));
  for (int column : {kEprtrColumn, kWfdPsColumn, kWfdPhsColumn})
    SetCellValue(row, column, FlagText(GetSubstanceFlag(shown, FlagOfColumn(column))));
}

// Takes the first row of a group. For a group of 3 rows starting at row 5, the fold cell spans
// rows 5 to 7, while the name and SUM cells of row 6 span rows 6 and 7, so row 5 keeps its own
// name and SUM cells.
void QuaskoSubstancesGrid::ApplyFold(int first)
{
  const int rows = m_Rows[static_cast<std::size_t>(first)].groupRows;
  SetCellSize(first, kFoldColumn, rows, 1);
  // A group of one row has no row below it to join, and first + 1 would already belong to the next
  // group or lie past the end.
  if (rows > 1)
  {
    SetCellSize(first + 1, kGroupColumn, rows - 1, 1);
    SetCellSize(first + 1, kSumColumn, rows - 1, 1);
  }
  const bool folded = IsFolded(m_Rows[static_cast<std::size_t>(first)].group);
  SetCellValue(first, kFoldColumn, folded ? kFolded : kUnfolded);
  // Starts after the first row, which stays visible so that the fold button can still be reached.
  for (int row = first + 1; row < first + rows; ++row)
  {
    if (folded)
      HideRow(row);
    else
      wxGrid::ShowRow(row);
  }
}

// Changes only what the grid shows, not the project. Rows other than a group's first are ignored,
// so callers pass the result of GroupStart.
void QuaskoSubstancesGrid::ToggleFold(int row)
{
  const QuaskoSubstanceRow model = RowAt(row);
  if (!model.IsGroupRow())
    return;
  // erase returns 0 when the group was not folded, and only then is it inserted; one call thus
  // always flips the state.
  if (!m_Folded.erase(model.group))
    m_Folded.insert(model.group);
  ApplyFold(row);
  ForceRefresh();
}

// The fixed fold width must follow AutoSizeColumns, which sizes every column. A name column fitted
// to 80 ends at 160, and the unit column is doubled likewise.
void QuaskoSubstancesGrid::FitColumns()
{
  AutoSizeColumns(false);
  SetColSize(kFoldColumn, kFoldWidth);
  const int roomy = 2 * GetColSize(kNameColumn);
  AutoSizeColumn(kNameColumn, false);
  SetColSize(kNameColumn, std::max(GetColSize(kNameColumn), roomy));
  SetColSize(kUnitColumn, 2 * GetColSize(kUnitColumn));
}

// Compares addresses in m_Rows, so a group just added is found only after Refresh. If it is not
// there, the cursor stays where it is.
void QuaskoSubstancesGrid::SelectGroup(const QuaskoSubstanceGroup* group)
{
  for (std::size_t row = 0; row < m_Rows.size(); ++row)
    if (m_Rows[row].IsGroupRow() && m_Rows[row].group == group)
    {
      SetGridCursor(static_cast<int>(row), kGroupColumn);
      MakeCellVisible(static_cast<int>(row), kGroupColumn);
      return;
    }
}

void QuaskoSubstancesGrid::SelectSubstance(const QuaskoSubstance* substance)
{
  for (std::size_t row = 0; row < m_Rows.size(); ++row)
    if (m_Rows[row].substance == substance)
    {
      // A substance of a folded group is shown.
      if (IsFolded(m_Rows[row].group))
        ToggleFold(GroupStart(static_cast<int>(row)));
      // The cursor moves only after the unfolding, as a hidden row could not be brought into view.
      SetGridCursor(static_cast<int>(row), kSymbolColumn);
      MakeCellVisible(static_cast<int>(row), kSymbolColumn);
      return;
    }
}

// Apart from clicks outside the model's rows, the event is not skipped, so wxGrid's own click
// handling does not run and the cursor has to be moved here.
void QuaskoSubstancesGrid::OnLeftClick(wxGridEvent& event)
{
  const int row = event.GetRow();
  const int column = event.GetCol();
  const QuaskoSubstanceRow model = RowAt(row);
  if (!model.group)
  {
    event.Skip();
    return;
  }
  if (column == kFoldColumn)
  {
    // The fold cell is joined over the whole group, whereas ToggleFold accepts only the group's
    // first row.
    ToggleFold(GroupStart(row));
    return;
  }
  SetGridCursor(row, column);
  // A locked cell still becomes the current one, which the commands for new substances and
  // deletion go by. The test also keeps rows without a substance away from the flag code below,
  // because FillRow locks their substance columns.
  if (IsReadOnly(row, column) || !m_Project)
    return;
  if (IsFlagColumn(column))
  {
    // The click gives the flag its other value; the box then shows the flag
    // as stored.
    if (column == kSumColumn)
      ToggleSubstanceGroupSum(*m_Project, model.group);
    else
      ToggleSubstanceFlag(*m_Project, model.substance, FlagOfColumn(column));
    FillRow(row);
    RefreshBlock(row, column, row, column);
    return;
  }
  // A click starts editing the text, or opens the unit list.
  EnableCellEditControl();
}

// Receives finished edits, also those of check boxes changed through their editor. Each column
// passes the text to its own editing function, and the row is then filled from the objects whether
// or not the edit was accepted.
void QuaskoSubstancesGrid::OnCellChanged(wxGridEvent& event)
{
  const int row = event.GetRow();
  const int column = event.GetCol();
  const QuaskoSubstanceRow model = RowAt(row);
  if (!model.group || !m_Project)
    return;
  // The event comes after the cell has taken the new value, so this is the new text, not the old
  // one.
  const std::string text = GetCellValue(row, column).utf8_string();
  switch (column)
  {
  case kGroupColumn:
    RenameSubstanceGroup(*m_Project, model.group, text);
    break;
  case kSymbolColumn:
    SetSubstanceSymbol(*m_Project, model.substance, text);
    break;
  case kNameColumn:
    SetSubstanceLongName(*m_Project, model.substance, text);
    break;
  case kUnitColumn:
    SetSubstanceUnit(*m_Project, model.substance, text);
    break;
  case kExternalIdColumn:
    SetSubstanceExternalId(*m_Project, model.substance, text);
    break;
  case kCasColumn:
    SetSubstanceCasNumber(*m_Project, model.substance, text);
    break;
  case kSumColumn:
    // A change event from a check box means its value was flipped, so toggling the stored flag
    // brings both to the same state.
    ToggleSubstanceGroupSum(*m_Project, model.group);
    break;
  default:
    if (IsFlagColumn(column))
      ToggleSubstanceFlag(*m_Project, model.substance, FlagOfColumn(column));
    break;
  }
  // Whatever was refused goes back to what is stored.
  FillRow(row);
  RefreshBlock(row, 0, row, kColumnCount - 1);
}

