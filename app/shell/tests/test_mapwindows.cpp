// The program's map windows under a virtual display, on the demo project's
// results computed by the model run: a result summed in a map window with
// its first legend, the region maps of the combo box shown per region, the
// combo boxes that follow the active window, the map commands, go-to, and
// layers laid over every map window.

#include <gdal.h>

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/listbox.h>
#include <wx/tglbtn.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "algorithms/studyarea.h"
#include "app/core/commandids.h"
#include "app/core/maplayerrules.h"
#include "app/core/modelgridreaders.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/gotodialog.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/mapcataloguedialog.h"
#include "app/shell/mylayerwindow.h"
#include "app/shell/toolbarcombobox.h"
#include "framework/base/resourcetext.h"
#include "resources/tulmorresource.h"
#include "app/ui/quaskostatusbar.h"
#include "dialogtesting.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/ui/tests/pixels.h"
#include "modelcore/asciigrid.h"
#include "modelcore/densegrid.h"
#include "project/mapdefinitions.h"
#include "project/quaskodoc.h"
#include "project/tests/computefixture.h"
#include "project/tests/demoproject.h"
#include "mapwindowtesting.h"
#include "shelltesting.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvgridlayer.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/gvpolygonlayer.h"
#include "viewer/tests/shapefixture.h"
#include "viewer/ui/gvtoolspages.h"
#include "viewer/ui/gvtoolbar.h"
#include "viewer/ui/gvgenerateclassboundsdlg.h"
#include "viewer/ui/gvgeneratecolorsdlg.h"
#include "viewer/ui/gvgeneratelabelsdlg.h"
#include "viewer/ui/gvgradientlistbox.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlegendbar.h"
#include "viewer/ui/gvlegendeditordlg.h"
#include "viewer/ui/gvlegendlistbox.h"

namespace fs = std::filesystem;
using computetest::AllSubstances;
using computetest::RunEverySubstance;
using computetest::SilentProgress;

namespace
{
// The name serves twice: as the result file looked for in the result folder and as the start of
// the legend file's name, as in "27_netEmission.bin - Total.txt".
const std::string kNetEmission = "27_netEmission.bin";

// The first page of a PDF file read back through GDAL at dpi pixels an
// inch, an empty picture when it cannot be read; none when this GDAL has
// no PDF reader (it may only write them).
std::optional<wxImage> PdfPage(const std::string& path, int dpi)
{
  // The drivers must be registered before one can be found by name. Calling this again for a later
  // page does no harm.
  GDALAllRegister();
  GDALDriverH reader = GDALGetDriverByName("PDF");
  // Being registered is not enough: the driver must also be able to open files and to deliver them
  // as rasters. If one of the two is lacking the result is nullopt, which the tests turn into a
  // skip and not a failure.
  if (!reader || !GDALGetMetadataItem(reader, GDAL_DCAP_OPEN, nullptr) ||
      !GDALGetMetadataItem(reader, GDAL_DCAP_RASTER, nullptr))
    return std::nullopt;
  // The option list points into this string, so the string has to live until the file is open. A
  // PDF point is 1/72 inch: 72 dpi gives one pixel a point and 144 dpi gives two.
  const std::string resolution = "DPI=" + std::to_string(dpi);
  const char* const options[] = {resolution.c_str(), nullptr};
  GDALDatasetH page = GDALOpenEx(path.c_str(), GDAL_OF_RASTER, nullptr, options, nullptr);
  if (!page)
    return wxImage();
  const int width = GDALGetRasterXSize(page);
  const int height = GDALGetRasterYSize(page);
  // The pixels are left uninitialised, which is fine because a successful read overwrites the
  // whole image and a failed one returns an empty image in its place.
  wxImage image(width, height, false);
  const int bands[] = {1, 2, 3};
  // Fewer than three bands counts as unreadable. The spacings of 3 bytes to the next pixel, width
  // * 3 to the next row and 1 to the next band interleave red, green and blue as wxImage stores
  // them: 100 pixels take 300 bytes a row.
  const bool read = GDALGetRasterCount(page) >= 3 &&
                    GDALDatasetRasterIO(page, GF_Read, 0, 0, width, height, image.GetData(), width, height, GDT_Byte, 3,
                                        const_cast<int*>(bands), 3, width * 3, 1) == CE_None;
  // The dataset is closed before the result is looked at, so a failed read does not leak it.
  GDALClose(page);
  return read ? image : wxImage();
}

// The centre of the visible world rectangle.
wxRealPoint VisibleCentre(const GvLayerView& view)
{
  const WorldRect rect = view.GetVisibleWorldRect();
  return {(rect.xMin + rect.xMax) / 2, (rect.yMin + rect.yMax) / 2};
}

// Each test gets its own copy of the demo project with the model already run over it, so the map
// windows read real result files. The first substance is the one shown, and m_ResultFolder and
// m_Legends say where its results and the legend files lie.
class MapWindowTest : public ShellTest
{
protected:
  void SetUp() override
  {
    const std::string settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(settings.empty());
    m_Settings = settings;
    ASSERT_TRUE(m_App->InitInstance());
    m_Frame = m_App->GetMainFrame();
    m_Doc = dynamic_cast<QuaskoDoc*>(m_App->OpenDocumentFile(settings));
    ASSERT_NE(m_Doc, nullptr) << m_Messages.Last().text;

    // Every substance over the whole tree, as the model-run view runs it.
    SilentProgress progress;
    ASSERT_GT(RunEverySubstance(*m_Doc, progress), 0);
    // A message during the run would mean incomplete results, so the set-up stops here and does
    // not let a later map check fail for an unclear reason.
    ASSERT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
    m_Substance = AllSubstances(*m_Doc).front();
    // This fills m_ResultFolder with the folder of the first substance for the root sector, the
    // folder from which OpenNetEmission reads.
    m_Doc->MakeNodeDataPath(nullptr, m_ResultFolder, &m_Doc->GetRootSector(), m_Substance);
    m_Legends = GvMapLegend::GetLegendsDir();
  }

  // The result is null when a window of that name is already open; that window is brought forward
  // instead. Callers that open a map therefore use names not yet taken.
  GvLayerWindow* Open(const std::string& name)
  {
    return OpenLayerWindow(m_App->GetOpenTulmorDocument(), name,
                           CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow));
  }

  // A new map window of the substance's net emission over the whole tree.
  MyLayerWindow* OpenNetEmission(const std::string& name = "Net emission")
  {
    // The cast also passes on a null from Open, so one check covers both no new window and a
    // window of another type.
    auto* window = dynamic_cast<MyLayerWindow*>(Open(name));
    if (!window)
      return nullptr;
    // The reader is handed over to the layer creation. It takes a list of folders and one file
    // name; here the list has a single folder.
    const bool created = CreateGridLayer(kNetEmission, name, window,
                                         std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(
                                           std::vector<std::string>{m_ResultFolder}, kNetEmission));
    EXPECT_TRUE(created) << m_Messages.Last().text;
    // Pending events and idle work are let through, so that a test which measures the view or
    // reads the shared controls finds them settled.
    PumpIdle();
    return created ? window : nullptr;
  }

  // The result is null when the selected layer is not a grid, for example right after a shape file
  // has been opened.
  static GvGridLayer* Selected(GvLayerWindow* window) { return dynamic_cast<GvGridLayer*>(window->GetSelectedLayer()); }

  static GvLayerView* View(GvLayerWindow* window) { return dynamic_cast<GvLayerView*>(window->GetLayerView()); }

  // Runs a command through the main frame's route, as its menu item does.
  void Command(int command) { SendMenuCommand(m_Frame, command); }

  void Show(int viewKind) { m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(viewKind)); }

  CMyToolBarComboBoxButton* Combo(int command) { return m_Frame->FindToolBarCombo(command); }

  // A missing map is recorded as a failure here, and null is returned as well, so a caller that
  // goes on to use the pointer still has to check it.
  QuaskoRegionMapDefinition* RegionMap(const std::string& name)
  {
    for (QuaskoRegionMapDefinition* map : m_Doc->GetRegionMaps().Items())
      if (map->GetName() == name)
        return map;
    ADD_FAILURE() << "no region map " << name;
    return nullptr;
  }

  // The layers of a window that are no grid layers: the overlays.
  static std::vector<GvLayer*> Overlays(GvLayerWindow* window)
  {
    // The pointers stay owned by the window's collection and come in its order, so a test can
    // compare the whole vector with the layers it expects.
    std::vector<GvLayer*> overlays;
    for (GvLayer* layer : window->GetLayerCollection().GetLayers())
      if (!dynamic_cast<GvGridLayer*>(layer))
        overlays.push_back(layer);
    return overlays;
  }

  std::string m_Settings;
  CMainFrame* m_Frame = nullptr;
  QuaskoDoc* m_Doc = nullptr;
  QuaskoSubstance* m_Substance = nullptr;
  std::string m_ResultFolder;
  std::string m_Legends;
};
} // namespace

