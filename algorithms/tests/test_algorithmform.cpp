// The algorithms' forms without a window: what the path fields store, how
// the choice lists follow the files, and when the document is modified.

#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>

#include "algorithms/algorithmform.h"
#include "algorithmtestutil.h"
#include "platform/messageservice.h"

using ArdentaLib::RecordingMessageService;
using ArdentaLib::ScopedMessageService;

namespace
{

using Names = std::vector<std::string>;

// A layer to write: its name, geometry type and numeric and text fields.
struct LayerSpec
{
  std::string name;
  OGRwkbGeometryType geometry;
  std::vector<std::pair<std::string, OGRFieldType>> fields;
};

// A GeoPackage holding those layers (without features).
std::string WriteLayers(const TempFolder& folder, const std::string& file, const std::vector<LayerSpec>& layers)
{
  // Drivers have to be registered before GDALGetDriverByName can find GPKG. Calling this again for
  // each file is harmless.
  GDALAllRegister();
  const std::string path = (folder.Path() / file).string();
  // Size 0 by 0 with no bands makes a dataset for vector layers only.
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GPKG"), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  for (const LayerSpec& spec : layers)
  {
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, spec.name.c_str(), nullptr, spec.geometry, nullptr);
    for (const auto& [name, type] : spec.fields)
    {
      OGRFieldDefnH field = OGR_Fld_Create(name.c_str(), type);
      // The layer takes its own copy of the definition, so the field is destroyed right after.
      // TRUE lets the driver adjust a type it cannot store exactly.
      OGR_L_CreateField(layer, field, TRUE);
      OGR_Fld_Destroy(field);
    }
  }
  // Closing writes the layers to disk. It has to happen before the path is returned, because the
  // forms open the file again by its name.
  GDALClose(dataset);
  return path;
}

// Each test calls Form first, which creates the algorithm that Parameter and Text then read. Paths
// and choices go in through the form, and the results are checked in three places: the lists it
// returns, the algorithm's parameters, and the counters for modifications and messages.
class AlgorithmFormTest : public ::testing::Test
{
protected:
  // A form over a new algorithm of that name, counting the times it marks
  // the document modified.
  QuaskoAlgorithmForm& Form(const std::string& name)
  {
    // A test may call Form several times, as the loop over layer lists does. Each call replaces
    // both the algorithm and the form, but m_Modified and the recorded messages carry on.
    m_Algorithm = CreateAlgorithm(name);
    m_Form = std::make_unique<QuaskoAlgorithmForm>(*FindAlgorithmFormLayout(name), [this] { ++m_Modified; });
    m_Form->SetAlgorithm(m_Algorithm.get());
    return *m_Form;
  }

  // Needs a preceding call of Form and an existing parameter name, since both pointers are
  // dereferenced unchecked.
  QuaskoParameter& Parameter(const std::string& name) { return *m_Algorithm->FindParameter(name); }
  std::string Text(const std::string& name) { return QuaskoParameter::GetString(Parameter(name)); }

  // A table with a field of each kind: an integer, a text, a real and a
  // 64-bit integer field (the lists of number fields take all but the text).
  std::string Table()
  {
    return WriteCsvTable(m_Folder, "zones.csv", "Integer,String,Real,Integer64", "id,name,weight,big\n1,a,2.5,7\n")
      .string();
  }

  // A point layer, a 2.5-dimension line layer and a multi-line layer.
  std::string Vectors()
  {
    return WriteLayers(m_Folder, "features.gpkg",
                       {{"wells", wkbPoint, {{"depth", OFTReal}, {"label", OFTString}}},
                        {"roads", wkbLineString25D, {{"lanes", OFTInteger}, {"traffic", OFTReal}}},
                        {"rivers", wkbMultiLineString, {{"flow", OFTReal}}},
                        {"clusters", wkbMultiPoint, {{"count", OFTInteger}}}});
  }

  // The order of the members matters. The folder comes first because the project path is built
  // from it, and the message service precedes the scope that refers to it. Destruction runs
  // backwards, so the form goes before the algorithm it points to and the folder goes last.
  TempFolder m_Folder;
  RecordingMessageService m_Messages;
  ScopedMessageService m_MessageScope{m_Messages};
  ScopedProjectPath m_Project{(m_Folder.Path() / "project.ini").string()};
  std::unique_ptr<QuaskoAlgorithm> m_Algorithm;
  std::unique_ptr<QuaskoAlgorithmForm> m_Form;
  int m_Modified = 0;
};

} // namespace

