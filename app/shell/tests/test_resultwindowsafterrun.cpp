// The result tables, the flow diagram and the map windows of results of a
// copy of the demo project when a later model run ends, run as the user runs
// it from the model-run view: every open window shows the new run's numbers
// without a new choice, read once, with the grid's selection and place, or
// the map's view, legend and layers, kept; maps of inputs and of another
// project stay as they were. (A run that is cancelled or fails:
// test_computemodelview.cpp.)

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>

#include "app/core/modelgridreaders.h"
#include "app/docview/diagramrules.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/modelinputediting.h"
#include "app/shell/computemodelview.h"
#include "app/shell/flowdiagramframe.h"
#include "app/shell/flowdiagramview.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/mylayerwindow.h"
#include "app/shell/quaskougctrl.h"
#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/ui/quaskostatusbar.h"
#include "framework/base/cnumbers.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/ui/tests/pixels.h"
#include "modelcore/densegrid.h"
#include "project/mapdefinitions.h"
#include "project/diffusesource.h"
#include "project/emissionfactor.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvlayerview.h"
#include "dialogtesting.h"
#include "mapwindowtesting.h"
#include "shelltesting.h"

namespace
{
// One open window of results: its selection pane and what it shows.
struct ResultWindow
{
  int kind = 0;
  QuaskoSelectSubstanceAndSourceView* pane = nullptr;
  // Null for the flow diagram.
  QuaskoResultTableView* table = nullptr;
  QuaskoFlowDiagramView* diagram = nullptr;

  // The texts the user reads: every cell of the grid, or every box of the
  // diagram.
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> texts;
    if (table)
    {
      const QuaskoUGCtrl& grid = *table->GetGrid();
      for (int row = 0; row < grid.GetNumberRows(); ++row)
        for (int column = 0; column < grid.GetNumberCols(); ++column)
          texts.push_back(grid.GetCellValue(row, column).utf8_string());
    }
    else
      for (const QuaskoFlowDiagramBox& box : FlowDiagramBoxes())
        texts.push_back(diagram->GetBoxText(box.fileName));
    return texts;
  }
};

GvGridLayer* SelectedGrid(GvLayerWindow* window)
{
  return window ? dynamic_cast<GvGridLayer*>(window->GetSelectedLayer()) : nullptr;
}

GvLayerView* ViewOf(GvLayerWindow* window)
{
  return dynamic_cast<GvLayerView*>(window->GetLayerView());
}

const std::vector<std::vector<float>>& Cells(const GvGridLayer& layer)
{
  return dynamic_cast<const GvGrid<float>&>(*layer.GetGrid()).m_Rows;
}

// The cells that a new map of the layer's result reads now (per region, as
// the layer shows them).
std::vector<std::vector<float>> AsANewMapReadsThem(const GvGridLayer& layer)
{
  using Sum = DataReaderFromQuaskoGridFolderList<float>;
  using Means = ChoroplethReaderFromQuaskoGridFolderList<float, int>;
  const auto* sum = dynamic_cast<const Sum*>(layer.GetReader());
  if (!sum)
    return {};
  std::unique_ptr<GvDataReaderGrid> reader;
  if (const auto* means = dynamic_cast<const Means*>(sum))
    reader = std::make_unique<Means>(*means, means->GetRegionGrid());
  else
    reader = std::make_unique<Sum>(sum->GetFolders(), sum->GetFileName());
  GvGridBase* grid = nullptr;
  EXPECT_TRUE(reader->CreateData(grid, 0));
  return dynamic_cast<GvGrid<float>&>(*grid).m_Rows;
}

