/*
 * Shows a result table in a wxGrid without copying its cells: ResultTableAdapter answers the
 * toolkit's questions by asking the table, and BarCellRenderer draws the cells whose type name is
 * kBarType. ShowTable wraps each new table in a fresh adapter, and an empty table stands in when
 * there is none, so m_Table is never null. SetData adds the layout step. Keys and the corner
 * change the cursor and the selection, which the copy command reads, while saving takes the whole
 * table.
 */
#include "app/shell/quaskougctrl.h"

#include <algorithm>
#include <cerrno>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dc.h>

#include "app/core/commandids.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/filechooser.h"
#include "resources/tulmorresource.h"

namespace
{
const wxString kBarType = "QuaskoBar";

// The toolkit's view of a result table: every cell asked when it is drawn.
class ResultTableAdapter : public wxGridTableBase
{
public:
  // The adapter keeps one reference to m_Right for its own lifetime; GetAttr adds one each time it
  // hands the attribute out, which the grid releases after use.
  explicit ResultTableAdapter(const QuaskoResultTable& table) : m_Table(table)
  {
    m_Right = new wxGridCellAttr;
    m_Right->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
  }
  // Runs from wxGrid's destructor when the grid goes, after m_Empty is destroyed, so it must not
  // touch m_Table.
  ~ResultTableAdapter() override { m_Right->DecRef(); }

  int GetNumberRows() override { return m_Table.RowCount(); }
  int GetNumberCols() override { return m_Table.ColumnCount(); }
  bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
  wxString GetValue(int row, int col) override
  {
    if (m_Table.CellKind(row, col) == QuaskoCellKind::kBar)
      return wxString::Format("%d", m_Table.BarValue(row, col));
    if (m_Table.CellKind(row, col) != QuaskoCellKind::kText)
      return wxString();
    return wxString::FromUTF8(m_Table.CellText(row, col));
  }
  void SetValue(int, int, const wxString&) override {}
  wxString GetTypeName(int row, int col) override
  {
    switch (m_Table.CellKind(row, col))
    {
    case QuaskoCellKind::kBar:
      return kBarType;
    case QuaskoCellKind::kPieChart:
      return QuaskoUGCtrl::kPieChartType;
    default:
      return wxGRID_VALUE_STRING;
    }
  }
  wxString GetColLabelValue(int col) override { return wxString::FromUTF8(m_Table.Heading(col)); }
  bool CanHaveAttributes() override { return true; }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
  {
    const QuaskoCellSpan span = m_Table.CellSpan(row, col);
    if (span.rows != 1 || span.offset != 0)
    {
      // Joined cells: the toolkit reads a cell's span from its attribute.
      auto* joined = new wxGridCellAttr;
      // The first cell of a join carries the row count, a covered cell its negative offset back to
      // the first: three joined rows give sizes (3, 1), (-1, 0) and (-2, 0). These cells return
      // before the alignment test, so a right-aligned column does not align them.
      joined->SetSize(span.offset < 0 ? span.offset : span.rows, span.offset < 0 ? 0 : 1);
      return joined;
    }
    if (!m_Table.IsRightAligned(col))
      return nullptr;
    m_Right->IncRef();
    return m_Right;
  }

private:
  const QuaskoResultTable& m_Table;
  wxGridCellAttr* m_Right;
};

// A bar of as many segments as the cell's value (0 to 100), each in the
// colour of its level, over the cell's width.
class BarCellRenderer : public wxGridCellRenderer
{
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override
  {
    // The base class paints the background, which is all that a value of zero or less shows.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    long value = 0;
    if (!grid.GetTable()->GetValue(row, col).ToLong(&value) || value <= 0)
      return;
    const int segments = value > 100 ? 100 : static_cast<int>(value);
    const wxRect inner = rect.Deflate(1, 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int k = 1; k <= segments; ++k)
    {
      // Multiplying before dividing makes each segment start where the last one ended, so rounding
      // leaves no gaps. With an inner width of 198, segment 1 covers 0 to 1 and segment 2 covers 1
      // to 3; with a width of 50, segment 1 is empty and is skipped.
      const int left = inner.x + (k - 1) * inner.width / 100;
      const int right = inner.x + k * inner.width / 100;
      if (right <= left)
        continue;
      const QuaskoBarColour colour = ResultBarColour(k);
      dc.SetBrush(wxBrush(wxColour(colour.red, colour.green, colour.blue)));
      dc.DrawRectangle(left, inner.y, right - left, inner.height);
    }
  }
  wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return wxSize(200, 16); }
  wxGridCellRenderer* Clone() const override { return new BarCellRenderer; }
};