TEST(AlgorithmFormLayout, EveryAlgorithmHasAFormWhoseFieldsAreItsParameters)
{
  std::vector<std::string> names;
  GetAlgorithmNames(names, -1);
  ASSERT_EQ(names.size(), 9u);
  for (const std::string& name : names)
  {
    SCOPED_TRACE(name);
    const QuaskoAlgorithmFormLayout* layout = FindAlgorithmFormLayout(name);
    ASSERT_NE(layout, nullptr);
    std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm(name);
    // Equal counts together with the lookups below show that no parameter is left without a field,
    // as long as the layout names none twice.
    EXPECT_EQ(layout->paths.size() + layout->choices.size(), algorithm->GetParameters().size());
    for (const QuaskoPathFieldLayout& path : layout->paths)
      EXPECT_NE(algorithm->FindParameter(path.parameter), nullptr) << path.parameter;
    for (const QuaskoChoiceLayout& choice : layout->choices)
    {
      EXPECT_NE(algorithm->FindParameter(choice.parameter), nullptr) << choice.parameter;
      EXPECT_NE(layout->FindPath(choice.pathField), nullptr) << choice.parameter;
    }
  }
  // The name differs from "Read raster" only in its first letter, so the lookup minds letter case.
  EXPECT_EQ(FindAlgorithmFormLayout("read raster"), nullptr);
}

TEST_F(AlgorithmFormTest, ATableOffersItsIntegerAndRealFieldsInBothListsAndSelectsTheStoredNamesIgnoringCase)
{
  QuaskoAlgorithmForm& form = Form("Areal weighted distribution");
  // Set directly on the parameter, not through the form, so this neither counts as a modification
  // nor marks the parameter changed, as the checks further down rely on.
  QuaskoParameter::SetString(Parameter("ZoneIdField"), "ID");
  const std::string table = Table();
  const std::vector<QuaskoChoiceContent> lists = form.AcceptPath(1030, table);
  EXPECT_EQ(
    lists, (std::vector<QuaskoChoiceContent>{{1027, {"id", "weight", "big"}, 0}, {1028, {"id", "weight", "big"}, -1}}));
  EXPECT_EQ(QuaskoParameter::GetPath(Parameter("VariablePath")), table);
  EXPECT_TRUE(Parameter("VariablePath").IsChanged());
  EXPECT_EQ(m_Modified, 1);
  EXPECT_EQ(m_Messages.Count(), 0u);

  // Choosing the item already stored changes nothing; another is stored.
  EXPECT_TRUE(form.AcceptChoice(1027, "ID").empty());
  // "ID" was accepted although the list spells it "id". The parameter stays unchanged and the
  // count stays at 1.
  EXPECT_FALSE(Parameter("ZoneIdField").IsChanged());
  EXPECT_EQ(m_Modified, 1);
  form.AcceptChoice(1028, "weight");
  EXPECT_EQ(Text("ZoneValueField"), "weight");
  EXPECT_TRUE(Parameter("ZoneValueField").IsChanged());
  EXPECT_EQ(m_Modified, 2);
}

TEST_F(AlgorithmFormTest, LayerListsOfferTheLayersOfTheirGeometry)
{
  const std::string vectors = Vectors();
  struct Case
  {
    const char* algorithm;
    int field;
    int list;
    Names layers;
  };
  for (const Case& c :
       {Case{"Proportional distribution", 1020, 1021, {"roads", "rivers"}},
        Case{"Add point values", 1020, 1021, {"wells"}}, Case{"Linear distribution", 1025, 1022, {"roads", "rivers"}}})
  {
    SCOPED_TRACE(c.algorithm);
    // The 2.5-dimension roads count as lines alongside the multi-line rivers. The multi-point
    // clusters are not offered where points are asked for, only wells.
    const std::vector<QuaskoChoiceContent> lists = Form(c.algorithm).AcceptPath(c.field, vectors);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.front(), (QuaskoChoiceContent{c.list, c.layers, -1}));
    EXPECT_EQ(lists.size(), 1u) << "no stored layer: the field list keeps what it had";
  }
}

