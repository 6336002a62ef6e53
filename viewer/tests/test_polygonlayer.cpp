// The polygon layer without a display: the legends it reads in and out of
// master-field mode, the fields and colours it draws by, the tool tip, the
// selection with its redraw rectangles, the context menu and the edit of a
// polygon's attributes.

#include "framework/base/resourcemanager.h"
#include "framework/maps/gvmaplegend.h"
#include "platform/messageservice.h"
#include "resources/lvresource.h"
#include "testsupport/tempfolder.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvpolygonlayer.h"
#include "viewer/gvpropertiesdlgbase.h"
#include "viewer/tests/polygonsetreader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
GvAttributeValue N(double value)
{
  return GvAttributeValue::Number(value);
}

GvAttributeValue T(const std::string& value)
{
  return GvAttributeValue::Text(value);
}

// A dialog that records its runs, edits as told and answers a code.
class ScriptedDialog : public GvPropertiesDlgBase
{
public:
  // The edits go into the dialog's own properties before the code is returned, also when the
  // answer is Cancel. A test can so tell whether the layer takes them over only on OK.
  int DoModal() override
  {
    ++runs;
    for (const auto& [name, value] : edits)
      properties[name] = value;
    return answer;
  }
  void SetEditable(bool value) override { editable = value; }

  // These are static because the layer gets its dialog from the factory, so a test has no instance
  // to prepare beforehand. They outlive a test, which is why the fixture's constructor resets all
  // three.
  static inline int runs = 0;
  static inline int answer = 1;
  static inline std::map<std::string, GvAttributeValue> edits;
};

// Four polygons over the 0..30 x 0..10 strip: A (0..20, one ring), B
// (19..30, with a hole at 22..28, 2..8), C (12..18, 2..8) and D (14..16,
// 4..6) inside A, with the attributes "CODE" (text), "POP" (number, the
// polygon's index) and "AREA" (number). The view shows world 0..30 x 0..10
// at 10 pixels a unit.
class PolygonLayerTest : public ::testing::Test
{
protected:
  PolygonLayerTest()
  {
    GvMapLegend::SetLegendsDir(m_Folder.Path().string());
    GvResourceManager& resources = GvResourceManagerSingleton::Instance();
    resources.SetBaseName("lvres");
    resources.SetLanguage("EN");
    // World rectangles are written left, top, right, bottom with the top the larger y. Here 300
    // pixels over 30 units and 100 over 10 both give a factor of 10.
    SetPixel2WorldConv(WorldRect{0, 10, 30, 0}, PixelRect{0, 0, 300, 100}, m_Conversion);
    // The factory is process-wide, so the one replaced is kept and the destructor puts it back for
    // other tests.
    m_Previous = GvPropertiesDlgBase::SetFactory([] { return std::make_unique<ScriptedDialog>(); });
    ScriptedDialog::runs = 0;
    ScriptedDialog::answer = 1;
    ScriptedDialog::edits.clear();
  }
  ~PolygonLayerTest() override { GvPropertiesDlgBase::SetFactory(m_Previous); }

  // A layer over the polygons (only the first count), attached.
  GvPolygonLayer& Attach(const std::map<std::string, std::string>& properties = {}, int count = 4,
                         bool masterFieldMode = true)
  {
    std::vector<GvPolygon> polygons = {{Square(0, 0, 20, 10)},
                                       {Square(19, 0, 30, 10), Square(22, 2, 28, 8)},
                                       {Square(12, 2, 18, 8)},
                                       {Square(14, 4, 16, 6)}};
    // Polygons and every column are cut to the same count, so that each column keeps one value per
    // polygon.
    polygons.resize(count);
    std::vector<std::vector<GvAttributeValue>> columns = {
      {T("a"), T("b"), T("c"), T("d")}, {N(0), N(1), N(2), N(3)}, {N(3.5), N(2), N(1), N(0)}};
    for (auto& column : columns)
      column.resize(count);
    m_Layer = std::make_unique<GvPolygonLayer>();
    m_Layer->SetReader(std::make_unique<PolygonSetReader>(
      polygons, std::vector<GvPropertyDefinition>{{"CODE", 0}, {"POP", 1}, {"AREA", 1}}, columns));
    // Mode and properties are set before Attach because attaching reads the legends, and which
    // files it reads or makes depends on both.
    m_Layer->SetMasterFieldMode(masterFieldMode);
    for (const auto& [key, value] : properties)
      m_Layer->SetProperty(key, value);
    EXPECT_TRUE(m_Layer->Attach());
    // The layer is handed a pointer. m_Conversion is declared before m_Layer and is therefore
    // destroyed after it.
    m_Layer->SetViewConversion(&m_Conversion);
    // Connected after Attach, so m_Redrawn holds just the rectangles that a test's own actions
    // cause.
    m_Layer->RedrawRect.connect([this](const WorldRect& rect, int) { m_Redrawn.push_back(rect); });
    return *m_Layer;
  }