// The colour the legend gives a cell value, white for no data.
wxColour CellColour(const GvGridLayer& layer, float value)
{
  const GvGridBase& grid = *layer.GetGrid();
  const COLORREF colour =
    grid.HasNoData() && value == grid.GetNoDataValue() ? RGB(255, 255, 255) : layer.GetLegend().GetColor(value);
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// What the user sees of a legend.
struct LegendClasses
{
  explicit LegendClasses(const GvMapLegend& legend)
      : colours(legend.GetColorItems()),
        names(legend.GetNameItems()),
        lower(legend.GetLowerBounds()),
        upper(legend.GetUpperBounds())
  {
  }
  bool operator==(const LegendClasses& other) const
  {
    return colours == other.colours && names == other.names && lower == other.lower && upper == other.upper;
  }

  std::vector<COLORREF> colours;
  std::vector<std::string> names;
  std::vector<double> lower;
  std::vector<double> upper;
};

class ResultWindowsAfterRunTest : public DemoRunShellTest
{
protected:
  // The map window that the diagram's live box of that output opens, as a
  // click on the box does.
  static MyLayerWindow* OpenBox(const ResultWindow& flow, const std::string& gridFile)
  {
    for (const auto& field : flow.diagram->GetFields())
      if (CInterfaceBlock* block = field->GetAction(); block && block->GetGridFileName() == gridFile)
      {
        auto* window = dynamic_cast<MyLayerWindow*>(block->Activate(0, 0, field->GetParameter()));
        PumpIdle();
        return window;
      }
    ADD_FAILURE() << "no live box of " << gridFile;
    return nullptr;
  }

  // Opens the window of that kind and chooses substance 0 of group 0 and
  // the root sector in its pane, as the user does.
  ResultWindow Open(int kind)
  {
    ResultWindow window;
    window.kind = kind;
    wxWindow* frame = dynamic_cast<wxWindow*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kind)));
    if (auto* tables = dynamic_cast<QuaskoResultTableFrame*>(frame))
    {
      window.pane = tables->GetSelectionPane();
      window.table = tables->GetTableView();
    }
    else if (auto* flow = dynamic_cast<QuaskoFlowDiagramFrame*>(frame))
    {
      window.pane = flow->GetSelectionView();
      window.diagram = flow->GetDiagramView();
    }
    EXPECT_NE(window.pane, nullptr) << "kind " << kind;
    if (!window.pane)
      return window;
    PumpIdle();
    for (wxChoice* combo : {window.pane->GetGroupCombo(), window.pane->GetSubstanceCombo()})
    {
      combo->SetSelection(0);
      wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
      chosen.SetInt(0);
      combo->ProcessWindowEvent(chosen);
    }
    QuaskoSectorTreeCtrl* tree = window.pane->GetTree();
    tree->SelectItem(tree->FindItem(&m_Doc->GetRootSector(), tree->GetRootItem()));
    PumpIdle();
    return window;
  }

  // Sewer losses of 10 % in place of 4 %, which changes what reaches the
  // water, and the first diffuse source's emission factor doubled, which
  // changes the gross emission too.
  void ChangeInputs()
  {
    auto* doc = dynamic_cast<QuaskoDoc*>(m_Doc);
    ASSERT_NE(doc, nullptr);
    const QuaskoInputRow* loss = nullptr;
    for (const QuaskoInputRow& row : SewageSystemInputRows())
      if (std::string(row.input) == kLossSewageSystemInput)
        loss = &row;
    ASSERT_NE(loss, nullptr);
    ASSERT_EQ(ApplyInputText(*doc, *loss, "10"), QuaskoInputApplied::Stored);

    std::function<QuaskoDiffuseSource*(QuaskoNode*)> factored = [&](QuaskoNode* node) -> QuaskoDiffuseSource* {
      QuaskoEmissionParameters parameters;
      if (auto* source = dynamic_cast<QuaskoDiffuseSource*>(node))
        return source->GetEmissionParameters(m_Substance, parameters) &&
                   parameters.GetFactors().kind == QuaskoEmissionFactor::kNumber && parameters.GetFactors().number > 0
                 ? source
                 : nullptr;
      if (auto* sector = dynamic_cast<QuaskoSector*>(node))
        for (QuaskoNode* child : sector->GetChildren())
          if (QuaskoDiffuseSource* found = factored(child))
            return found;
      return nullptr;
    };
    QuaskoDiffuseSource* source = factored(&m_Doc->GetRootSector());
    ASSERT_NE(source, nullptr);
    QuaskoEmissionParameters parameters;
    ASSERT_TRUE(source->GetEmissionParameters(m_Substance, parameters));
    QuaskoEmissionFactor factor = parameters.GetFactors();
    factor.number *= 2;
    source->SetEmissionFactor(factor, m_Substance);
  }

  // The model-run view with substance 0 of group 0 and the root sector
  // chosen; it becomes the active window.
  QuaskoComputeModelView* ComputeView()
  {
    auto* view = dynamic_cast<QuaskoComputeModelView*>(CChildFrame::ActiveViewOf(
      dynamic_cast<wxWindow*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindComputeModel)))));
    if (!view)
      return nullptr;
    for (int id : {QuaskoComputeModelView::kGroupComboId, QuaskoComputeModelView::kSubstanceComboId})
    {
      auto* box = Find<wxChoice>(*view, id);
      box->SetSelection(0);
      wxCommandEvent chosen(wxEVT_CHOICE, id);
      chosen.SetEventObject(box);
      chosen.SetInt(0);
      box->GetEventHandler()->ProcessEvent(chosen);
    }
    auto* tree = Find<QuaskoSectorTreeCtrl>(*view, QuaskoComputeModelView::kSectorTreeId);
    tree->SelectItem(tree->FindItem(&m_Doc->GetRootSector(), tree->GetRootItem()));
    return view;
  }

  // The compute button, then the events up to the run's end (the status
  // bar says so when the run's end has been handled).
  void Compute(QuaskoComputeModelView& view)
  {
    wxStatusBar* status = m_Frame->GetQuaskoStatusBar();
    status->SetStatusText(wxEmptyString, 0);
    ModalGuard guard(120000);
    view.OnCompute();
    ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return status->GetStatusText(0).StartsWith("Model run ended: "); },
                                               std::chrono::seconds(120)))
      << status->GetStatusText(0);
  }

  // Asserts that the window shows what the same choice made anew shows.
  static void ExpectSameAsANewChoice(const ResultWindow& window)
  {
    const std::vector<std::string> shown = window.Shown();
    const QuaskoResultChoice choice = window.pane->GetChoice();
    window.pane->SelectionChanged().emit(choice.group, choice.substance, choice.node);
    EXPECT_EQ(shown, window.Shown()) << "a new choice shows other numbers";
  }
};
} // namespace