TEST_F(MapWindowTest, ASummedResultOpensInAMapWindowWithSevenClassesFromItsData)
{
  // The file must be absent at first; otherwise finding it after the window has opened would not
  // show that opening wrote it.
  const std::string legendFile = m_Legends + "/" + kNetEmission + " - Total.txt";
  ASSERT_FALSE(fs::exists(legendFile));
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(m_Frame->GetActiveChild(), window);
  EXPECT_TRUE(window->GetTitle().Contains("Net emission")) << window->GetTitle();
  EXPECT_FALSE(window->IsBarShown(GvLayerWindow::BAR_LAYER_LIST));
  EXPECT_FALSE(window->IsBarShown(GvLayerWindow::BAR_TOOLS));
  EXPECT_TRUE(window->IsBarShown(GvLayerWindow::BAR_LEGEND));

  GvGridLayer* layer = Selected(window);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetProperty("legendfilename"), kNetEmission + " - Total.txt");
  EXPECT_TRUE(fs::exists(legendFile)) << "the first legend is written";
  // Seven classes from the smallest to the largest value of the sum.
  const GvGridBase& grid = *layer->GetGrid();
  // Starting from plus and minus infinity lets the first data value replace both. A grid without
  // any data would leave infinity below minus infinity, which the assertion after the loop
  // rejects, as it does a grid of a single value.
  double smallest = HUGE_VAL, largest = -HUGE_VAL;
  GvCellLocation largestCell{0, 0};
  for (int r = 0; r < grid.GetRows(); ++r)
    for (int c = 0; c < grid.GetColumns(); ++c)
      if (const double value = grid.GetValue(r, c); value != grid.GetNoDataValue())
      {
        smallest = std::min(smallest, value);
        // The cell is compared before the maximum is raised; the other way round no value could be
        // greater than the maximum. Among equal largest values the first cell is kept.
        if (value > largest)
          largestCell = {r, c};
        largest = std::max(largest, value);
      }
  ASSERT_LT(smallest, largest) << "the demo's result has data";
  const GvMapLegend& legend = layer->GetLegend();
  ASSERT_EQ(legend.GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(legend.GetLowerBounds().front(), smallest);
  EXPECT_DOUBLE_EQ(legend.GetUpperBounds().back(), largest);

  // The fitted view shows the largest cell in the colour of the last class.
  GvLayerView* view = View(window);
  ASSERT_NE(view, nullptr);
  double x = 0, y = 0;
  // The way from cell to pixel has two steps: the cell's centre in world coordinates, then the
  // view's conversion to pixels. The colour expected there is the one the legend gives for the
  // cell's value.
  layer->CellCentre(largestCell, x, y);
  const wxImage picture = ViewPicture(*view);
  const COLORREF colour = layer->GetLegend().GetColor(largest);
  const int px = static_cast<int>(view->GetConversion().WorldToPixelX(x));
  const int py = static_cast<int>(view->GetConversion().WorldToPixelY(y));
  // The pixel is checked to lie inside the picture before it is read.
  ASSERT_TRUE(picture.GetWidth() > px && picture.GetHeight() > py && px >= 0 && py >= 0);
  EXPECT_EQ(PixelTesting::PixelOf(picture, px, py), wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));

  // The cell under the mouse reaches the status bar until the mouse leaves.
  layer->CellUnderCursor.emit(layer->BuildCellInfo(largestCell.row, largestCell.column));
  EXPECT_TRUE(m_Frame->GetQuaskoStatusBar()->GetStatusText(0).StartsWith("("))
    << m_Frame->GetQuaskoStatusBar()->GetStatusText(0);
  window->SignalMapLeft.emit();
  EXPECT_EQ(m_Frame->GetQuaskoStatusBar()->GetStatusText(0), "");

  // Opening the same map again brings its window forward with no second
  // layer; another name opens another window.
  Show(kViewKindSources);
  // The pages are counted after the sources view has been shown, because that may add a page of
  // its own. The count then has to stay the same when the map is asked for again.
  const size_t windows = m_Frame->GetClientWindow()->GetPageCount();
  EXPECT_EQ(Open("Net emission"), nullptr);
  EXPECT_EQ(m_Frame->GetActiveChild(), window);
  EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), 2u) << "the map and the demo's canton borders";
  EXPECT_EQ(m_Frame->GetClientWindow()->GetPageCount(), windows);
  // A null document is allowed here and stands for the project that is open.
  GvLayerWindow* other =
    OpenLayerWindow(nullptr, "Another map", CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow));
  ASSERT_NE(other, nullptr) << "without a document, the open project's";
  EXPECT_EQ(m_Frame->GetClientWindow()->GetPageCount(), windows + 1);
}