  // The pixel of a world point.
  static int X(double x) { return static_cast<int>(x * 10); }
  // Pixel rows grow downwards while world y grows upwards: world y 10 is row 0 and Y(5) is (10 -
  // 5) * 10 = 50.
  static int Y(double y) { return static_cast<int>((10 - y) * 10); }

  std::string LegendFile(const std::string& name) { return (m_Folder.Path() / name).string(); }

  TempFolder m_Folder;
  ArdentaLib::RecordingMessageService m_Messages;
  // The scope refers to m_Messages and must be declared after it, so that it ends before the
  // recorder is destroyed.
  ArdentaLib::ScopedMessageService m_MessageScope{m_Messages};
  Pixel2WorldConv m_Conversion;
  std::unique_ptr<GvPolygonLayer> m_Layer;
  std::vector<WorldRect> m_Redrawn;
  GvPropertiesDlgBase::Factory m_Previous;
};
} // namespace

TEST_F(PolygonLayerTest, AToolTipNamesTheClassOfTheSmallerPolygonAndGivesUpOverThree)
{
  GvPolygonLayer& layer = Attach({{"fillmasterfield", "POP"}});
  // POP holds each polygon's index, so class i of this legend names polygon i, and the tip tells
  // which polygon was chosen.
  layer.GetFillLegend()->CreateLegend({"A", "B", "C", "D"});
  struct Case
  {
    double x, y;
    std::string tip;
  };
  for (const Case& c : std::vector<Case>{{5, 5, "A"},              // A alone
                                         {19.5, 5, "A"},           // A (one ring) over B (two)
                                         {13, 5, "C"},             // A and C, one ring each: the later
                                         {25, 5, "B"},             // B's hole lies inside B
                                         {15, 5, "indeterminate"}, // A, C and D
                                         {40, 5, ""}})
    EXPECT_EQ(layer.GetToolTipText(c.x, c.y), c.tip) << c.x << "," << c.y;
}

TEST_F(PolygonLayerTest, InMasterFieldModeEachAttributeHasItsLegendFileAndTheMastersChooseTwo)
{
  // The slash in the layer name cannot stand in a file name. It appears as %2F in the files
  // checked below.
  GvPolygonLayer& layer = Attach({{"layername", "Roads/x"},
                                  {"linemasterfield", "AREA"},
                                  {"fillmasterfield", "AREA"},
                                  {"filllegendfilename", "fill.txt"},
                                  {"editable", "true"}});
  // One safe file name per attribute in the legends folder, made as a
  // two-item legend.
  for (const char* field : {"CODE", "POP", "AREA"})
    EXPECT_TRUE(std::filesystem::exists(LegendFile(std::string("Roads%2Fx.") + field + ".txt"))) << field;
  // The legend is read back from disk into a fresh object, which shows that the file has usable
  // content and not only that it exists.
  GvMapLegend made;
  ASSERT_TRUE(made.Read(LegendFile("Roads%2Fx.POP.txt")));
  EXPECT_TRUE(made.IsCategoric());
  EXPECT_EQ(made.GetNameItems(), (std::vector<std::string>{" Line legend ", " Fill legend "}));

  // The same attribute as both masters: one legend, read last as the fill.
  EXPECT_EQ(layer.GetFieldLegends().size(), 3u);
  // Both getters return the same object, not two equal ones. The fill's name and file name, set
  // last, are what remain on it.
  EXPECT_EQ(layer.GetLineLegend(), layer.GetFillLegend());
  EXPECT_EQ(layer.GetFillLegend(), layer.GetFieldLegends().at("AREA").get());
  EXPECT_EQ(layer.GetFillLegend()->GetName(), "Fill legend");
  EXPECT_EQ(layer.GetFillLegend()->GetFileName(), "fill.txt");
  EXPECT_EQ(layer.GetFieldLegends().at("POP")->GetName(), "POP");
  for (const auto& [name, legend] : layer.GetFieldLegends())
    EXPECT_EQ(legend->GetSelectedIndex(), 0) << "editable: class 0 selected in " << name;
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

  // The tools page switches the fill to another attribute's legend.
  int redraws = 0;
  // Connected after Attach, so the count starts at zero. Of the two emits below, POP switches the
  // legend and redraws, while NONE has no legend and must do neither; hence one redraw in total.
  layer.Redraw.connect([&redraws] { ++redraws; });
  layer.FillMasterFieldChanged.emit("POP");
  EXPECT_EQ(layer.GetFillLegend(), layer.GetFieldLegends().at("POP").get());
  layer.FillMasterFieldChanged.emit("NONE");
  EXPECT_EQ(layer.GetFillLegend(), layer.GetFieldLegends().at("POP").get()) << "a name without a legend";
  EXPECT_EQ(redraws, 1);
}