TEST_F(ResultWindowsAfterRunTest, EveryOpenTableAndTheFlowDiagramShowTheNextRunsNumbersWithoutANewChoice)
{
  struct Before
  {
    std::vector<std::string> shown;
    int rebuilds = 0;
    QuaskoUGCtrl::Place place;
  };
  std::vector<ResultWindow> windows;
  std::vector<Before> before;
  for (int kind : {kViewKindSummaryTable, kViewKindTop10Table, kViewKindSingleTable, kViewKindTreatmentPlantTable,
                   kViewKindDetailedTable, kViewKindFlowDiagram})
  {
    SCOPED_TRACE(kind);
    const ResultWindow window = Open(kind);
    ASSERT_NE(window.pane, nullptr);
    Before was;
    if (QuaskoResultTableView* table = window.table)
    {
      // A block per canton makes the detailed table taller than its window.
      if (kind == kViewKindDetailedTable)
        ChooseInCombo(kCommandRegionMapCombo, "Cantons");
      // The user's place in the grid: a block of the last row's cells, the
      // current cell in it, scrolled down to it.
      QuaskoUGCtrl& grid = *table->GetGrid();
      const int last = grid.GetNumberRows() - 1;
      ASSERT_GE(last, 0);
      grid.SetGridCursor(last, 1);
      grid.SelectBlock(last, 0, last, 1);
      grid.MakeCellVisible(last, 1);
      was.place = grid.GetPlace();
      EXPECT_TRUE(kind != kViewKindDetailedTable || was.place.viewY > 0) << "scrolled";
      was.rebuilds = table->GetState().GetRebuildCount();
    }
    was.shown = window.Shown();
    ASSERT_FALSE(was.shown.empty());
    windows.push_back(window);
    before.push_back(was);
  }

  ChangeInputs();
  QuaskoComputeModelView* run = ComputeView();
  ASSERT_NE(run, nullptr);
  Compute(*run);
  EXPECT_TRUE(m_Messages.Boxes().empty()) << m_Messages.Last().text;

  for (std::size_t i = 0; i < windows.size(); ++i)
  {
    const ResultWindow& window = windows[i];
    SCOPED_TRACE(window.kind);
    EXPECT_NE(window.Shown(), before[i].shown) << "still the previous run's numbers";
    if (QuaskoResultTableView* table = window.table)
    {
      EXPECT_EQ(table->GetState().GetRebuildCount(), before[i].rebuilds + 1) << "read once";
      const QuaskoUGCtrl::Place place = table->GetGrid()->GetPlace();
      EXPECT_EQ(place.cursorRow, before[i].place.cursorRow);
      EXPECT_EQ(place.cursorColumn, before[i].place.cursorColumn);
      EXPECT_EQ(place.viewY, before[i].place.viewY);
      EXPECT_EQ(place.selection.size(), 1u);
      if (place.selection.size() == 1u)
      {
        EXPECT_EQ(place.selection[0].top, before[i].place.cursorRow);
        EXPECT_EQ(place.selection[0].right, 1);
      }
    }
    ExpectSameAsANewChoice(window);
  }
}