TEST_F(MapWindowTest, AMapOfOneValueShowsOneClassInItsLegend)
{
  // The value -1 marks no data, and the loops then give every cell 60, so the smallest and the
  // largest value coincide.
  quasko::DenseGrid<float> cells(StudyArea.rows, StudyArea.columns, -1.0f);
  for (int r = 0; r < StudyArea.rows; ++r)
    for (int c = 0; c < StudyArea.columns; ++c)
      cells.Set({r, c}, 60.0f);
  auto* window = dynamic_cast<MyLayerWindow*>(Open("Sixty"));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(CreateGridLayer("Sixty", "Sixty", window, std::make_unique<DataReaderFromQuaskoGrid<float>>(&cells)))
    << m_Messages.Last().text;
  PumpIdle();
  GvLegendListBox* list = window->GetLegendBar()->GetSingleList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetLegend(), nullptr);
  // With both bounds at 60 there is nothing to divide, so the legend has one class labelled with
  // the same number twice instead of seven equal ones.
  EXPECT_EQ(list->GetItemCount(), 1u);
  EXPECT_EQ(list->GetLegend()->GetNameItems(), std::vector<std::string>{"60.00 ... 60.00"});
  // The reader was given the address of cells, a local variable. Closing the window and waiting
  // for it ends any use of them before they go out of scope.
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(MapWindowTest, ARegionMapChosenShowsTheMeanPerRegionAndHoldsOnlyThatMapsGrid)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  // The rows of the sum are copied now, because choosing a region map replaces the layer and its
  // grid; the means are later worked out from this copy.
  std::vector<std::vector<float>> total = dynamic_cast<const GvGrid<float>&>(*Selected(window)->GetGrid()).m_Rows;
  CMyToolBarComboBoxButton* regionMaps = Combo(kCommandRegionMapCombo);
  ASSERT_NE(regionMaps, nullptr);
  EXPECT_TRUE(regionMaps->IsEnabled()) << "a summed result reads the combo box";
  EXPECT_EQ(regionMaps->GetCurSel(), 0) << "the whole area";
  QuaskoRegionMapDefinition* cantons = RegionMap("Cantons");
  QuaskoRegionMapDefinition* districts = RegionMap("Districts");
  ASSERT_TRUE(cantons && districts);

  // The item is looked up by the definition it carries, so the test does not depend on the order
  // of the entries. The layer is fetched again afterwards, since the choice puts a new one in
  // place.
  regionMaps->SelectItem(regionMaps->FindItemByData(cantons), true);
  GvGridLayer* layer = Selected(window);
  ASSERT_NE(layer, nullptr);
  using Choropleth = ChoroplethReaderFromQuaskoGridFolderList<float, int>;
  EXPECT_NE(dynamic_cast<Choropleth*>(layer->GetReader()), nullptr);
  EXPECT_EQ(layer->GetProperty("legendfilename"), kNetEmission + " - Cantons.txt");
  EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), 2u) << "the total gave way to it, under the borders";
  EXPECT_EQ(window->GetRegionMap(), cantons);
  EXPECT_FALSE(cantons->GetRegionNames().empty()) << "the window holds the cantons' grid";

  // Each canton's cells show the canton's sum divided by its cell count.
  std::unique_ptr<quasko::Grid<int>> regions;
  // The region numbers are read afresh from the raster file, so the expected means do not rest on
  // the grid that the window itself has loaded.
  ASSERT_TRUE(quasko::ReadAsciiIntGrid(cantons->rasterPath, regions, quasko::kDenseGrid));
  // For each region number the pair holds the sum of the values and the count of cells.
  std::map<int, std::pair<double, int>> sums;
  for (int r = 0; r < regions->Rows(); ++r)
    for (int c = 0; c < regions->Columns(); ++c)
      if (const int id = regions->Get({r, c}); id != regions->NoData())
      {
        // A cell without data adds 0 to the sum but still counts as a cell. A canton with the
        // values 4, no data and 2 has the mean 6 / 3 = 2, not 6 / 2 = 3.
        sums[id].first += total[r][c] == -1.0f ? 0.0 : total[r][c];
        ++sums[id].second;
      }
  ASSERT_GE(sums.size(), 2u);
  const GvGridBase& means = *layer->GetGrid();
  for (int r = 0; r < regions->Rows(); ++r)
    for (int c = 0; c < regions->Columns(); ++c)
    {
      const int id = regions->Get({r, c});
      // A cell that belongs to no region is expected to carry the no-data value of the means, -1.
      const double expected = id == regions->NoData() ? -1.0 : sums[id].first / sums[id].second;
      // The tolerance is relative, one millionth of the expected mean: 0.002 for a mean of 2000. A
      // mean of 0 therefore has to match exactly.
      ASSERT_NEAR(means.GetValue(r, c), expected, std::abs(expected) * 1e-6) << r << "," << c;
    }

  // The same map again, then another: one use of a grid at a time, and the
  // change signal of the map shown only.
  regionMaps->SelectItem(regionMaps->FindItemByData(cantons), true);
  regionMaps->SelectItem(regionMaps->FindItemByData(districts), true);
  EXPECT_EQ(window->GetRegionMap(), districts);
  EXPECT_TRUE(cantons->GetRegionNames().empty()) << "every use of the cantons' grid was given back";
  EXPECT_FALSE(districts->GetRegionNames().empty());
  layer = Selected(window);
  // The signal of the map shown earlier is sent by hand. If the window still listened to it, the
  // layer would be rebuilt and the selected pointer would differ from the one just stored.
  cantons->SignalChanged().emit(cantons);
  EXPECT_EQ(Selected(window), layer) << "a map no longer shown rebuilds nothing";
  EXPECT_EQ(layer->GetProperty("legendfilename"), kNetEmission + " - Districts.txt");

  // Item 0 is the whole area: the total comes back, the window no longer has a region map, and its
  // use of the districts' grid ends.
  regionMaps->SelectItem(0, true);
  EXPECT_EQ(Selected(window)->GetProperty("legendfilename"), kNetEmission + " - Total.txt");
  EXPECT_EQ(window->GetRegionMap(), nullptr);
  EXPECT_TRUE(districts->GetRegionNames().empty());

  // A region map removed in the map catalogue gives way to the total; the
  // window closes safely.
  regionMaps->SelectItem(regionMaps->FindItemByData(cantons), true);
  {
    // The catalogue lives in a block of its own and is gone before the window is checked. The map
    // it removes is the one chosen just before, so the window has to react to the loss of what it
    // shows.
    QuaskoMapCatalogueDialog catalogue(m_Frame, m_Doc->GetRegionMaps(), m_Doc->GetOverlayMaps());
    catalogue.GetList()->SetSelection(catalogue.GetList()->FindString("Cantons", true));
    m_Messages.QueueAnswer(ArdentaLib::IDYES);
    catalogue.Remove();
  }
  // From here on cantons points to a removed definition, so the checks read the list and the
  // window and leave that pointer alone.
  EXPECT_EQ(m_Doc->GetRegionMaps().Size(), 1u);
  EXPECT_EQ(window->GetRegionMap(), nullptr);
  EXPECT_EQ(Selected(window)->GetProperty("legendfilename"), kNetEmission + " - Total.txt");
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(MapWindowTest, AnActiveMapWindowSelectsItsRegionMapAndUnitInTheSharedCombos)
{
  MyLayerWindow* regional = OpenNetEmission("Regional");
  ASSERT_NE(regional, nullptr);
  CMyToolBarComboBoxButton* regionMaps = Combo(kCommandRegionMapCombo);
  QuaskoRegionMapDefinition* districts = RegionMap("Districts");
  regionMaps->SelectItem(regionMaps->FindItemByData(districts), true);

  // A plain grid with a unit, as a diagram opens one.
  quasko::DenseGrid<float> cells(StudyArea.rows, StudyArea.columns, -1.0f);
  // One cell with a value is enough for the layer to have data; the rest stay at the no-data
  // value.
  cells.Set({0, 0}, 5.0f);
  auto* plain = dynamic_cast<MyLayerWindow*>(Open("Plain"));
  ASSERT_NE(plain, nullptr);
  CMyToolBarComboBoxButton* units = Combo(kCommandUnitCombo);
  // The unit is taken from item 2 of the combo box, so activating this window later must bring the
  // box back to index 2.
  plain->SetUnit(units->GetItemData(2));
  ASSERT_TRUE(CreateGridLayer("Plain", "Plain", plain, std::make_unique<DataReaderFromQuaskoGrid<float>>(&cells)));
  // A plain grid has no area in its legend name: "Plain.txt", without the " - Total" or " -
  // Districts" of a summed result.
  EXPECT_EQ(Selected(plain)->GetProperty("legendfilename"), "Plain.txt");

  // Neither window has a level or an output map. Both boxes are first set to item 1, so that the
  // -1 found after activation comes from the activation.
  const std::vector<int> cleared = {kCommandLevelCombo, kCommandOutputMapCombo};
  for (int command : cleared)
    Combo(command)->SelectItem(1);
  // The plain window was opened last and is active, so this is a real change of window. The boxes
  // must take the Districts map from this window and show no unit, as none was set for it.
  regional->ActivateFrame();
  EXPECT_EQ(regionMaps->GetCurSel(), regionMaps->FindItemByData(districts));
  EXPECT_EQ(units->GetCurSel(), -1);
  for (int command : cleared)
    EXPECT_EQ(Combo(command)->GetCurSel(), -1) << command;
  EXPECT_TRUE(m_Frame->UpdateCommand(kCommandRegionMapCombo).IsAvailable());

  plain->ActivateFrame();
  EXPECT_EQ(regionMaps->GetCurSel(), 0) << "no region map: the whole area";
  EXPECT_EQ(units->GetCurSel(), 2);
  EXPECT_FALSE(m_Frame->UpdateCommand(kCommandRegionMapCombo).IsAvailable()) << "a plain grid has no regions";
}

TEST_F(MapWindowTest, TheMapCommandsZoomAroundTheCentreSetTheToolAndSaveTheGrid)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  GvLayerView* view = View(window);
  const WorldRect fitted = view->GetVisibleWorldRect();
  // Deep enough that the view shows map on every side, so that no clamp to
  // the map moves it.
  for (int i = 0; i < 12; ++i)
    Command(kCommandZoomIn);
  const WorldRect deep = view->GetVisibleWorldRect();
  EXPECT_LT(deep.xMax - deep.xMin, (fitted.xMax - fitted.xMin) / 2);
  // This is the width of one screen pixel in world units at the deep zoom, used as the tolerance
  // for the centre. The deep view is less than half as wide as the fitted one, so the same
  // tolerance is strict for the fitted view below.
  const double pixel = (deep.xMax - deep.xMin) / view->GetClientSize().x;
  for (int command : {kCommandZoomIn, kCommandZoomOut})
  {
    // The centre is read again before each command, so that the rounding of one zoom does not add
    // to that of the next.
    const wxRealPoint centre = VisibleCentre(*view);
    Command(command);
    EXPECT_NEAR(VisibleCentre(*view).x, centre.x, pixel) << command;
    EXPECT_NEAR(VisibleCentre(*view).y, centre.y, pixel) << command;
  }
  Command(kCommandFit);
  EXPECT_NEAR(view->GetVisibleWorldRect().xMin, fitted.xMin, pixel);
  EXPECT_NEAR(view->GetVisibleWorldRect().yMax, fitted.yMax, pixel);

  // Each menu command is paired with the tool mode that the window must report after it.
  const struct
  {
    int command;
    int mode;
  } tools[] = {{kCommandPan, GvLayerWindow::TOOL_PAN},
               {kCommandZoomArea, GvLayerWindow::TOOL_AREA_ZOOM},
               {kCommandLayerTool, GvLayerWindow::TOOL_LAYER}};
  wxAuiToolBar* overlayBar = m_Frame->GetToolBar(CMainFrame::kOverlayToolBarId);
  ASSERT_NE(overlayBar, nullptr);
  for (const auto& tool : tools)
  {
    Command(tool.command);
    EXPECT_EQ(window->GetToolMode(), tool.mode);
    // Tool bar states are normally refreshed in idle time. The call asks for the refresh now, so
    // that the toggled state read below belongs to the command just run.
    overlayBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    // With each tool in use all three are looked at, nine comparisons in the end, so a tool that
    // stayed checked after another was chosen would be noticed.
    for (const auto& other : tools)
    {
      EXPECT_EQ(m_Frame->UpdateCommand(other.command).IsChecked(), other.command == tool.command);
      EXPECT_EQ(overlayBar->GetToolToggled(ToolkitId(other.command)), other.command == tool.command)
        << "the tool bar shows the tool in use: " << other.command;
    }
  }
  EXPECT_TRUE(m_Frame->UpdateCommand(kCommandLegendEditor).IsAvailable()) << "the legend editor is installed";

  // The grid is saved at the study area's place.
  ASSERT_TRUE(m_Frame->UpdateCommand(kCommandSaveGridLayer).IsAvailable());
  // The file name is queued before the command, which asks for it while it runs.
  m_Files.answers.push_back(m_Folder / "saved.asc");
  Command(kCommandSaveGridLayer);
  ASSERT_EQ(m_Files.choices.size(), 1u);
  EXPECT_TRUE(m_Files.choices[0].save);
  EXPECT_EQ(m_Files.choices[0].defaultExtension, "asc");
  std::ifstream saved(m_Folder / "saved.asc");
  // The extra parentheses round the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string header((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // The header must carry the place of the study area and not a bare grid's origin: left edge
  // 48000 and 168 rows.
  EXPECT_NE(header.find("XLLCORNER 48000\n"), std::string::npos) << header.substr(0, 120);
  EXPECT_NE(header.find("NROWS 168\n"), std::string::npos);

  Show(kViewKindSources);
  EXPECT_FALSE(m_Frame->UpdateCommand(kCommandSaveGridLayer).IsAvailable()) << "no map window is active";
}