TEST_F(AlgorithmFormTest, ChoosingALayerRefillsTheFieldListAndKeepsTheStoredField)
{
  QuaskoAlgorithmForm& form = Form("Proportional distribution");
  const std::string vectors = Vectors();
  QuaskoParameter::SetString(Parameter("Layer"), "roads");
  QuaskoParameter::SetString(Parameter("Field"), "traffic");
  // One path refills both lists, because the stored layer already tells which fields to offer:
  // roads is item 0, and its field traffic is item 1.
  EXPECT_EQ(form.AcceptPath(1020, vectors),
            (std::vector<QuaskoChoiceContent>{{1021, {"roads", "rivers"}, 0}, {1022, {"lanes", "traffic"}, 1}}));

  // Only the field list comes back, as the layer list itself has not changed. The stored traffic
  // is no field of rivers, so nothing is selected.
  EXPECT_EQ(form.AcceptChoice(1021, "rivers"), (std::vector<QuaskoChoiceContent>{{1022, {"flow"}, -1}}));
  EXPECT_EQ(Text("Layer"), "rivers");
  EXPECT_EQ(Text("Field"), "traffic") << "a layer change does not clear the field";
  // A layer of the wrong geometry, or none, offers no fields.
  EXPECT_EQ(form.AcceptChoice(1021, "wells"), (std::vector<QuaskoChoiceContent>{{1022, {}, -1}}));
  EXPECT_TRUE(form.AcceptChoice(1022, "flow").empty());
  EXPECT_EQ(Text("Field"), "flow");
}

TEST_F(AlgorithmFormTest, PathsAreStoredUnlessOnlyTheirSeparatorsDiffer)
{
  QuaskoAlgorithmForm& form = Form("Read raster");
  const std::string raster = m_Folder.Write("maps/Elevation.asc", "x");
  form.AcceptPath(1020, raster);
  EXPECT_EQ(form.GetPathText(1020), raster);
  // Storing the first path set the flag and the count. Both are reset so that the next checks see
  // the effect of the swapped separators alone.
  Parameter("FilePath").SetChanged(false);
  m_Modified = 0;

  std::string swapped = raster;
  // Turns every slash into a backslash, which leaves a different text for the same path.
  std::replace(swapped.begin(), swapped.end(), '/', '\\');
  form.AcceptPath(1020, swapped);
  EXPECT_FALSE(Parameter("FilePath").IsChanged());
  EXPECT_EQ(m_Modified, 0);

  const std::string lower = (m_Folder.Path() / "maps/elevation.asc").string();
  form.AcceptPath(1020, lower);
  EXPECT_EQ(QuaskoParameter::GetPath(Parameter("FilePath")), lower) << "letter case counts";
  EXPECT_EQ(m_Modified, 1);

  // A relative text is taken below the project's folder, and stored
  // relative to it.
  form.AcceptPath(1020, "maps\\Elevation.asc");
  // The relative text with backslashes resolves to the same path as the original raster, replacing
  // the lower-case one. That is the second modification.
  EXPECT_EQ(QuaskoParameter::GetPath(Parameter("FilePath")), raster);
  EXPECT_EQ(Parameter("FilePath").WriteText(), ".\\maps\\Elevation.asc");
  // The absolute form of the path already stored is no change, so the count stays at 2.
  EXPECT_TRUE(form.AcceptPath(1020, raster).empty());
  EXPECT_EQ(m_Modified, 2);
}