TEST_F(ResultWindowsAfterRunTest, EveryOpenMapOfResultsShowsTheNextRunsGridsInTheUsersViewAndLegend)
{
  // From the flow diagram's boxes: the net emission, zoomed in, in four
  // classes of the user's own; the gross emission to water per canton.
  const ResultWindow flow = Open(kViewKindFlowDiagram);
  ASSERT_NE(flow.diagram, nullptr);
  MyLayerWindow* net = OpenBox(flow, "27_netEmission.bin");
  ASSERT_NE(net, nullptr);
  {
    GvLayerView& view = *ViewOf(net);
    net->Zoom(0, view.GetClientSize().x / 3, view.GetClientSize().y / 3);
    std::vector<float> values;
    for (const std::vector<float>& row : Cells(*SelectedGrid(net)))
      for (float value : row)
        if (value != -1.0f)
          values.push_back(value);
    ASSERT_GT(values.size(), 100u);
    std::sort(values.begin(), values.end());
    const auto at = [&values](double share) { return double(values[std::size_t(share * (values.size() - 1))]); };
    GvMapLegend& legend = SelectedGrid(net)->GetLegend();
    legend.SetClasses(GvMapLegend::NUMERIC, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)},
                      {"low", "middle", "high", "highest"}, {at(0), at(0.25), at(0.5), at(0.75)},
                      {at(0.25), at(0.5), at(0.75), at(1)});
    legend.Write();
    legend.HasChanged();
  }
  MyLayerWindow* perCanton = OpenBox(flow, "3_grossemissionwater.bin");
  ASSERT_NE(perCanton, nullptr);
  ChooseInCombo(kCommandRegionMapCombo, "Cantons");
  ASSERT_NE(perCanton->GetRegionMap(), nullptr);

  // A map of an input, and a map of results of another project (one cell
  // of each marked): a run of this project leaves them as they are.
  const auto mark = [](GvLayerWindow* window) {
    return dynamic_cast<GvGrid<float>&>(*SelectedGrid(window)->GetGrid()).m_Rows[0][0] = 12345.0f;
  };
  CQuaskoMultiDocTemplate* maps = CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow);
  GvLayerWindow* input = OpenLayerWindow(m_App->GetOpenTulmorDocument(), "An input", maps);
  ASSERT_TRUE(CreateGridLayer("An input", "An input", input,
                              std::make_unique<DataReaderFromQuaskoGrid<float>>(
                                std::make_unique<quasko::DenseGrid<float>>(StudyArea.rows, StudyArea.columns, 1.0f))));
  TulmorDocument otherProject(std::make_unique<TestProjectDoc>(), maps);
  auto* otherBlock = flow.diagram->GetFields().back()->GetAction();
  GvLayerWindow* other = OpenLayerWindow(&otherProject, "Another project's map", maps);
  ASSERT_TRUE(CreateGridLayer("Another project's map", "Another project's map", other,
                              std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(
                                otherBlock->GetFolders(), otherBlock->GetGridFileName())));
  mark(input);
  mark(other);

  struct Before
  {
    MyLayerWindow* window;
    GvGridLayer* layer;
    std::vector<std::vector<float>> cells;
    WorldRect visible;
    std::vector<GvLayer*> layers;
    LegendClasses legend;
    std::string legendFile;
  };
  std::vector<Before> before;
  for (MyLayerWindow* window : {net, perCanton})
  {
    GvGridLayer* layer = SelectedGrid(window);
    ASSERT_NE(layer, nullptr);
    // Drawn once, so that a picture kept from then would show.
    ViewPicture(*ViewOf(window));
    before.push_back(Before{window, layer, Cells(*layer), ViewOf(window)->GetVisibleWorldRect(),
                            window->GetLayerCollection().GetLayers(), LegendClasses(layer->GetLegend()),
                            layer->GetProperty("legendfilename")});
  }
  EXPECT_EQ(before[0].legend.names.size(), 4u);
  EXPECT_GT(before[1].layers.size(), 1u) << "the overlays lie over the map";

  ChangeInputs();
  QuaskoComputeModelView* run = ComputeView();
  ASSERT_NE(run, nullptr);
  Compute(*run);
  EXPECT_TRUE(m_Messages.Boxes().empty()) << m_Messages.Last().text;

  for (const Before& was : before)
  {
    SCOPED_TRACE(was.window->GetName().utf8_string());
    MyLayerWindow* window = was.window;
    ASSERT_EQ(SelectedGrid(window), was.layer) << "the layer shown stays";
    GvGridLayer& layer = *was.layer;
    const std::vector<std::vector<float>>& cells = Cells(layer);
    EXPECT_TRUE(cells != was.cells) << "still the previous run's grid";
    EXPECT_TRUE(cells == AsANewMapReadsThem(layer)) << "not what a new map reads";
    EXPECT_EQ(ViewOf(window)->GetVisibleWorldRect(), was.visible) << "the user's zoom and place";
    EXPECT_EQ(window->GetLayerCollection().GetLayers(), was.layers) << "the layers and their order";
    EXPECT_TRUE(LegendClasses(layer.GetLegend()) == was.legend) << "the legend as it was";
    EXPECT_EQ(layer.GetProperty("legendfilename"), was.legendFile);

    // Every cell whose colour changed is drawn in its new colour, and its
    // info tip tells its new value.
    GvLayerView& view = *ViewOf(window);
    const wxImage picture = ViewPicture(view);
    int changed = 0, drawnNew = 0, drawnOld = 0;
    bool tipChecked = false;
    for (int row = 0; row < static_cast<int>(cells.size()); ++row)
      for (int column = 0; column < static_cast<int>(cells[row].size()); ++column)
      {
        const wxColour now = CellColour(layer, cells[row][column]);
        const wxColour then = CellColour(layer, was.cells[row][column]);
        double x = 0, y = 0;
        layer.CellCentre({row, column}, x, y);
        const int px = static_cast<int>(view.GetConversion().WorldToPixelX(x));
        const int py = static_cast<int>(view.GetConversion().WorldToPixelY(y));
        if (now == then || px < 0 || py < 0 || px >= picture.GetWidth() || py >= picture.GetHeight())
          continue;
        ++changed;
        drawnNew += PixelTesting::PixelOf(picture, px, py) == now;
        drawnOld += PixelTesting::PixelOf(picture, px, py) == then;
        if (!tipChecked && cells[row][column] != -1.0f)
        {
          EXPECT_EQ(layer.GetToolTipText(x, y), ArdentaLib::FormatG(cells[row][column], 15));
          tipChecked = true;
        }
      }
    EXPECT_GT(changed, 0) << "no cell in view changed its colour";
    EXPECT_EQ(drawnOld, 0) << "of " << changed << " cells in view whose colour changed";
    EXPECT_GE(drawnNew, changed * 9 / 10) << "the borders cover a few";
  }
  EXPECT_EQ(perCanton->GetRegionMap()->GetName(), "Cantons");

  for (GvLayerWindow* window : {input, other})
    EXPECT_EQ(Cells(*SelectedGrid(window))[0][0], 12345.0f) << window->GetName() << " was read again";
  EXPECT_TRUE(CloseAndWait(other));
}
