/*
 * Lets the user edit the classes of a legend in a grid and puts the result back into the layer's
 * legend. The classes live in m_Classes; the grid reads them through a virtual table, and the
 * controls change them through the dialog's methods. After such a change RefreshTable brings the
 * grid's row and column counts and its cached attributes back in step, UpdateControls sets which
 * buttons can be used, and ShowCount rewrites the count field. Text edits reach the classes
 * through the table's SetValue, while colours and widths are fetched from their cells in
 * OnCellChanged. RunGvLegendEditor drives the whole round, from opening the dialog to telling the
 * observers.
 */
#include "viewer/ui/gvlegendeditordlg.h"

#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "framework/base/resourcemanager.h"
#include "framework/base/waitcursor.h"
#include "framework/ui/fieldexchange.h"
#include "platform/exception.h"
#include "platform/filechooser.h"
#include "platform/regularfile.h"
#include "viewer/gvlayer.h"
#include "viewer/legenddataanalyser.h"
#include "viewer/legenddataprovider.h"
#include "viewer/ui/gvgeneratecolorsdlg.h"
#include "viewer/ui/gvgenerateclassboundsdlg.h"
#include "viewer/ui/gvgeneratelabelsdlg.h"
#include "viewer/ui/gvgridcells.h"
#include "viewer/ui/legendeditorrunner.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace
{
void Warn(const std::string& text)
{
  ArdentaLib::ShowApplicationMessage(text, ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
}

wxColour ToColour(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A COLORREF keeps red in its lowest byte: 0xC0C0FF is red 0xFF, green 0xC0 and blue 0xC0.
const COLORREF kInvalidBackground = 0xC0C0FF; // light red
const COLORREF kValueText = 0xC0C0C0;

// The grid releases the attribute it gets from GetAttr, so each one handed out needs a reference
// of its own. Without it the grid's release would use up the table's reference and destroy an
// attribute the table still points to.
wxGridCellAttr* Shared(wxGridCellAttr* attr)
{
  attr->IncRef();
  return attr;
}
} // namespace

// The grid of the class table: the attribute cache is cleared whenever the
// classes change, since the table's attributes follow them.
class GvLegendClassGrid : public wxGrid
{
public:
  using wxGrid::ClearAttrCache;
  using wxGrid::wxGrid;
};

// The class table as a virtual grid table: texts and attributes are made
// from the classes when a cell is drawn.
class GvLegendClassGridTable : public wxGridTableBase
{
public:
  explicit GvLegendClassGridTable(GvLegendClassTable& classes) : m_Classes(classes)
  {
    // These three attributes serve whole columns, whatever the number of rows. Each starts with
    // one reference, which belongs to the table until its destructor.
    m_Value = new wxGridCellAttr;
    m_Value->SetReadOnly();
    m_Value->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_Value->SetTextColour(ToColour(kValueText));
    m_Bound = new wxGridCellAttr;
    m_Bound->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_InvalidBound = new wxGridCellAttr;
    m_InvalidBound->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_InvalidBound->SetBackgroundColour(ToColour(kInvalidBackground));
  }
  // Gives up the table's references and leaves the classes alone: the grid owns the table and is
  // destroyed as a child window by the dialog's base class, when the dialog's member m_Classes is
  // already gone.
  ~GvLegendClassGridTable() override
  {
    ForgetCells();
    m_Value->DecRef();
    m_Bound->DecRef();
    m_InvalidBound->DecRef();
  }

  int GetNumberRows() override { return m_Classes.GetCount(); }
  int GetNumberCols() override { return m_Classes.GetColumnCount(); }
  wxString GetValue(int row, int col) override { return wxString::FromUTF8(m_Classes.GetCellText(row, col)); }
  // Stores a text edit. Other columns are ignored here: a colour or width is stored by
  // OnCellChanged, and the value column of a categoric legend is read-only. A bound has already
  // passed the number check in OnCellChanging when the user typed it.
  void SetValue(int row, int col, const wxString& value) override
  {
    if (col == GvLegendClassTable::COLUMN_LABEL)
      m_Classes.SetLabel(row, value.utf8_string());
    else if (m_Classes.IsNumeric() &&
             (col == GvLegendClassTable::COLUMN_LOWER || col == GvLegendClassTable::COLUMN_UPPER))
      m_Classes.SetBoundText(row, col, value.utf8_string());
  }
  wxString GetColLabelValue(int col) override { return wxString::FromUTF8(m_Classes.GetHeader(col)); }
  bool CanHaveAttributes() override { return true; }

  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
  {
    if (row < 0 || row >= m_Classes.GetCount())
      return nullptr;
    // Column 2 has two meanings. In a categoric legend it is the grey, read-only value; in a
    // numeric one it is a bound and falls through to the case of the upper bound, so both bounds
    // of an invalid row turn red together.
    switch (col)
    {
    case GvLegendClassTable::COLUMN_COLOUR:
      return Shared(CellOf(row));
    case 2:
      if (!m_Classes.IsNumeric())
        return Shared(m_Value);
      [[fallthrough]];
    case GvLegendClassTable::COLUMN_UPPER:
      return Shared(m_Classes.IsClassValid(row) ? m_Bound : m_InvalidBound);
    default:
      return nullptr;
    }
  }

  // The colour and width cells made so far are dropped: the next drawing
  // makes them anew from the classes.
  void ForgetCells()
  {
    // Drops the table's own references. An attribute that the grid still has in its cache lives on
    // until that cache is cleared, which is why RefreshTable does both.
    for (auto& entry : m_Cells)
      entry.second->DecRef();
    m_Cells.clear();
  }

private:
  // The dialog cell of a row, made once and kept, so that the colour a
  // cell's dialog chose is still there when its change is reported.
  wxGridCellAttr* CellOf(int row)
  {
    const auto found = m_Cells.find(row);
    if (found != m_Cells.end())
      return found->second;
    // Only rows that were on screen get cells; a user scrolling through a
    // million classes must not keep a million of them.
    if (m_Cells.size() >= 20000)
      ForgetCells();
    auto* attr = new wxGridCellAttr;
    // For a legend of line widths the colour value carries the width in its lowest byte, so just
    // that byte goes to the cell.
    const COLORREF value = m_Classes.GetColour(row);
    if (m_Classes.HoldsWidths())
    {
      auto* cell = new GvGridCellLineWidth;
      cell->SetWidth(value & 0xFFu);
      cell->SetCoords(row, 0);
      attr->SetRenderer(cell);
    }
    else
    {
      auto* cell = new GvGridCellColor;
      cell->SetColor(value);
      cell->SetCoords(row, 0);
      attr->SetRenderer(cell);
    }
    m_Cells.emplace(row, attr);
    return attr;
  }

  GvLegendClassTable& m_Classes;
  // Keyed by row, with one reference held per entry. The entries are snapshots of the classes and
  // go stale when the classes change by another way than the cell itself.
  std::map<int, wxGridCellAttr*> m_Cells;
  wxGridCellAttr* m_Value = nullptr;
  wxGridCellAttr* m_Bound = nullptr;
  wxGridCellAttr* m_InvalidBound = nullptr;
};

// Builds the controls around a table of classes made from the legend, then shows the kind and the
// count, and binds the handlers after that. The closing RefreshTable and UpdateControls need the
// grid, the table and the buttons to exist.
GvLegendEditorDlg::GvLegendEditorDlg(const GvMapLegend& legend, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Legend editor", wxDefaultPosition, wxSize(560, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Classes(legend)
{
  m_FileName = new wxTextCtrl(this, ID_FILE_NAME, wxString::FromUTF8(legend.GetFileName()), wxDefaultPosition,
                              wxDefaultSize, wxTE_READONLY);
  auto* import = new wxButton(this, ID_IMPORT, "Import...");
  m_Kind = new wxChoice(this, ID_KIND);
  m_Kind->Append("Categoric");
  m_Kind->Append("Numeric");
  // Without wxTE_PROCESS_ENTER the field would not send wxEVT_TEXT_ENTER, and Enter could not
  // apply a typed count.
  m_Count = new wxTextCtrl(this, ID_COUNT, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_PROCESS_ENTER);
  m_Spin = new wxSpinButton(this, ID_COUNT_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // The buttons only report a direction: their own value stays far from its
  // ends so that both directions always report.
  m_Spin->SetRange(-1000000, 1000000);
  m_Spin->SetValue(0);
  m_FromData = new wxButton(this, ID_FROM_DATA, "One class per value");
  m_Grid = new GvLegendClassGrid(this, ID_TABLE);
  m_Table = new GvLegendClassGridTable(m_Classes);
  // With true the grid takes ownership of the table; m_Table is a plain pointer that must not be
  // deleted here.
  m_Grid->SetTable(m_Table, true);
  m_Grid->SetRowLabelSize(0);
  m_Grid->EnableEditing(true);
  m_Grid->DisableDragRowSize();
  RouteClicksToDialogCells(*m_Grid);
  m_GenerateColours = new wxButton(this, ID_GENERATE_COLOURS, "Generate colours...");
  m_GenerateLabels = new wxButton(this, ID_GENERATE_LABELS, "Generate labels...");
  m_GenerateBounds = new wxButton(this, ID_GENERATE_BOUNDS, "Generate bounds...");
  m_OK = new wxButton(this, wxID_OK);
  auto* cancel = new wxButton(this, wxID_CANCEL);
  m_OK->SetDefault();

  auto caption = [this](const char* text) { return new wxStaticText(this, wxID_ANY, text); };
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  fileRow->Add(caption("Legend file:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  fileRow->Add(m_FileName, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  fileRow->Add(import, 0, wxALIGN_CENTER_VERTICAL);
  auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
  kindRow->Add(caption("Kind:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  kindRow->Add(m_Kind, 0, wxALIGN_CENTER_VERTICAL);
  kindRow->AddStretchSpacer();
  auto* countRow = new wxBoxSizer(wxHORIZONTAL);
  countRow->Add(caption("Number of classes:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  countRow->Add(m_Count, 0, wxALIGN_CENTER_VERTICAL);
  countRow->Add(m_Spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  countRow->Add(m_FromData, 0, wxALIGN_CENTER_VERTICAL);
  countRow->AddStretchSpacer();
  auto* generateRow = new wxBoxSizer(wxHORIZONTAL);
  generateRow->Add(m_GenerateColours);
  generateRow->AddStretchSpacer();
  generateRow->Add(m_GenerateLabels);
  generateRow->AddStretchSpacer();
  generateRow->Add(m_GenerateBounds);
  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  buttonRow->AddStretchSpacer();
  buttonRow->Add(m_OK, 0, wxRIGHT, 5);
  buttonRow->Add(cancel);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(fileRow, 0, wxEXPAND | wxBOTTOM, 5);
  top->Add(kindRow, 0, wxEXPAND | wxBOTTOM, 5);
  top->Add(countRow, 0, wxEXPAND | wxBOTTOM, 5);
  top->Add(m_Grid, 1, wxEXPAND | wxBOTTOM, 5);
  top->Add(generateRow, 0, wxEXPAND);
  top->AddSpacer(5);
  top->Add(buttonRow, 0, wxEXPAND);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top, 1, wxEXPAND | wxALL, 5);
  SetSizer(outer);
  SetMinSize(wxSize(460, 360));
  Layout();

  // The indices follow the order of the Append calls above: 0 is categoric, 1 is numeric.
  m_Kind->SetSelection(m_Classes.IsNumeric() ? 1 : 0);
  ShowCount();

  m_Kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    SetKind(m_Kind->GetSelection() == 1 ? GvMapLegend::NUMERIC : GvMapLegend::CATEGORIC);
  });
  m_Count->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ReadCount(); });
  m_Count->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    // After the focus has moved: a refusal's box must not take part in it.
    CallAfter([this] {
      // Compares texts, not numbers, so that an empty or malformed field differs too and reaches
      // ReadCount, which can refuse it. A field that was left unchanged costs nothing.
      if (wxString::Format("%d", m_Classes.GetCount()) != m_Count->GetValue())
        ReadCount();
    });
  });
  m_Spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { StepCount(1); });
  m_Spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { StepCount(-1); });
  m_FromData->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetClassesFromData(); });
  import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ImportLegendFile();
});
m_GenerateColours->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GenerateColors(); });
m_GenerateLabels->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GenerateLabels(); });
m_GenerateBounds->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GenerateBounds(); });
// The event is not skipped, so the dialog's standard handling of wxID_OK does not run, and a
// refusal by Accept keeps the dialog open.
m_OK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
  if (Accept())
    EndModal(wxID_OK);
});
m_Grid->Bind(wxEVT_GRID_CELL_CHANGING, &GvLegendEditorDlg::OnCellChanging, this);
m_Grid->Bind(wxEVT_GRID_CELL_CHANGED, &GvLegendEditorDlg::OnCellChanged, this);
m_Grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
  event.Skip();
  FitColumns();
});