QuaskoGridKey GridKeyOf(int keyCode)
{
  switch (keyCode)
  {
  case WXK_TAB:
    return QuaskoGridKey::kTab;
  case WXK_HOME:
  case WXK_NUMPAD_HOME:
    return QuaskoGridKey::kHome;
  case WXK_END:
  case WXK_NUMPAD_END:
    return QuaskoGridKey::kEnd;
  case WXK_LEFT:
  case WXK_NUMPAD_LEFT:
    return QuaskoGridKey::kLeft;
  case WXK_UP:
  case WXK_NUMPAD_UP:
    return QuaskoGridKey::kUp;
  case WXK_RIGHT:
  case WXK_NUMPAD_RIGHT:
    return QuaskoGridKey::kRight;
  case WXK_DOWN:
  case WXK_NUMPAD_DOWN:
    return QuaskoGridKey::kDown;
  default:
    return QuaskoGridKey::kOther;
  }
}
} // namespace

QuaskoUGCtrl::QuaskoUGCtrl(wxWindow* parent, wxWindowID id) : wxGrid(parent, id)
{
  // The grid takes over the renderer and the editor, so neither is deleted here.
  RegisterDataType(kBarType, new BarCellRenderer, new wxGridCellTextEditor);
  // A virtual call from this constructor would not reach a derived grid's OnSetup; layout first
  // happens in SetData.
  ShowTable(nullptr);
  EnableEditing(false);
  EnableDragGridSize(false);
  EnableDragColSize(true);
  EnableDragRowSize(true);
  SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  Bind(wxEVT_KEY_DOWN, &QuaskoUGCtrl::OnKeyDown, this);
  Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &QuaskoUGCtrl::OnLabelLeftClick, this);
  // Mouse events do not travel up to the parent window, so the release is bound on the corner
  // window itself.
  GetGridCornerLabelWindow()->Bind(wxEVT_LEFT_UP, &QuaskoUGCtrl::OnCornerLeftUp, this);
  for (int command : {kCommandEditCopy, kCommandSaveGridLayer})
  {
    Bind(wxEVT_MENU, &QuaskoUGCtrl::OnCommand, this, command);
    Bind(wxEVT_UPDATE_UI, &QuaskoUGCtrl::OnUpdateCommand, this, command);
  }
}

QuaskoUGCtrl::~QuaskoUGCtrl() = default;

void QuaskoUGCtrl::ShowTable(const QuaskoResultTable* table)
{
  m_Table = table ? table : &m_Empty;
  // A new table drops the old one's selection and cursor with it.
  SetTable(new ResultTableAdapter(*m_Table), true, wxGridSelectCells);
  ForceRefresh();
}

const QuaskoResultTable& QuaskoUGCtrl::GetResultTable() const
{
  return *m_Table;
}

void QuaskoUGCtrl::SetData(const QuaskoResultTable* table)
{
  // The table must be in place first, because OnSetup measures the new rows.
  ShowTable(table);
  OnSetup();
}

void QuaskoUGCtrl::OnSetup()
{
  // False keeps the fitted widths from becoming minimums, so the user can still narrow a column.
  AutoSizeColumns(false);
}

void QuaskoUGCtrl::RefreshCells()
{
  ForceRefresh();
}

void QuaskoUGCtrl::RemoveAllRows()
{
  // Afterwards the grid no longer reads the table it was given before.
  ShowTable(nullptr);
}

std::vector<QuaskoCellBlock> QuaskoUGCtrl::GetSelectionBlocks() const
{
  std::vector<QuaskoCellBlock> blocks;
  for (const wxGridBlockCoords& block : GetSelectedBlocks())
    blocks.push_back({block.GetTopRow(), block.GetLeftCol(), block.GetBottomRow(), block.GetRightCol()});
  return blocks;
}

QuaskoUGCtrl::Place QuaskoUGCtrl::GetPlace() const
{
  Place place;
  place.selection = GetSelectionBlocks();
  place.cursorRow = GetGridCursorRow();
  place.cursorColumn = GetGridCursorCol();
  GetViewStart(&place.viewX, &place.viewY);
  return place;
}