// An edit that counts what is done and undone, held by a map window's
// history as any edit.
class CountingCommand : public GvCommand
{
public:
  // The command keeps a reference to the caller's counter, so the balance of Do and Undo can be
  // read from outside after the history has taken the command over.
  explicit CountingCommand(int& count) : m_Count(count) {}
  void Do() override { ++m_Count; }
  void Undo() override { --m_Count; }
  // Storing plays no part in this test; the empty Read and Write are here because the command
  // interface asks for them.
  void Read(const xercesc::DOMElement*) override {}
  void Write(xercesc::DOMElement*) const override {}
  std::string GetDescription() const override { return "count"; }

private:
  // The variable referred to must outlive every Do and Undo on the command, and the command
  // belongs to the window's history.
  int& m_Count;
};

TEST_F(MapWindowTest, TheEditMenuUndoesRedoesAndCopiesWhenTheKeysWouldAndOnlyThen)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  wxMenuBar* menus = m_Frame->GetMenuBar();
  // The menu is found through the program's own resource text, freed of its mnemonic mark, so the
  // test has no second copy of the title to keep in step.
  const int index = menus->FindMenu(wxStripMenuCodes(wxString::FromUTF8(LoadResourceString(IDS_MENU_EDIT))));
  ASSERT_NE(index, wxNOT_FOUND);
  wxMenu* edit = menus->GetMenu(static_cast<std::size_t>(index));
  // Separators are written as "-", so a single comparison checks the entries, their order and
  // their grouping.
  std::vector<std::string> labels;
  for (const wxMenuItem* item : edit->GetMenuItems())
    labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
  EXPECT_EQ(labels, (std::vector<std::string>{"Undo", "Redo", "-", "Copy"}));
  // The state the user sees when the menu opens.
  const auto enabled = [this, edit](int command) {
    // The update handlers are run before the state is read; without this the menu would still show
    // the state of its last update.
    edit->UpdateUI(m_Frame);
    return edit->IsEnabled(ToolkitId(command));
  };
  EXPECT_TRUE(enabled(kCommandEditCopy)) << "the map shows";
  EXPECT_FALSE(enabled(kCommandEditUndo)) << "nothing done yet";
  EXPECT_FALSE(enabled(kCommandEditRedo));

  // The counter goes from 0 to 1 when the command is added, since Add carries it out, back to 0 on
  // Undo and to 1 again on Redo. A second Do or a missing one would show in the number.
  int count = 0;
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  history.Add(std::make_unique<CountingCommand>(count));
  EXPECT_TRUE(enabled(kCommandEditUndo));
  EXPECT_FALSE(enabled(kCommandEditRedo));
  Command(kCommandEditUndo);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(enabled(kCommandEditUndo));
  EXPECT_TRUE(enabled(kCommandEditRedo));
  Command(kCommandEditRedo);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(enabled(kCommandEditUndo));
  EXPECT_FALSE(enabled(kCommandEditRedo));

  // Copy puts the visible map on the clipboard, as Ctrl+C does.
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard is emptied first, so a bitmap found later must come from the Copy command. It is
  // closed again before the command, which has to open it for itself.
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
  Command(kCommandEditCopy);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxBitmapDataObject copied;
  const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(copied);
  // The clipboard is closed before the result is asserted, so a failure does not leave it open.
  wxTheClipboard->Close();
  ASSERT_TRUE(got);
  GvLayerView* view = View(window);
  // The picture is as wide as the part of the map that is visible, in pixels. The view's client
  // width would be the wrong measure where the map does not fill the view.
  const PixelRect map = WorldRectToPixelRect(view->GetVisibleMapRect(), view->GetConversion());
  EXPECT_EQ(copied.GetBitmap().GetWidth(), map.Width());

  // Another window active: the map window's edits are not the user's to
  // undo from there.
  Show(kViewKindSources);
  EXPECT_FALSE(enabled(kCommandEditUndo));
}

TEST_F(MapWindowTest, GoToCentresTheViewOnThePointAndPutsThePointerThere)
{
  Show(kViewKindSources);
  EXPECT_FALSE(m_Frame->UpdateCommand(kCommandGoto).IsAvailable());
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(m_Frame->UpdateCommand(kCommandGoto).IsAvailable());
  GvLayerView* view = View(window);
  // Deep enough that the point can be centred without the clamp to the map
  // moving it.
  for (int i = 0; i < 12; ++i)
    Command(kCommandZoomIn);

  OnModal<GotoDialog> enter([](GotoDialog& dialog) {
    // The limits offered are the study area's edges: 48000 + 120 * 500 = 108000 on the right and
    // 56000 + 168 * 500 = 140000 at the top.
    EXPECT_EQ(dialog.bounds.minX, 48000);
    EXPECT_EQ(dialog.bounds.maxX, 48000 + 120 * 500);
    EXPECT_EQ(dialog.bounds.maxY, 56000 + 168 * 500);
    // The point (78000, 98000) is the middle between 48000 and 108000 and between 56000 and
    // 140000, as far from the edges as it can be.
    Find<wxTextCtrl>(dialog, GotoDialog::kXEditId)->SetValue("78000");
    Find<wxTextCtrl>(dialog, GotoDialog::kYEditId)->SetValue("98000");
    Click(dialog, wxID_OK);
  });
  ModalGuard guard;
  // The command returns when the dialog has closed, so the view can be measured directly after it.
  Command(kCommandGoto);
  ASSERT_TRUE(enter.Acted());
  // The point lies at the centre of the client area.
  const Pixel2WorldConv& conversion = view->GetConversion();
  const wxSize client = view->GetClientSize();
  EXPECT_NEAR(conversion.WorldToPixelX(78000), client.x / 2, 1.0);
  EXPECT_NEAR(conversion.WorldToPixelY(98000), client.y / 2, 1.0);
  // Adding 0.5 before the cast rounds to the nearest pixel: 200.6 becomes 201 and not 200. The
  // point is then turned into screen coordinates, because the pointer's position is reported in
  // those.
  const wxPoint expected = view->ClientToScreen(wxPoint(static_cast<int>(conversion.WorldToPixelX(78000) + 0.5),
                                                        static_cast<int>(conversion.WorldToPixelY(98000) + 0.5)));
  // The new pointer position may arrive with a later event, so the test waits for it instead of
  // comparing once.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return wxGetMousePosition() == expected; }))
    << "pointer at " << wxGetMousePosition().x << "," << wxGetMousePosition().y << ", expected " << expected.x << ","
    << expected.y;
}

TEST_F(MapWindowTest, ALayerLaidOverTheMapWindowsGoesIntoEachAndOutOfEach)
{
  MyLayerWindow* first = OpenNetEmission("First");
  MyLayerWindow* second = OpenNetEmission("Second");
  ASSERT_TRUE(first && second);
  GvGridLayer* firstSelected = Selected(first);
  GvGridLayer* secondSelected = Selected(second);
  // The rectangle is stored before the overlay is added, because adding a layer must not refit the
  // view.
  const WorldRect shown = View(second)->GetVisibleWorldRect();

  // A layer of its own standing in for an overlay.
  quasko::DenseGrid<float> cells(2, 2, -1.0f);
  // The layer is created without a window, so the one reference to it belongs to this test, which
  // gives it back at the end.
  GvGridLayer* overlay =
    NewGridLayer("Overlay.txt", "Overlay", std::make_unique<DataReaderFromQuaskoGrid<float>>(&cells), nullptr);
  ASSERT_NE(overlay, nullptr);
  m_Frame->AddLayerToMapWindows(overlay);
  // Each window shows its grid and the demo's canton borders.
  for (MyLayerWindow* window : {first, second})
    EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), 3u);
  // One reference held here and one from each of the two windows make 3.
  EXPECT_EQ(overlay->GetRefCount(), 3);
  EXPECT_EQ(Selected(first), firstSelected) << "each window keeps its selection";
  EXPECT_EQ(Selected(second), secondSelected);
  EXPECT_NEAR(View(second)->GetVisibleWorldRect().xMin, shown.xMin, 1e-6) << "and what its view shows";

  m_Frame->RemoveLayerFromMapWindows(overlay);
  for (MyLayerWindow* window : {first, second})
    EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), 2u);
  // After both windows have let go, this is the last reference. Release returns the number left,
  // 0, and the pointer is not used again.
  EXPECT_EQ(overlay->Release(), 0);
}