RefreshTable();
UpdateControls();
}

GvLegendEditorDlg::~GvLegendEditorDlg()
{
  // The analyser reads its provider; the provider goes last.
  m_Analyser.reset();
}

GvMapLegend GvLegendEditorDlg::TakeWorkingLegend()
{
  GvMapLegend taken = m_Classes.TakeWorkingLegend();
  // The table follows the classes: none now.
  RefreshTable();
  return taken;
}

wxGrid* GvLegendEditorDlg::GetGrid() const
{
  return m_Grid;
}

// A null provider is refused like one without values, and the caller's pointer is then left as it
// was. The old analyser goes before the provider is replaced, because it refers to the old one.
// UpdateControls then enables the button that needs data.
bool GvLegendEditorDlg::SetDataProvider(std::unique_ptr<GvLegendDataProvider>& provider)
{
  if (!provider || !provider->HasValues())
    return false;
  m_Analyser.reset();
  m_Provider = std::move(provider);
  UpdateControls();
  return true;
}

// Keeps the analyser after the first call, so later buttons do not pay for the analysis again.
// SetDataProvider drops it, and the next call makes one for the new provider.
GvLegendDataAnalyser* GvLegendEditorDlg::Analyser()
{
  if (!m_Analyser && m_Provider)
  {
    ArdentaLib::CWaitCursor wait;
    m_Analyser = std::make_unique<GvLegendDataAnalyser>(*m_Provider);
  }
  return m_Analyser.get();
}