TEST_F(PolygonLayerTest, OutOfMasterFieldModeOnlyTheTwoNamedLegendsAreRead)
{
  GvPolygonLayer& layer = Attach({{"linelegendfilename", "line.txt"}}, 4, false);
  EXPECT_TRUE(layer.GetFieldLegends().empty());
  EXPECT_EQ(layer.GetLineLegend()->GetFileName(), "line.txt");
  EXPECT_TRUE(std::filesystem::exists(LegendFile("line.txt")));
  EXPECT_EQ(layer.GetFillLegend()->GetName(), "Fill legend");
  EXPECT_EQ(layer.GetLineLegend()->GetSelectedIndex(), -1) << "not editable: no class selected";
  // The layer's extent is the rectangle around all polygons: A and B together span x 0..30 and y
  // 0..10.
  EXPECT_EQ(layer.GetWorldRect(), (WorldRect{0, 10, 30, 0}));
}

TEST_F(PolygonLayerTest, EmptyMasterFieldsFallBackAndOneThatNamesNoAttributeCountsAsZero)
{
  // No master field is given here. Drawing then falls back to POP, while the tool tip does not use
  // that fallback but reads the first attribute, CODE.
  GvPolygonLayer& layer = Attach();
  EXPECT_EQ(layer.GetFillField(), "POP") << "the first number attribute";
  EXPECT_EQ(layer.GetLineField(), "POP") << "the fill field";
  layer.GetFillLegend()->CreateLegend({"zero", "one", "two", "three"});
  EXPECT_EQ(layer.GetToolTipText(5, 5), "zero") << "the first attribute, a text: 0";
  // B has POP 1, which would give "one". The tip still says "zero", because the text in CODE
  // counts as 0.
  EXPECT_EQ(layer.GetToolTipText(25, 5), "zero");
  // Polygon 3 has POP 3, so its colour follows the fallback field even though the tips above do
  // not.
  EXPECT_EQ(layer.GetFillColour(3), layer.GetFillLegend()->GetColor(3.0));

  // The fields are looked up when asked for: changing the property after Attach takes effect
  // without attaching again.
  layer.SetProperty("fillmasterfield", "AREA");
  layer.SetProperty("linemasterfield", "POP");
  EXPECT_EQ(layer.GetFillField(), "AREA");
  EXPECT_EQ(layer.GetLineColour(2), layer.GetLineLegend()->GetColor(2.0));

  layer.SetProperty("fillmasterfield", "NOPE");
  // An unknown attribute reads as 0 for every polygon, so B is filled with the colour of value 0
  // and not of its POP value 1. The tool tip differs and stays empty.
  EXPECT_EQ(layer.GetNumber("NOPE", 1), 0.0);
  EXPECT_EQ(layer.GetFillColour(1), layer.GetFillLegend()->GetColor(0.0));
  EXPECT_EQ(layer.GetToolTipText(5, 5), "") << "no attribute, no class";
  // Filling is on when the property was never set; of the values tried here only "false" turns it
  // off.
  EXPECT_TRUE(layer.FillsPolygons());
  layer.SetProperty("fillpolygons", "true");
  EXPECT_TRUE(layer.FillsPolygons());
  layer.SetProperty("fillpolygons", "false");
  EXPECT_FALSE(layer.FillsPolygons());
}

TEST_F(PolygonLayerTest, ClicksSelectWithCtrlAppendingAndRedrawWhatChanged)
{
  GvPolygonLayer& layer = Attach();
  // These are the bounding rectangles of A and B, in which a change of their selection is redrawn.
  const WorldRect a{0, 10, 20, 0};
  const WorldRect b{19, 10, 30, 0};
  layer.OnLButtonDown(0, X(5), Y(5));
  EXPECT_EQ(layer.GetSelection(), std::vector<int>{0});
  layer.OnLButtonDown(0, X(25), Y(5));
  EXPECT_EQ(layer.GetSelection(), std::vector<int>{1}) << "a point in the hole selects B";
  layer.OnLButtonDown(GV_MK_CONTROL, X(25), Y(5));
  EXPECT_EQ(layer.GetSelection(), (std::vector<int>{1, 1})) << "Ctrl appends again";
  // The first click redraws A. The second redraws A, which loses its selection, and then B. The
  // Ctrl click redraws B once more, which gives a, a, b, b.
  EXPECT_EQ(m_Redrawn, (std::vector<WorldRect>{a, a, b, b}));

  // Two entries: a double click with Ctrl opens no dialog.
  layer.OnLButtonDblClk(GV_MK_CONTROL, X(25), Y(5));
  // The double click itself still appends B, which is why three entries are found below.
  EXPECT_EQ(ScriptedDialog::runs, 0);

  m_Redrawn.clear();
  // Pixel 350 lies right of the 300 pixel wide view and is world x 35, beyond every polygon.
  layer.OnLButtonDown(GV_MK_CONTROL, 350, Y(5));
  EXPECT_EQ(layer.GetSelection().size(), 3u) << "Ctrl outside every polygon changes nothing";
  layer.OnLButtonDown(0, 350, Y(5));
  EXPECT_TRUE(layer.GetSelection().empty());
  // The selection held B three times, yet clearing it redraws B's rectangle once.
  EXPECT_EQ(m_Redrawn, std::vector<WorldRect>{b});
}