TEST_F(AlgorithmFormTest, AMissingFileEmptiesTheListsSilentlyAnUnreadableOneKeepsThemAfterAMessage)
{
  QuaskoAlgorithmForm& form = Form("Dasymetric mapping");
  const std::string table = Table();
  // Fills both lists first, so that the missing file below has something to empty.
  ASSERT_EQ(form.AcceptPath(1026, table).size(), 2u);

  const std::string missing = (m_Folder.Path() / "missing.csv").string();
  EXPECT_EQ(form.AcceptPath(1026, missing), (std::vector<QuaskoChoiceContent>{{1022, {}, -1}, {1023, {}, -1}}));
  EXPECT_EQ(QuaskoParameter::GetPath(Parameter("WeightsPath")), missing);
  EXPECT_EQ(m_Messages.Count(), 0u);

  // The file exists but cannot be read as a table, unlike the missing one. An empty result means
  // that no list is to be refilled.
  const std::string unreadable = m_Folder.Write("weights.xyz", "\x01\x02 not a table");
  EXPECT_TRUE(form.AcceptPath(1026, unreadable).empty());
  EXPECT_EQ(QuaskoParameter::GetPath(Parameter("WeightsPath")), unreadable) << "stored nevertheless";
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find(unreadable), std::string::npos);

  // A folder exists but is no table; a network address is never opened.
  form.AcceptPath(1026, m_Folder.Path().string());
  EXPECT_EQ(m_Messages.Count(), 2u);
  // Both lists come back as for the missing file, and no message is added.
  EXPECT_EQ(form.AcceptPath(1026, "/vsicurl/http://example.org/weights.csv").size(), 2u);
  EXPECT_EQ(m_Messages.Count(), 2u);
  // Five different paths were stored in turn: the table, the missing file, the unreadable file,
  // the folder and the network address. Each counts once, whether or not it could be read.
  EXPECT_EQ(m_Modified, 5);

  // Raster paths have no lists and are not looked at.
  EXPECT_TRUE(form.AcceptPath(1025, unreadable).empty());
  EXPECT_EQ(m_Messages.Count(), 2u);
}

TEST_F(AlgorithmFormTest, ShowingAnAlgorithmFillsTheListsOfItsReadableFilesOnly)
{
  const std::string table = Table();
  const std::string unreadable = m_Folder.Write("weights.xyz", "not a table");
  // The parameters are filled before any form exists, as they would be for an algorithm already
  // set up.
  std::unique_ptr<QuaskoAlgorithm> algorithm = AlgorithmWith(
    "Dasymetric mapping", {{"WeightsPath", unreadable}, {"VariablePath", table}}, {{"ZoneValueField", "Weight"}});
  QuaskoAlgorithmForm form(*FindAlgorithmFormLayout("Dasymetric mapping"), [this] { ++m_Modified; });
  // Only the lists of VariablePath are returned. Those of the unreadable weights file, 1022 and
  // 1023, are absent and not returned empty. The stored "Weight" selects "weight" at index 1.
  EXPECT_EQ(form.SetAlgorithm(algorithm.get()), (std::vector<QuaskoChoiceContent>{{1027, {"id", "weight", "big"}, -1},
                                                                                  {1028, {"id", "weight", "big"}, 1}}));
  EXPECT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(form.GetPathText(1026), unreadable);
  EXPECT_EQ(form.GetPathText(1025), "");
  // Showing stored values is no edit, even when one of the files cannot be read.
  EXPECT_EQ(m_Modified, 0);

  std::unique_ptr<QuaskoAlgorithm> empty = CreateAlgorithm("Dasymetric mapping");
  // The same form can be given another algorithm. With no paths stored there is no file to open,
  // hence neither lists nor messages.
  EXPECT_TRUE(form.SetAlgorithm(empty.get()).empty());
  EXPECT_EQ(m_Messages.Count(), 1u) << "empty paths show nothing";
}

TEST_F(AlgorithmFormTest, AFormOfAProjectThatMayNotBeEditedStoresNothing)
{
  // Captured by reference below, so the test can switch editing on later without building a new
  // form.
  bool editable = false;
  std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm("Areal weighted distribution");
  QuaskoAlgorithmForm form(
    *FindAlgorithmFormLayout("Areal weighted distribution"), [this] { ++m_Modified; },
    [&editable] { return editable; });
  form.SetAlgorithm(algorithm.get());
  EXPECT_TRUE(form.AcceptPath(1030, Table()).empty());
  EXPECT_TRUE(form.AcceptChoice(1027, "id").empty());
  EXPECT_EQ(form.GetPathText(1030), "");
  EXPECT_EQ(QuaskoParameter::GetString(*algorithm->FindParameter("ZoneIdField")), "");
  EXPECT_EQ(m_Modified, 0);
  // The form asks again on each call, so the path refused above is now stored and fills both
  // lists.
  editable = true;
  EXPECT_EQ(form.AcceptPath(1030, Table()).size(), 2u);
  EXPECT_EQ(m_Modified, 1);
}