TEST_F(MapWindowTest, TheLegendEditorRewritesTheMapsLegendOnOKAndLeavesItOnCancel)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  GvGridLayer* layer = Selected(window);
  const std::string legendFile = m_Legends + "/" + kNetEmission + " - Total.txt";
  // The file is read anew on each call, so the texts from before and after the cancelled edit can
  // be compared whole.
  auto fileText = [&legendFile] {
    std::ifstream in(legendFile);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = fileText();
  ASSERT_EQ(layer->GetLegend().GetNClasses(), 7);
  ModalGuard guard;

  {
    // The handler sits in a block and is gone before the next one for the same dialog type is set
    // up. It changes the class count first, so that Cancel has something to discard.
    OnModal<GvLegendEditorDlg> cancel([](GvLegendEditorDlg& editor) {
      editor.StepCount(1);
      editor.EndModal(wxID_CANCEL);
    });
    Command(kCommandLegendEditor);
    ASSERT_TRUE(cancel.Acted());
  }
  EXPECT_EQ(layer->GetLegend().GetNClasses(), 7);
  EXPECT_EQ(fileText(), before) << "Cancel leaves the file alone";

  OnModal<GvLegendEditorDlg> edit([](GvLegendEditorDlg& editor) {
    EXPECT_TRUE(editor.GetClasses().IsNumeric());
    // ChangeValue sends no event, so the count is taken over by an explicit call to ReadCount, and
    // the grid must then have ten rows.
    Find<wxTextCtrl>(editor, GvLegendEditorDlg::ID_COUNT)->ChangeValue("10");
    ASSERT_TRUE(editor.ReadCount());
    EXPECT_EQ(editor.GetGrid()->GetNumberRows(), 10);
    {
      // Each of the three generating dialogs gets its handler in its own block, placed before the
      // call that opens it. The order matters too: the labels are made after the bounds they name.
      OnModal<GvGenerateClassBoundsDlg> bounds([](GvGenerateClassBoundsDlg& dialog) {
        // Setting a check box from code raises no event, so the dialog's reaction to the box is
        // called by hand before OK is pressed.
        Find<wxCheckBox>(dialog, GvGenerateClassBoundsDlg::ID_DATA_RANGE)->SetValue(true);
        dialog.OnDataRange();
        Click(dialog, wxID_OK);
      });
      editor.GenerateBounds();
    }
    {
      OnModal<GvGenerateLabelsDlg> labels([](GvGenerateLabelsDlg& dialog) {
        Find<wxTextCtrl>(dialog, GvGenerateLabelsDlg::ID_DECIMALS)->ChangeValue("3");
        Click(dialog, wxID_OK);
      });
      editor.GenerateLabels();
    }
    {
      OnModal<GvGenerateColorsDlg> colours([](GvGenerateColorsDlg& dialog) {
        dialog.GetList()->SetSelection(6); // Red-Yellow-Green
        Click(dialog, wxID_OK);
      });
      editor.GenerateColors();
    }
    // The focus moves to the button before the click, as it does for a user, and the events are
    // pumped so that the field or grid cell being left can finish first.
    editor.FindWindow(wxID_OK)->SetFocus();
    TulmorTesting::PumpEventsUntil([&] { return wxWindow::FindFocus() == editor.FindWindow(wxID_OK); });
    Click(editor, wxID_OK);
  });
  Command(kCommandLegendEditor);
  ASSERT_TRUE(edit.Acted());
  ASSERT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

  const GvMapLegend& legend = layer->GetLegend();
  ASSERT_EQ(legend.GetNClasses(), 10);
  // With ten classes the indices run from 0 to 9. The chosen gradient runs from red to green, so
  // its two ends must appear unmixed in the first and the last class.
  EXPECT_EQ(legend.GetColor(0), RGB(192, 0, 0));
  EXPECT_EQ(legend.GetColor(9), RGB(0, 192, 0));
  EXPECT_NE(legend.GetNameItems()[0].find(" ... "), std::string::npos) << legend.GetNameItems()[0];
  // The file is read into a fresh legend, so this checks what was written and not what the layer
  // holds in memory.
  GvMapLegend written;
  ASSERT_TRUE(written.Read(legendFile));
  EXPECT_EQ(written.GetNClasses(), 10) << "OK rewrites the legend file";
  EXPECT_EQ(written.GetNameItems(), legend.GetNameItems());

  // The map is drawn anew in the new colours: the largest cell in green.
  const GvGridBase& grid = *layer->GetGrid();
  double largest = -HUGE_VAL;
  GvCellLocation largestCell{0, 0};
  for (int r = 0; r < grid.GetRows(); ++r)
    for (int c = 0; c < grid.GetColumns(); ++c)
      if (const double value = grid.GetValue(r, c); value != grid.GetNoDataValue() && value > largest)
      {
        // The value and its cell are set together; their pixel is looked up below. The largest
        // value falls into the last class, whose colour is (0, 192, 0), so the old colours would
        // not pass.
        largest = value;
        largestCell = {r, c};
      }
  GvLayerView* view = View(window);
  double x = 0, y = 0;
  layer->CellCentre(largestCell, x, y);
  const wxImage picture = ViewPicture(*view);
  EXPECT_EQ(PixelTesting::PixelOf(picture, static_cast<int>(view->GetConversion().WorldToPixelX(x)),
                                  static_cast<int>(view->GetConversion().WorldToPixelY(y))),
            wxColour(0, 192, 0));
}

TEST_F(MapWindowTest, TheDemoMapShowsTheCantonBordersStoredAsUsed)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  const std::vector<GvLayer*> overlays = Overlays(window);
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays.front()->GetProperty("mapname"), "Canton borders");
  EXPECT_EQ(window->GetSelectedLayer(), Selected(window)) << "the map, not its overlay, stays selected";
  // This picture is taken while the borders are shown; the command that follows removes them, and
  // the second picture serves as the background to compare with.
  const wxImage with = ViewPicture(*View(window));

  Command(kCommandToggleOverlayFirst);
  EXPECT_TRUE(Overlays(window).empty());
  const wxImage without = ViewPicture(*View(window));
  ASSERT_EQ(with.GetSize(), without.GetSize());
  // The borders are drawn in the overlay's dark grey over the map: every
  // pixel they touch comes nearer to that grey (smoothed edges only part of
  // the way).
  const auto distance = [](const wxColour& a) {
    // The distance is the sum over the three channels from the grey (64, 64, 64). White gives 3 *
    // 191 = 573, black gives 3 * 64 = 192, and the grey itself gives 0.
    return std::abs(a.Red() - 64) + std::abs(a.Green() - 64) + std::abs(a.Blue() - 64);
  };
  int changed = 0;
  int towardsGrey = 0;
  for (int y = 0; y < with.GetHeight(); ++y)
    for (int x = 0; x < with.GetWidth(); ++x)
    {
      const wxColour a = PixelTesting::PixelOf(with, x, y);
      const wxColour b = PixelTesting::PixelOf(without, x, y);
      // Pixels equal in both pictures were not touched by a border and are left out of the ratio.
      if (a == b)
        continue;
      ++changed;
      if (distance(a) < distance(b))
        ++towardsGrey;
    }
  // The minimum of 200 pixels keeps the ratio from resting on a handful. With 1000 changed pixels
  // more than 900 must have moved towards the grey.
  EXPECT_GT(changed, 200);
  EXPECT_GT(towardsGrey, changed * 9 / 10);
}

TEST_F(MapWindowTest, TheOverlayMenuTurnsAnOverlayOnAndOffInEveryWindowAndSavingKeepsTheChoice)
{
  MyLayerWindow* first = OpenNetEmission("First");
  MyLayerWindow* second = OpenNetEmission("Second");
  ASSERT_TRUE(first && second);

  std::unique_ptr<wxMenu> menu = m_Frame->BuildOverlayMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 4u) << "one overlay map, a separator, two region maps";
  EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Canton borders");
  EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
  // The separator takes a place in the menu but no command number. Position 2 is therefore offset
  // 1, the Cantons, and position 3 is offset 2, the Districts.
  EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), ToolkitId(kCommandToggleOverlayFirst + 1));
  EXPECT_EQ(menu->FindItemByPosition(3)->GetItemLabelText(), "Districts");
  EXPECT_TRUE(m_Frame->UpdateCommand(kCommandToggleOverlayFirst).IsChecked());
  EXPECT_FALSE(m_Frame->UpdateCommand(kCommandToggleOverlayFirst + 1).IsChecked());
  EXPECT_TRUE(m_Frame->UpdateCommand(kCommandToggleOverlayFirst + 1).IsEnabled());

  // The Cantons' borders, traced from their region grid, go into both
  // windows, and the canton borders of the overlay map out of both.
  Command(kCommandToggleOverlayFirst + 1);
  Command(kCommandToggleOverlayFirst);
  QuaskoRegionMapDefinition* cantons = RegionMap("Cantons");
  ASSERT_NE(cantons->GetOverlayLayer(), nullptr);
  for (MyLayerWindow* window : {first, second})
    EXPECT_EQ(Overlays(window), std::vector<GvLayer*>{cantons->GetOverlayLayer()});
  // Each of the two windows holds one reference and the definition holds the third.
  EXPECT_EQ(cantons->GetOverlayLayer()->GetRefCount(), 3);
  // Tracing the borders needs the region grid for a while only; once the layer exists, nobody may
  // still be counted as using the grid.
  EXPECT_EQ(cantons->GetGridUsers(), 0);
  EXPECT_TRUE(m_Frame->UpdateCommand(kCommandToggleOverlayFirst + 1).IsChecked());

  ASSERT_TRUE(m_Doc->DoFileSave());
  // The settings file is read back as text. The index counts within each list: region map 0, the
  // Cantons, is stored as on, and overlay map 0, the canton borders, as off.
  std::ifstream stored(m_Settings);
  const std::string text{std::istreambuf_iterator<char>(stored), {}};
  EXPECT_NE(text.find("RegionMapUsedAsOverlay0=1"), std::string::npos);
  EXPECT_NE(text.find("OverlayMapUsedAsOverlay0=0"), std::string::npos);
}