TEST_F(PolygonLayerTest, TheContextMenuOffersPropertiesForASelectionAndMovesItUnderTheCursor)
{
  GvPolygonLayer& layer = Attach();
  // The menu list is one for the whole process, so it is emptied before use and again at the end;
  // otherwise entries of another test would be counted.
  ContextMenuItems().clear();
  layer.GetContextMenuItems(X(5), Y(5));
  EXPECT_TRUE(ContextMenuItems().empty()) << "nothing selected";

  layer.OnLButtonDown(0, X(5), Y(5));
  layer.GetContextMenuItems(X(25), Y(5));
  // A was selected, but the menu was asked for over B, so the selection moves there before the
  // entries are made and the command will act on B.
  EXPECT_EQ(layer.GetSelection(), std::vector<int>{1});
  ASSERT_EQ(ContextMenuItems().size(), 1u);
  EXPECT_EQ(ContextMenuItems()[0].text, "Properties...");
  EXPECT_EQ(ContextMenuItems()[0].id, GvPolygonLayer::kCommandProperties);

  ContextMenuItems().clear();
  // The property is read when the menu is built, so an attached layer offers Delete as soon as it
  // becomes editable.
  layer.SetProperty("editable", "true");
  layer.GetContextMenuItems(X(25), Y(5));
  std::vector<std::pair<std::string, int>> items;
  for (const ContextMenuItem& item : ContextMenuItems())
    items.emplace_back(item.text, item.id);
  EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{
                     {"Delete", 58023}, {"GV_SEPARATOR", 0}, {"Properties...", 58024}}));
  ContextMenuItems().clear();
}

TEST_F(PolygonLayerTest, EditingStoresTheValuesOnOkAndANumberKeepsItsValueForAText)
{
  GvPolygonLayer& layer = Attach();
  layer.OnLButtonDown(0, X(25), Y(5));
  // One edit for each case: a text for a text attribute, a text that is no number for a number,
  // and a text that reads as a number for a number.
  ScriptedDialog::edits = {{"CODE", T("x")}, {"POP", T("many")}, {"AREA", T("7.25")}};

  ScriptedDialog::answer = ArdentaLib::IDCANCEL;
  layer.OnCommand(GvPolygonLayer::kCommandProperties);
  EXPECT_EQ(ScriptedDialog::runs, 1);
  // Columns are indexed by attribute and then by polygon, so [0][1] is the CODE of B. The
  // reference is taken before OK and shows the new values afterwards: the edit changes the layer's
  // data in place.
  const GvPolygonData& data = *layer.GetData();
  EXPECT_EQ(data.columns[0][1].text, "b") << "Cancel changes nothing";

  ScriptedDialog::answer = ArdentaLib::IDOK;
  layer.OnCommand(GvPolygonLayer::kCommandDelete);
  EXPECT_EQ(ScriptedDialog::runs, 1) << "58023 does nothing";
  layer.OnCommand(GvPolygonLayer::kCommandProperties);
  EXPECT_EQ(ScriptedDialog::runs, 2);
  EXPECT_EQ(data.columns[0][1].text, "x");
  // The dialog left a text in this property. Storing it must not turn the number column's value
  // into a text.
  EXPECT_TRUE(data.columns[1][1].isNumber);
  EXPECT_EQ(data.columns[1][1].number, 1) << "a text that is no number keeps the number";
  EXPECT_TRUE(data.columns[2][1].isNumber);
  EXPECT_EQ(data.columns[2][1].number, 7.25);
  EXPECT_EQ(data.columns[2][0].number, 3.5) << "other polygons keep theirs";

  // The dialog is kept, and shows the polygon's current values.
  ScriptedDialog::edits.clear();
  // A plain double click selects A and opens the dialog at once. The kept dialog last held 7.25
  // for B, so 3.5 shows that its properties are filled anew before each run.
  layer.OnLButtonDblClk(0, X(5), Y(5));
  EXPECT_EQ(ScriptedDialog::runs, 3);
  EXPECT_EQ(layer.GetPropertiesDialog()->properties.at("AREA").number, 3.5);
}