// ChangeValue sends no text event. It leaves exactly the text that the focus handler and Accept
// compare with, so a count shown here is not read back as a typed one.
void GvLegendEditorDlg::ShowCount()
{
  m_Count->ChangeValue(wxString::Format("%d", m_Classes.GetCount()));
}

// Works in a fixed order: stale cells and attributes are dropped first, then the grid learns of
// its new size, then the columns are fitted to the new texts. The scroll position is noted
// beforehand and restored after the batch, so an edit far down the table does not jump to the top.
void GvLegendEditorDlg::RefreshTable()
{
  const wxPoint scrolled = m_Grid->GetViewStart();
  m_Table->ForgetCells();
  m_Grid->ClearAttrCache();
  m_Grid->BeginBatch();
  // The grid keeps counts of its own and learns of a change through messages alone. Going from 5
  // rows to 8 appends 3; going from 8 to 5 deletes 3 starting at position 5. Equal counts send
  // nothing, and the ForceRefresh at the end still redraws the changed contents.
  auto resize = [this](int now, int wanted, wxGridTableRequest append, wxGridTableRequest remove) {
    if (wanted > now)
    {
      wxGridTableMessage message(m_Table, append, wanted - now);
      m_Grid->ProcessTableMessage(message);
    }
    else if (wanted < now)
    {
      wxGridTableMessage message(m_Table, remove, wanted, now - wanted);
      m_Grid->ProcessTableMessage(message);
    }
  };
  resize(m_Grid->GetNumberRows(), m_Table->GetNumberRows(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED,
         wxGRIDTABLE_NOTIFY_ROWS_DELETED);
  resize(m_Grid->GetNumberCols(), m_Table->GetNumberCols(), wxGRIDTABLE_NOTIFY_COLS_APPENDED,
         wxGRIDTABLE_NOTIFY_COLS_DELETED);
  m_Grid->EndBatch();
  m_Grid->Scroll(scrolled);
  FitColumns();
  m_Grid->ForceRefresh();
}

// Gives the other columns the width their texts need and the label column what is left. It runs at
// each size event of the grid, so it measures a limited set of rows and remembers the widths.
void GvLegendEditorDlg::FitColumns()
{
  if (!m_Grid || m_Grid->GetNumberCols() == 0)
    return;
  wxClientDC dc(m_Grid->GetGridWindow());
  dc.SetFont(m_Grid->GetDefaultCellFont());
  wxClientDC labels(m_Grid->GetGridColLabelWindow());
  labels.SetFont(m_Grid->GetLabelFont());
  // The rows on screen and the first ones: measuring every row of a
  // million would take longer than the user wants to wait.
  std::vector<int> rows;
  const int count = m_Grid->GetNumberRows();
  for (int row = 0; row < std::min(count, 50); ++row)
    rows.push_back(row);
  const int first = std::max(m_Grid->GetFirstFullyVisibleRow(), 0);
  // Starts at 50 at the earliest so that no row is taken twice. With 200 rows and row 100 at the
  // top this adds 100 to 159; with row 20 at the top it adds 50 to 79.
  for (int row = std::max(first, 50); row < std::min(count, first + 60); ++row)
    rows.push_back(row);
  // Scrolling through a million classes must not keep a million widths.
  if (m_TextWidths.size() > 20000)
    m_TextWidths.clear();
  auto widthOf = [&](const std::string& text) {
    const auto known = m_TextWidths.find(text);
    if (known != m_TextWidths.end())
      return known->second;
    const int width = dc.GetTextExtent(wxString::FromUTF8(text)).x;
    m_TextWidths.emplace(text, width);
    return width;
  };
  int others = 0;
  for (int col = 0; col < m_Grid->GetNumberCols(); ++col)
  {
    if (col == GvLegendClassTable::COLUMN_LABEL)
      continue;
    int width = labels.GetTextExtent(m_Table->GetColLabelValue(col)).x;
    // The colour column is as wide as its header asks, since its cells draw a colour or a line and
    // no text that needs measuring.
    if (col != GvLegendClassTable::COLUMN_COLOUR)
      for (int row : rows)
        width = std::max(width, widthOf(m_Classes.GetCellText(row, col)));
    width += 12;
    // Sets a width just when it differs, so that a size event that changes nothing does not make
    // the grid rearrange its columns.
    if (m_Grid->GetColSize(col) != width)
      m_Grid->SetColSize(col, width);
    others += width;
  }
  const int client = m_Grid->GetGridWindow()->GetClientSize().x;
  // With a client width of 500 and 180 taken by the other columns the label gets 320. If they take
  // 450 it still gets 100, and the grid is then wider than its window.
  const int label = std::max(100, client - others);
  if (m_Grid->GetColSize(GvLegendClassTable::COLUMN_LABEL) != label)
    m_Grid->SetColSize(GvLegendClassTable::COLUMN_LABEL, label);
}

// Has to follow a change of kind, count or data, since the buttons depend on these. Layout is
// needed because hiding or showing the button changes the space in its row.
void GvLegendEditorDlg::UpdateControls()
{
  const bool categoric = !m_Classes.IsNumeric();
  const bool any = m_Classes.GetCount() > 0;
  m_FromData->Show(categoric);
  m_FromData->Enable(m_Provider != nullptr);
  m_GenerateColours->Enable(!m_Classes.HoldsWidths() && any);
  m_GenerateLabels->Enable(!categoric && any);
  m_GenerateBounds->Enable(!categoric && any);
  Layout();
}

// A text that is no whole number within the limits is refused by the field reader, and the classes
// stay as they are. A count equal to the present one is accepted without rebuilding the table.
bool GvLegendEditorDlg::ReadCount()
{
  int count = 0;
  if (!ArdentaLib::UI::ReadIntegerField(m_Count, GvLegendClassTable::kMinClasses, GvLegendClassTable::kMaxClasses,
                                        count))
    return false;
  if (count != m_Classes.GetCount())
  {
    m_Classes.SetCount(count);
    RefreshTable();
    UpdateControls();
  }
  return true;
}

// Steps from the number of classes, not from the text in the field: a typed count that was not
// read yet is overwritten by ShowCount. At either limit the count stays the same and the method
// returns before touching the table.
void GvLegendEditorDlg::StepCount(int step)
{
  int count = m_Classes.GetCount();
  if (step < 0)
  {
    if (count > GvLegendClassTable::kMinClasses)
      --count;
  }
  else if (count < GvLegendClassTable::kMaxClasses)
  {
    ++count;
  }
  if (count == m_Classes.GetCount())
    return;
  m_Classes.SetCount(count);
  ShowCount();
  RefreshTable();
  UpdateControls();
}

// Sets the choice as well, for callers other than the control itself. SetSelection on a wxChoice
// sends no event, so this does not call itself again.
void GvLegendEditorDlg::SetKind(GvMapLegend::GvLegendType kind)
{
  m_Kind->SetSelection(kind == GvMapLegend::NUMERIC ? 1 : 0);
  m_Classes.SetKind(kind);
  RefreshTable();
  UpdateControls();
}

// Passes on the last of the analysed values as the maximum, so it relies on their ascending order.
// Without data, or with no values, nothing happens. The two refusals give a message and return
// before the controls are refreshed.
void GvLegendEditorDlg::SetClassesFromData()
{
  const GvLegendDataAnalyser* analyser = Analyser();
  if (!analyser || analyser->GetValues().empty())
    return;
  switch (m_Classes.SetClassesFromMaximum(analyser->GetValues().back()))
  {
  case GvLegendClassTable::DataClasses::TOO_FEW:
    Warn("Too few classes.");
    return;
  case GvLegendClassTable::DataClasses::TOO_MANY:
    Warn("Too many classes.");
    return;
  case GvLegendClassTable::DataClasses::SET:
    break;
  }
  ShowCount();
  RefreshTable();
  UpdateControls();
}

// The dialog works on a legend made from the classes, and after OK only its bounds are taken back;
// Cancel leaves the classes alone. The analyser is null when the dialog has no data. On first use
// the analysis runs here, before the dialog opens.
void GvLegendEditorDlg::GenerateBounds()
{
  GvGenerateClassBoundsDlg dialog(this);
  dialog.m_Legend = m_Classes.MakeLegend();
  dialog.m_Analyser = Analyser();
  if (dialog.ShowModal() != wxID_OK)
    return;
  m_Classes.TakeBounds(dialog.m_Legend);
  RefreshTable();
}

void GvLegendEditorDlg::GenerateLabels()
{
  GvGenerateLabelsDlg dialog(this);
  dialog.m_Legend = m_Classes.MakeLegend();
  if (dialog.ShowModal() != wxID_OK)
    return;
  m_Classes.TakeLabels(dialog.m_Legend);
  RefreshTable();
}

// Needs just the number of classes, since the result is a gradient that m_Classes spreads over
// them itself.
void GvLegendEditorDlg::GenerateColors()
{
  GvGenerateColorsDlg dialog(m_Classes.GetCount(), this);
  if (dialog.ShowModal() != wxID_OK)
    return;
  m_Classes.TakeGradient(dialog.GetResultGradient());
  RefreshTable();
}

// Replaces the classes by those of a chosen file. The steps that can fail or be cancelled come
// before LoadFromLegend, so an early return leaves the table as it was. The file name field is not
// changed by an import.
void GvLegendEditorDlg::ImportLegendFile()
{
  ArdentaLib::FileChoice choice;
  choice.title = "Import legend file";
  choice.wildcard = "Ardenta legend files (*.txt)|*.txt";
  choice.defaultExtension = "txt";
  choice.owner = this;
  const std::string shown = m_FileName->GetValue().utf8_string();
  try
  {
    // Opens the chooser where the present legend file lies: "maps/roads.txt" gives the folder
    // "maps" and the name "roads.txt". A name without a slash or backslash is looked for in the
    // legends folder.
    const std::size_t slash = shown.find_last_of("/\\");
    if (slash != std::string::npos)
    {
      choice.initialFolder = shown.substr(0, slash);
      choice.initialName = shown.substr(slash + 1);
    }
    else
    {
      choice.initialFolder = GvMapLegend::GetLegendsDir();
      choice.initialName = shown;
    }
  }
  catch (const ArdentaLib::CancelledException&)
  {
    return;
  }
  std::string path;
  if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    return;
  // Reading a legend file that cannot be opened writes a default legend in
  // its place: an import only reads. A regular file only: the open of a
  // named pipe would wait for good.
  errno = 0;
  std::FILE* file = ArdentaLib::OpenRegularFile(path);
  if (!file)
  {
    // Kept at once, because building the text may change errno; it is put back right before
    // FileError is called.
    const int error = errno;
    const std::string extra = error == EINVAL ? "Only a regular file can be imported." : "";
    errno = error;
    ArdentaLib::FileError(path, ArdentaLib::kCannotOpenFile, extra);
    return;
  }
  // The file was opened just to learn whether it can be; ReadChecked is given the path, not this
  // handle.
  std::fclose(file);
  GvMapLegend imported;
  try
  {
    // A file that gave a message (a malformed line, a line too long) gives
    // no legend to take: the table stays as it was.
    if (!imported.ReadChecked(path))
      return;
  }
  catch (const ArdentaLib::CancelledException&)
  {
    return;
  }
  m_Classes.LoadFromLegend(imported);
  m_Kind->SetSelection(m_Classes.IsNumeric() ? 1 : 0);
  ShowCount();
  RefreshTable();
  UpdateControls();
}

// Runs before the grid stores an edited text. A bound that does not parse as a number is vetoed,
// so the old text stays and SetValue is not reached. Labels and the columns of a categoric legend
// pass unchecked.
void GvLegendEditorDlg::OnCellChanging(wxGridEvent& event)
{
  const int column = event.GetCol();
  if (!m_Classes.IsNumeric() ||
      (column != GvLegendClassTable::COLUMN_LOWER && column != GvLegendClassTable::COLUMN_UPPER))
    return;
  double value = 0;
  if (ParseTableNumber(event.GetString().utf8_string(), value))
    return;
  event.Veto();
  // After the grid has put its editor away.
  CallAfter([] { Warn("Please enter a number."); });
}

void GvLegendEditorDlg::OnCellChanged(wxGridEvent& event)
{
  const int row = event.GetRow();
  const int column = event.GetCol();
  if (column == GvLegendClassTable::COLUMN_COLOUR)
  {
    // The cell itself holds what its dialog chose, and this copies it into the classes. Which kind
    // of cell the row has depends on what the legend holds. For a width just the low byte is
    // replaced: 0x0203 with a new width of 5 becomes 0x0205.
    if (GvGridCellColor* cell = GetColorCell(*m_Grid, row, column))
      m_Classes.SetColour(row, cell->GetColor());
    else if (GvGridCellLineWidth* widthCell = GetLineWidthCell(*m_Grid, row, column))
      // The pen style above the width byte stays.
      m_Classes.SetColour(row, (m_Classes.GetColour(row) & ~0xFFu) |
                                 (widthCell->GetWidth() & 0xFFu));
  }
  else if (column != GvLegendClassTable::COLUMN_LABEL)
  {
    // The validity of the row's bounds may have changed with them.
    m_Grid->ClearAttrCache();
    // Clearing the cache does not draw anything by itself; the refresh makes the grid ask GetAttr
    // again for the cells on screen, so the red background appears or goes.
    m_Grid->ForceRefresh();
  }
}

// Gathers what the user has not yet confirmed, then checks it. The order matters: an open cell
// editor is saved first, so that the check of the bounds sees its text, and a typed count is
// applied before the classes are judged.
bool GvLegendEditorDlg::Accept()
{
  if (m_Grid->IsCellEditControlEnabled())
  {
    m_Grid->SaveEditControlValue();
    m_Grid->HideCellEditControl();
  }
  // Enter can arrive while the count field still has the focus, before its own handler has read
  // the text.
  if (wxString::Format("%d", m_Classes.GetCount()) != m_Count->GetValue() && !ReadCount())
    return false;
  // Enter pressed elsewhere (in the table, say) ends there: only Enter on
  // the OK button, or a click on it, accepts.
  if (wxWindow::FindFocus() != m_OK)
  {
    m_OK->SetFocus();
    return false;
  }
  // Comes last, when the pending edits are in the classes. A refusal leaves the dialog open for
  // the user to correct the highlighted bounds.
  if (!m_Classes.Accept())
  {
    Warn("Class bounds are invalid.\nInvalid entries are highlighted in the table.");
    return false;
  }
  return true;
}

// A null layer is allowed: the dialog then runs without data, and the button for one class per
// value stays disabled. A provider that SetDataProvider refuses stays in the local pointer and is
// deleted at the end of the block.
void RunGvLegendEditor(GvMapLegend& legend, GvLayer* layer, int legendIndex)
{
  bool accepted = false;
  {
    GvResourceHandleGuard resources;
    GvLegendEditorDlg dialog(legend);
    std::unique_ptr<GvLegendDataProvider> provider;
    if (layer)
      provider = layer->CreateLegendDataProvider(legendIndex);
    dialog.SetDataProvider(provider);
    if (dialog.ShowModal() == wxID_OK)
    {
      accepted = true;
      // Read before the assignment below replaces the legend.
      const int selected = legend.GetSelectedIndex();
      // Moved, not copied: the dialog goes, and a legend of a million
      // classes takes a while to copy.
      legend = dialog.TakeWorkingLegend();
      // An index that no longer exists falls back to the first class: with 7 selected and 5
      // classes left it becomes 0, while 3 stays 3.
      legend.SetSelectedIndex(selected < legend.GetNClasses() ? selected : 0);
      legend.Write();
    }
  }
  // Outside the block on purpose: the dialog and the resource guard are gone by the time the
  // observers react to the change.
  if (accepted)
    legend.HasChanged();
}

// Registers a plain function, so there is no object that has to outlive the registration.
void InstallLegendEditor()
{
  SetLegendEditorRunner(&RunGvLegendEditor);
}