TEST_F(MapWindowTest, AWindowClosedWithAnOverlayOnLeavesTheOverlayToTheOthers)
{
  MyLayerWindow* first = OpenNetEmission("First");
  MyLayerWindow* second = OpenNetEmission("Second");
  ASSERT_TRUE(first && second);
  QuaskoOverlayMapDefinition* borders = m_Doc->GetOverlayMaps().At(0);
  GvLayer* layer = borders->GetLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetRefCount(), 3);

  // A window is not destroyed within the call that closes it, so the test waits for the end before
  // it counts. The count then falls from 3 to 2.
  EXPECT_TRUE(CloseAndWait(first));
  EXPECT_EQ(layer->GetRefCount(), 2) << "the closed window's reference is gone";
  EXPECT_EQ(Overlays(second), std::vector<GvLayer*>{layer});
  Command(kCommandToggleOverlayFirst);
  EXPECT_TRUE(Overlays(second).empty());
  // Once switched off in the last window the definition has no layer any more, so the old pointer
  // is not used below; the layer is asked for again after the next command.
  EXPECT_FALSE(borders->HasLayer());

  Command(kCommandToggleOverlayFirst);
  ASSERT_TRUE(borders->HasLayer());
  EXPECT_EQ(Overlays(second), std::vector<GvLayer*>{borders->GetLayer()});
}

TEST_F(MapWindowTest, APrintedMapShowsTheOverlayBordersWhereTheWindowShowsThem)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  GvLayerView& view = *View(window);
  // The districts' borders, dark blue and two pixels wide, beside the
  // canton borders that the demo shows from the start.
  Command(kCommandToggleOverlayFirst + 2);
  // Offset 2 is the second region map, since the single overlay map takes offset 0 and the Cantons
  // take 1.
  ASSERT_TRUE(RegionMap("Districts")->HasOverlayLayer());
  const wxImage shown = ViewPicture(view);
  const std::string pdf = m_Folder / "map.pdf";
  ASSERT_TRUE(view.PrintToPdf(pdf));

  // The page read back at two pixels a point.
  const std::optional<wxImage> printedPage = PdfPage(pdf, 144);
  // A missing PDF reader skips the test, while an empty image from a reader that is present fails
  // it a few lines on.
  if (!printedPage)
    GTEST_SKIP() << "GDAL has no PDF reader here";
  const wxImage& page = *printedPage;
  ASSERT_TRUE(page.IsOk()) << "the printed PDF reads back";
  const int width = page.GetWidth();
  const int height = page.GetHeight();
  // The limits let smoothed pixels of the dark blue through but keep the canton borders out, whose
  // grey of 64 in each channel is below the 100 asked of blue.
  auto blue = [](int r, int g, int b) { return b > 100 && r < 60 && g < 60; };

  // The view fills nine tenths of the page, centred.
  const double scale = 0.9 * std::min(width / double(shown.GetWidth()), height / double(shown.GetHeight()));
  // Half of what the scaled view leaves free is the margin on each side. A view of 1000 x 600 on a
  // page of 1190 x 1684 has the scale 0.9 * 1.19 = 1.071, a left margin of 59.5 and a top margin
  // of about 520.7.
  const double left = (width - shown.GetWidth() * scale) / 2;
  const double top = (height - shown.GetHeight() * scale) / 2;
  int borders = 0;
  int printed = 0;
  for (int y = 0; y < shown.GetHeight(); ++y)
    for (int x = 0; x < shown.GetWidth(); ++x)
    {
      if (!blue(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)))
        continue;
      ++borders;
      // Somewhere within two page pixels of where it lands.
      const int px = static_cast<int>(left + (x + 0.5) * scale);
      const int py = static_cast<int>(top + (y + 0.5) * scale);
      bool found = false;
      // The search covers 5 x 5 page pixels and stops at the first hit, which allows for rounding
      // and smoothing. The clamps below keep it inside the page at the margins.
      for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx)
        {
          const int qx = std::clamp(px + dx, 0, width - 1);
          const int qy = std::clamp(py + dy, 0, height - 1);
          found = blue(page.GetRed(qx, qy), page.GetGreen(qx, qy), page.GetBlue(qx, qy));
        }
      // The flag adds 1 or 0, so the sum is the number of border pixels found again on the page.
      printed += found;
    }
  EXPECT_GT(borders, 200) << "the window shows the district borders";
  EXPECT_GT(printed, borders * 9 / 10) << "the printout shows them where the window does";
}

TEST_F(MapWindowTest, APrintedMapsOverlayBordersAreNoThinnerThanTheWindowsOnAPageViewedAtFullSize)
{
  // The program filling screens of the sizes people use: the map window's
  // view is larger than an A4 page in points, so the map shrinks onto it.
  // The canton borders are one pixel wide, the districts' two.
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  GvLayerView& view = *View(window);
  Command(kCommandToggleOverlayFirst + 2);
  const std::vector<GvLayer*> overlays = Overlays(window);
  ASSERT_EQ(overlays.size(), 2u);
  for (const wxSize screen : {wxSize(1600, 1000), wxSize(1024, 768)})
  {
    m_Frame->SetSize(screen);
    PumpIdle();
    view.Zoom(4, 0, 0);
    // The map with one overlay or none, in the window and on the page read
    // back at a viewer's full size, a pixel a point (no page without a PDF
    // reader).
    auto show = [&](GvLayer* shown, wxImage& picture, std::optional<wxImage>& page) {
      // Comparing pointers shows exactly the overlay passed in and hides the other. Passing null
      // hides both and gives the bare map.
      for (GvLayer* overlay : overlays)
        overlay->SetProperty("visible", overlay == shown ? "true" : "false");
      picture = ViewPicture(view);
      const std::string pdf = m_Folder / "map.pdf";
      ASSERT_TRUE(view.PrintToPdf(pdf));
      page = PdfPage(pdf, 72);
      if (page)
      {
        ASSERT_TRUE(page->IsOk()) << "the printed PDF reads back";
      }
    };
    wxImage bare;
    std::optional<wxImage> barePage;
    show(nullptr, bare, barePage);
    // An assertion inside the lambda ends the lambda alone, so the test has to ask for a fatal
    // failure itself before it uses the results.
    if (HasFatalFailure())
      return;
    if (!barePage)
      GTEST_SKIP() << "GDAL has no PDF reader here";
    const wxSize client = view.GetClientSize();
    const wxSize page = barePage->GetSize();
    const double scale = 0.9 * std::min(page.x / double(client.x), page.y / double(client.y));
    // The comparison of pen widths means something only if the map is reduced; at a scale of 1 or
    // more nothing could be thinned.
    ASSERT_LT(scale, 1) << "the map shrinks onto the page";
    for (GvLayer* overlay : overlays)
    {
      SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y) + ", " +
                   overlay->GetProperty("mapname"));
      wxImage picture;
      std::optional<wxImage> printed;
      show(overlay, picture, printed);
      if (HasFatalFailure())
        return;
      ASSERT_TRUE(printed.has_value());
      // The bare pictures are passed along so that the border can be told from the map beneath it,
      // in the window and on the page. The two margins and the scale tell where a window pixel
      // lands on the page.
      const PixelTesting::PrintedInk ink = PixelTesting::MeasurePrintedInk(
        picture, bare, *printed, *barePage, (page.x - client.x * scale) / 2, (page.y - client.y * scale) / 2, scale);
      ASSERT_GT(ink.window, 500) << "the window shows the borders";
      // Each border as long as the map shrinks it, and as wide on the page
      // as in the window: a point for each pixel of its pen.
      EXPECT_GT(ink.page, 0.85 * ink.window * scale) << "thinned out to " << ink.page / (ink.window * scale);
      // A border's length shrinks with the scale but its width does not, so its ink shrinks once
      // and not twice. At a scale of 0.5, 1000 in the window must give between 425 and 600 on the
      // page; a thinned pen would give about 250.
      EXPECT_LT(ink.page, 1.2 * ink.window * scale);
      EXPECT_GT(ink.pageInPlace, 0.95 * ink.page) << "where the window shows them";
    }
    // Both overlays are made visible again, so the next screen size starts from the same state as
    // the first.
    for (GvLayer* overlay : overlays)
      overlay->SetProperty("visible", "true");
  }
}