// Blocks are clipped to the new size: rows 2 to 9 come back as 2 to 4 in a table of five rows, and
// a block starting at row 7 is dropped. The final true adds each block to those already restored.
// Scrolling comes last so that the saved view has the final say.
void QuaskoUGCtrl::RestorePlace(const Place& place)
{
  const int rows = GetNumberRows();
  const int columns = GetNumberCols();
  if (place.cursorRow >= 0 && place.cursorRow < rows && place.cursorColumn >= 0 && place.cursorColumn < columns)
    SetGridCursor(place.cursorRow, place.cursorColumn);
  for (const QuaskoCellBlock& block : place.selection)
    if (block.top < rows && block.left < columns)
      SelectBlock(block.top, block.left, std::min(block.bottom, rows - 1), std::min(block.right, columns - 1), true);
  Scroll(place.viewX, place.viewY);
}

bool QuaskoUGCtrl::CanCopy() const
{
  return !GetSelectionBlocks().empty();
}

void QuaskoUGCtrl::OnEditCopy()
{
  const std::string text = ResultTableCopyText(*m_Table, GetSelectionBlocks());
  // Nothing to copy leaves the clipboard's present content alone.
  if (text.empty())
    return;
  if (!wxTheClipboard->Open())
    return;
  wxTheClipboard->Clear();
  // The clipboard takes ownership of the data object.
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
  wxTheClipboard->Close();
}

bool QuaskoUGCtrl::CanSaveTable() const
{
  return m_Table->RowCount() > 0 && m_Table->ColumnCount() > 0;
}

void QuaskoUGCtrl::OnSaveTableAs()
{
  ArdentaLib::FileChoice choice;
  choice.save = true;
  choice.wildcard = LoadResourceString(IDS_RESULT_TABLE_FILTER);
  choice.defaultExtension = "txt";
  choice.owner = this;
  std::string path;
  if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    return;
  // Cleared so that an error code found after a failed write is not left over from an earlier
  // call.
  errno = 0;
  if (!WriteResultTableText(*m_Table, path))
    ArdentaLib::CannotCreateFile(path);
}

// False means there is no current cell or the key leads nowhere new; the selection then stays.
// After a move the target cell alone is selected, so Copy takes that cell.
bool QuaskoUGCtrl::MoveForKey(QuaskoGridKey key, bool shift, bool ctrl)
{
  const QuaskoGridCell current{GetGridCursorRow(), GetGridCursorCol()};
  if (current.row < 0 || current.column < 0)
    return false;
  const QuaskoGridCell target = ResultGridKeyTarget(key, shift, ctrl, current, GetNumberRows(), GetNumberCols());
  if (target == current)
    return false;
  ClearSelection();
  SetGridCursor(target.row, target.column);
  SelectBlock(target.row, target.column, target.row, target.column);
  MakeCellVisible(target.row, target.column);
  return true;
}

void QuaskoUGCtrl::SelectEverything()
{
  // Without rows or columns the block's last index would be -1.
  if (GetNumberRows() <= 0 || GetNumberCols() <= 0)
    return;
  SelectBlock(0, 0, GetNumberRows() - 1, GetNumberCols() - 1);
  GetGridColLabelWindow()->Refresh(true);
  GetGridRowLabelWindow()->Refresh(true);
}

void QuaskoUGCtrl::OnKeyDown(wxKeyEvent& event)
{
  const QuaskoGridKey key = GridKeyOf(event.GetKeyCode());
  // The result is not needed: Tab is swallowed even when the cell did not move.
  MoveForKey(key, event.ShiftDown(), event.ControlDown());
  // The toolkit's own Tab would move once more; the other keys go on to its
  // handling from the new cell (Home then stays in the first column).
  if (key != QuaskoGridKey::kTab)
    event.Skip();
}

void QuaskoUGCtrl::OnLabelLeftClick(wxGridEvent& event)
{
  // The corner selects on the release, not on the press.
  if (event.GetRow() < 0 && event.GetCol() < 0)
    return;
  // Column and row headings have only one negative index and go on to the grid's own selection.
  event.Skip();
}

void QuaskoUGCtrl::OnCornerLeftUp(wxMouseEvent& event)
{
  // Skip only marks the event, so the corner window's own handling follows after SelectEverything.
  event.Skip();
  SelectEverything();
}

void QuaskoUGCtrl::OnCommand(wxCommandEvent& event)
{
  // Just two commands are bound to this handler, so the other one is the save.
  if (event.GetId() == kCommandEditCopy)
    OnEditCopy();
  else
    OnSaveTableAs();
}

void QuaskoUGCtrl::OnUpdateCommand(wxUpdateUIEvent& event)
{
  if (event.GetId() == kCommandEditCopy)
  {
    event.Enable(CanCopy());
    return;
  }
  // The File menu's save command saves what the active window shows.
  event.SetText(wxString::FromUTF8(LoadResourceString(IDS_MENU_SAVE_TABLE)));
  event.Enable(CanSaveTable());
}