TEST_F(MapWindowTest, AMapsTabShowsWholeWhatTellsItFromTheOtherMapAndItsWholeTitleAsItsTip)
{
  // Two maps named as the flow diagram names them, alike up to the source.
  const std::string alike = "Inventory 2021 - Gross emission to water - Zinc - ";
  MyLayerWindow* households = OpenNetEmission(alike + "Households and commerce");
  MyLayerWindow* industry = OpenNetEmission(alike + "Industry and crafts");
  ASSERT_TRUE(households && industry);
  wxAuiMDIClientWindow* tabs = m_Frame->GetClientWindow();
  std::map<MyLayerWindow*, wxString> shown;
  // The new map's tab first, as it opened.
  for (MyLayerWindow* window : {industry, households, industry})
  {
    window->ActivateFrame();
    PumpIdle();
    // The page index counts through the whole notebook, while FindTab below gives the tab's index
    // within its own strip; the two are not interchangeable.
    const int page = tabs->GetPageIndex(window);
    EXPECT_EQ(tabs->GetPageToolTip(page).utf8_string(), window->GetTitle().utf8_string());
    wxAuiTabCtrl* strip = nullptr;
    int tab = -1;
    ASSERT_TRUE(tabs->FindTab(window, &strip, &tab));
    // The strip is painted at once, so that its offset and tabs are those of the window just
    // activated when visibility is asked.
    strip->Refresh();
    strip->Update();
    // Whether a tab fits depends on the width of its text, which needs a device context to be
    // measured.
    wxClientDC dc(strip);
    EXPECT_TRUE(strip->IsTabVisible(tab, static_cast<int>(strip->GetTabOffset()), &dc, strip))
      << "the active map's tab shows whole: " << window->GetTitle().utf8_string();
    shown[window] = tabs->GetPageText(page);
  }
  // The two titles share a long beginning, so a text cut off at the end would look the same for
  // both maps. The texts shown must differ even where they are shortened.
  EXPECT_NE(shown[households], shown[industry]);
}

TEST_F(MapWindowTest, AResultNoFolderHoldsMakesNoLayerAndSaysSo)
{
  auto* window = dynamic_cast<MyLayerWindow*>(Open("Nothing"));
  ASSERT_NE(window, nullptr);
  // The folder given does not exist, so the reader finds no file to sum. The call must fail with a
  // message and leave the window without a layer.
  EXPECT_FALSE(CreateGridLayer(kNetEmission, "Nothing", window,
                               std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(
                                 std::vector<std::string>{m_Folder / "none"}, kNetEmission)));
  EXPECT_EQ(m_Messages.Last().text, "Layer creation error in  LayerWindowUtil:\nNothing");
  EXPECT_TRUE(window->GetLayerCollection().GetLayers().empty());
  // Without a window or a reader the call has nothing to work on and must return false instead of
  // using the null pointers.
  EXPECT_FALSE(CreateGridLayer(kNetEmission, "Nothing", nullptr, nullptr));
}

TEST_F(MapWindowTest, TheViewsMenuBringsTheToolsPagesAndTheFileExplorerOpensTheUsersOwnMaps)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  GvLayerView* view = View(window);
  // The items gather in a shared list, so it is emptied before the call, to see this menu's own,
  // and again after the texts are copied.
  ContextMenuItems().clear();
  view->AppendStandardMenuItems(10, 10);
  std::vector<std::string> texts;
  for (const ContextMenuItem& item : ContextMenuItems())
    texts.push_back(item.text);
  ContextMenuItems().clear();
  ASSERT_GE(texts.size(), 3u);
  // Only the last three entries are compared, so standard items of the viewer may stand before
  // them in any number.
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
            (std::vector<std::string>{"Layers", "Tools", "All tools pages"}));
  EXPECT_FALSE(window->IsBarShown(GvLayerWindow::BAR_TOOLS));
  wxCommandEvent all(wxEVT_MENU, MyLayerView::ID_ALL_TOOLS_PAGES);
  view->ProcessWindowEvent(all);
  EXPECT_TRUE(window->IsBarShown(GvLayerWindow::BAR_TOOLS));
  GvToolBar& bar = *window->GetToolsBar();
  EXPECT_EQ(bar.GetPageCount(), 9);
  // The same choice from a bar's menu reaches the view through the window.
  wxCommandEvent layers(wxEVT_MENU, MyLayerView::ID_SHOW_LAYERS);
  layers.SetEventObject(window->GetLegendBar());
  static_cast<wxWindow*>(window->GetLegendBar())->ProcessWindowEvent(layers);
  EXPECT_TRUE(window->IsBarShown(GvLayerWindow::BAR_LAYER_LIST));

  // The maps folder's border shapes and canton grid become layers of the
  // window, the user's own: editable.
  auto* explorer = dynamic_cast<GvToolsFileExplorerDlg*>(bar.GetPageWindow(GvToolBar::SECTION_FILE_EXPLORER));
  ASSERT_NE(explorer, nullptr);
  explorer->AddFolder((m_Folder.Path() / "demo" / "maps").string());
  // Selecting from code raises no choice event, so the folder is set before the extensions are
  // added and the file names are read after both.
  static_cast<wxChoice*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FOLDERS))->SetSelection(0);
  explorer->AddExtension("shp");
  explorer->AddExtension("asc");
  const std::vector<std::string>& files = explorer->GetFileNames();
  ASSERT_FALSE(files.empty());
  // The count before opening is kept, because the window already has its map and the demo's
  // borders; the two files opened here must add exactly two.
  const std::size_t layersBefore = window->GetLayerCollection().GetLayers().size();
  EXPECT_EQ(files.front(), "borders.shp");
  auto* list = static_cast<wxListBox*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FILES));
  list->SetSelection(0);
  explorer->OpenSelectedFile();
  // A file that has been opened becomes the selected layer, which is how the test gets hold of it.
  // A shape file of lines has to arrive as a network layer.
  auto* borders = dynamic_cast<GvNetworkLayer*>(window->GetSelectedLayer());
  ASSERT_NE(borders, nullptr) << m_Messages.Last().text;
  EXPECT_GT(borders->GetNetwork()->GetLinks().size(), 0u);
  EXPECT_EQ(borders->GetProperty("editable"), "true");
  EXPECT_TRUE(bar.GetPage(GvToolBar::SECTION_NETWORK_LAYER).enabled);

  // Nodes added with the mouse in the view, recorded into a group; Ctrl+Z
  // takes the last back, Ctrl+Y brings it once; the group replays.
  auto* page = bar.GetPageWindow(GvToolBar::SECTION_NETWORK_LAYER);
  auto* addNodes = static_cast<wxToggleButton*>(page->FindWindow(GvToolsNetworkLayerDlg::ID_ADD_NODES));
  ASSERT_TRUE(addNodes->IsThisEnabled());
  // SetValue changes the look of the button without an event, so the toggle event is sent by hand
  // to switch the layer into its editing mode.
  addNodes->SetValue(true);
  wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, GvToolsNetworkLayerDlg::ID_ADD_NODES);
  toggle.SetEventObject(addNodes);
  addNodes->ProcessWindowEvent(toggle);
  EXPECT_EQ(borders->EditMode, 1);
  auto* commands = static_cast<GvToolsCommandsDlg*>(bar.GetPageWindow(GvToolBar::SECTION_COMMANDS));
  commands->NewGroup();
  commands->Record();
  const std::size_t nodesBefore = borders->GetNetwork()->GetNodes().size();
  // A click is a press followed by a release at the same point. Two positions, 20 pixels apart,
  // make two nodes while the group is recording.
  for (int x : {40, 60})
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
      wxMouseEvent click(type);
      click.SetPosition(wxPoint(x, 50));
      click.SetEventObject(view);
      view->ProcessWindowEvent(click);
    }
  commands->Stop();
  EXPECT_EQ(borders->GetNetwork()->GetNodes().size(), nodesBefore + 2);
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  // Each node was recorded as one command, so undoing the group takes both back and running it
  // adds both again: the count goes from + 2 to + 0 and to + 2.
  ASSERT_EQ(history.GetCommandGroup(0).GetCommands().size(), 2u);
  history.GetCommandGroup(0).Undo();
  EXPECT_EQ(borders->GetNetwork()->GetNodes().size(), nodesBefore);
  commands->RunGroup();
  EXPECT_EQ(borders->GetNetwork()->GetNodes().size(), nodesBefore + 2);
  // The third node is added after recording has stopped, so it goes to the general history and not
  // to the group.
  const wxPoint third(80, 50);
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
  {
    wxMouseEvent click(type);
    click.SetPosition(third);
    click.SetEventObject(view);
    view->ProcessWindowEvent(click);
  }
  EXPECT_EQ(borders->GetNetwork()->GetNodes().size(), nodesBefore + 3);
  history.Undo();
  EXPECT_EQ(borders->GetNetwork()->GetNodes().size(), nodesBefore + 2);
  // The first Redo brings the third node back; the second finds nothing left to redo, and the
  // count stays at + 3.
  history.Redo();
  history.Redo();
  EXPECT_EQ(borders->GetNetwork()->GetNodes().size(), nodesBefore + 3);

  const auto cantons = std::find(files.begin(), files.end(), "cantons.asc");
  ASSERT_NE(cantons, files.end());
  // The file names and the list box share one order, so the position in the vector is also the
  // index to select.
  list->SetSelection(static_cast<int>(cantons - files.begin()));
  explorer->OpenSelectedFile();
  GvGridLayer* grid = Selected(window);
  ASSERT_NE(grid, nullptr) << m_Messages.Last().text;
  EXPECT_EQ(grid->GetProperty("editable"), "true");
  EXPECT_EQ(grid->GetGrid()->m_CellSize, StudyArea.cellSize);
  EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), layersBefore + 2);
}

TEST_F(MapWindowTest, AFileTheExplorerCannotReadIsRefusedWithItsReasonAndTheWindowKeepsItsTitle)
{
  MyLayerWindow* window = OpenNetEmission("Land elevation");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle(), "Land elevation");
  // The file explorer is one of the tools pages, so the pages are brought up before it is looked
  // for.
  wxCommandEvent all(wxEVT_MENU, MyLayerView::ID_ALL_TOOLS_PAGES);
  View(window)->ProcessWindowEvent(all);
  auto* explorer =
    dynamic_cast<GvToolsFileExplorerDlg*>(window->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_FILE_EXPLORER));
  ASSERT_NE(explorer, nullptr);

  const fs::path own = m_Folder.Path() / "own";
  fs::create_directories(own);
  // These four header lines are shared by test grids whose fault lies elsewhere, so their place in
  // the world is valid.
  const std::string place = "xllcorner 0\nyllcorner 0\ncellsize 1000\nNODATA_value -9999\n";
  // Each case gives a file name, its whole content and a piece of text that the message must
  // contain; the rest of the wording is left free.
  struct Case
  {
    const char* file;
    std::string text;
    const char* reason;
  };
  const fs::path borders = m_Folder.Path() / "demo" / "maps" / "borders.shp";
  // The file is read in binary mode, and the cases are written in binary mode too, so no line-end
  // translation can alter the shape data on the way.
  std::ifstream shape(borders, std::ios::binary);
  const std::string shapeBytes{std::istreambuf_iterator<char>(shape), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(shapeBytes.empty()) << borders;
  const std::vector<Case> cases = {
    // With its index beside it: shapelib's own reason.
    {"notashape.shp", "This is a text, not a shape file.\n", ".shp file is unreadable, or corrupt"},
    // Without one: the index named in the program's words, not in the
    // library's (which asks for a setting of its own).
    {"noindex.shp", shapeBytes, "its index file 'noindex.shx' is missing from its folder"},
    {"truncated.asc", "ncols 50\nnrows 40\n" + place + "1 2 3\n", "too short for the 40 rows of 50 columns"},
    {"empty.asc", "", "does not give the number of columns"},
    {"nowhere.asc", "ncols 2\nnrows 1\nxllcorner x\nyllcorner 0\ncellsize 0\nNODATA_value -9999\n1 2\n",
     "lower-left corner"},
  };
  // For the truncated grid the header promises 40 * 50 = 2000 values and the file has three, so
  // the refusal must name both numbers.
  for (const Case& c : cases)
  {
    std::ofstream out(own / c.file, std::ios::binary);
    out << c.text;
  }
  // Both files of this pair are there, so the refusal must be about their content. For noindex.shp
  // the shape data is good and only the index is lacking.
  std::ofstream(own / "notashape.shx") << "Nor is this an index.\n";
  // The order sets the indices used below: the folder of faulty files is 0 and the demo's maps are
  // 1.
  explorer->AddFolder(own.string());
  explorer->AddFolder((m_Folder.Path() / "demo" / "maps").string());
  auto* folders = static_cast<wxChoice*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FOLDERS));
  folders->SetSelection(0);
  explorer->AddExtension("shp");
  explorer->AddExtension("asc");
  auto* list = static_cast<wxListBox*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FILES));
  // Files are picked by name, so the test does not depend on how the list is sorted. A name not
  // found is a fatal failure that leaves this lambda and not the test.
  const auto open = [&](const std::string& name) {
    const std::vector<std::string>& files = explorer->GetFileNames();
    const auto found = std::find(files.begin(), files.end(), name);
    ASSERT_NE(found, files.end()) << name << " among " << ::testing::PrintToString(files);
    list->SetSelection(static_cast<int>(found - files.begin()));
    explorer->OpenSelectedFile();
  };

  const std::size_t layers = window->GetLayerCollection().GetLayers().size();
  // The extent is copied before the refused files are tried, since a half-read layer could stretch
  // the window's world rectangle without being listed.
  const WorldRect extent = window->GetWorldRect();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    // Messages of the previous case are dropped, so the count of one belongs to this file alone.
    m_Messages.Clear();
    open(c.file);
    ASSERT_EQ(m_Messages.Count(), 1u) << "one message";
    const std::string text = m_Messages.Last().text;
    EXPECT_NE(text.find((own / c.file).string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(text.find("SHAPE_RESTORE_SHX"), std::string::npos) << text;
    EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), layers) << "nothing added";
    EXPECT_EQ(window->GetWorldRect().xMin, extent.xMin);
    EXPECT_EQ(window->GetWorldRect().yMax, extent.yMax);
    EXPECT_EQ(window->GetTitle(), "Land elevation");
  }

  // What reads becomes a layer, and the window keeps the title it is found by.
  m_Messages.Clear();
  folders->SetSelection(1);
  // The choice made from code is followed by the event a user's choice would raise, so that the
  // explorer lists the new folder before a file is opened from it.
  wxCommandEvent chosen(wxEVT_CHOICE, GvToolsFileExplorerDlg::ID_FOLDERS);
  chosen.SetEventObject(folders);
  folders->ProcessWindowEvent(chosen);
  open("borders.shp");
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_EQ(window->GetLayerCollection().GetLayers().size(), layers + 1);
  EXPECT_EQ(window->GetTitle(), "Land elevation");
  // Null means that no new window was made: the title is what the program searches by, so a
  // layer's name put in its place would make the map open twice.
  EXPECT_EQ(Open("Land elevation"), nullptr) << "found by that title";
}

TEST_F(MapWindowTest, ARegionMapWithABorderShapeOutlinesItsPolygonsInItsLineColour)
{
  MyLayerWindow* window = OpenNetEmission();
  ASSERT_NE(window, nullptr);
  GvLayerView& view = *View(window);
  // The picture without the outline is kept for the last check, which compares the middle of the
  // square before and after.
  const wxImage without = ViewPicture(view);

  // A square over the middle half of the study area.
  const double width = StudyArea.columns * StudyArea.cellSize;
  // With 120 columns and 168 rows of 500, the area measures 60000 by 84000. The square then runs
  // from 63000 to 93000 across and from 77000 to 119000 upwards.
  const double height = StudyArea.rows * StudyArea.cellSize;
  const double left = StudyArea.xll + width / 4;
  const double right = left + width / 2;
  const double bottom = StudyArea.yll + height / 4;
  const double top = bottom + height / 2;
  // The ring goes up the left side, across the top and down the right, clockwise as a shape file
  // expects of an outer ring, and repeats its first point to close.
  const std::string shape = WriteShapeFixture((fs::path(m_Folder.Path()) / "middle").string(), SHPT_POLYGON,
                                              {{{{left, left, right, right, left}, {bottom, top, top, bottom, bottom}}}},
                                              {{"NAME", FTString, {"Middle"}}});
  QuaskoRegionMapDefinition* cantons = RegionMap("Cantons");
  ASSERT_NE(cantons, nullptr);
  // The shape and the colour are set before the overlay layer is created, because the layer is
  // made from what the definition holds at that time.
  cantons->SetShape(shape);
  cantons->lineColour = RGB(255, 0, 255);
  cantons->CreateOverlayLayer();
  // With a border shape the overlay is a polygon layer; the cast fails if the definition had made
  // another kind of layer.
  auto* borders = dynamic_cast<GvPolygonLayer*>(cantons->GetOverlayLayer());
  ASSERT_NE(borders, nullptr);
  EXPECT_FALSE(borders->GetMasterFieldMode());
  EXPECT_TRUE(borders->GetFieldLegends().empty());
  ASSERT_EQ(borders->GetData()->polygons.size(), 1u);
  m_Frame->AddLayerToMapWindows(borders);
  const wxImage with = ViewPicture(view);

  // The outline in magenta, the inside as it was.
  const Pixel2WorldConv& conv = *borders->GetViewConversion();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Pixel rows count downwards, so the top edge gives the smaller y0 and the bottom edge the
  // larger y1; the loop below relies on this order.
  GvPolygonLayer::WorldToPixel(conv, left, top, x0, y0);
  GvPolygonLayer::WorldToPixel(conv, right, bottom, x1, y1);
  ASSERT_GT(x1 - x0, 20);
  ASSERT_GT(y1 - y0, 20);
  // The limits leave room for edges that smoothing has mixed a little with the map.
  auto magenta = [](const wxColour& c) { return c.Red() > 200 && c.Green() < 90 && c.Blue() > 200; };
  int outline = 0;
  // A row counts only if both the left and the right edge are magenta in it, and two pixels are
  // left out at each corner. A square 200 pixels high has 196 rows to test, and more than 176 must
  // match.
  for (int y = y0 + 2; y < y1 - 2; ++y)
    outline += magenta(PixelTesting::PixelOf(with, x0, y)) && magenta(PixelTesting::PixelOf(with, x1, y));
  EXPECT_GT(outline, (y1 - y0 - 4) * 9 / 10) << "the left and right edges";
  const int cx = (x0 + x1) / 2;
  const int cy = (y0 + y1) / 2;
  // The centre lies far from the outline; had the polygon been filled, this pixel would have
  // changed.
  EXPECT_EQ(PixelTesting::PixelOf(with, cx, cy), PixelTesting::PixelOf(without, cx, cy)) << "outlines only";

  // The windows give the layer back before the definition deletes it, so that no window still
  // lists a layer whose definition has dropped it.
  m_Frame->RemoveLayerFromMapWindows(borders);
  cantons->DeleteOverlayLayer();
}
