/*
 * Reads class weights and zone values from table files through GDAL/OGR, and checks which path
 * texts are accepted as plain files. Tables are written to a temporary folder, read into parallel
 * lists of ids and values, and then passed to the helpers that normalise weights, narrow ids or
 * build a lookup map. Failures take two routes: a source that cannot be opened or is refused
 * returns false with one message, while a wrong field name throws.
 */
#include <gtest/gtest.h>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include "algorithms/ogrinput.h"
#include "algorithmtestutil.h"
#include "modelcore/exceptions.h"
#include "modelcore/messagereporter.h"
#include "platform/messageservice.h"

using ArdentaLib::RecordingMessageService;
using ArdentaLib::ScopedMessageService;

namespace
{

std::filesystem::path WeightsCsv(const TempFolder& folder)
{
  // The rows hold two special cases: a negative weight, and an id that does not fit in 16 bits.
  return WriteCsvTable(folder, "weights.csv", "Integer,Real", "CLASS,WEIGHT\n1,2\n2,-1\n65537,2\n");
}

// A dBASE table (a shapefile without geometry) written through OGR, with an
// id field of the given type.
std::filesystem::path WriteDbfTable(const TempFolder& folder, OGRFieldType idType,
                                    const std::vector<std::pair<double, double>>& rows)
{
  // Drivers must be registered before one can be looked up by name.
  GDALAllRegister();
  const std::filesystem::path path = folder.Path() / "zones.dbf";
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  // With wkbNone the layer has no geometry, so the attribute table is all there is to read.
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, "zones", nullptr, wkbNone, nullptr);
  OGRFieldDefnH id = OGR_Fld_Create("ZONE_ID", idType);
  OGRFieldDefnH value = OGR_Fld_Create("AMOUNT", OFTReal);
  // The creation order fixes the field indices used below: 0 for the id, 1 for the amount. The
  // layer copies each definition, which is why both can be destroyed right afterwards.
  OGR_L_CreateField(layer, id, TRUE);
  OGR_L_CreateField(layer, value, TRUE);
  OGR_Fld_Destroy(id);
  OGR_Fld_Destroy(value);
  for (const auto& row : rows)
  {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    // The id is set as a double whatever the field's type; OGR converts it when the field is an
    // integer one.
    OGR_F_SetFieldDouble(feature, 0, row.first);
    OGR_F_SetFieldDouble(feature, 1, row.second);
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
  // Closing writes the table out, so it has to happen before the path is handed to a reader.
  GDALClose(dataset);
  return path;
}

} // namespace

TEST(PlainFilePath, AcceptsOnlyExistingLocalFilesAndRefusesWhatGdalWouldReadOtherwise)
{
  TempFolder folder;
  const std::string dir = folder.Path().string();
  folder.Write("Project Data/Weights.csv", "x");
  folder.Write("odd:name.csv", "x");
  // This file really exists, so refusing its bare name below cannot be explained by a missing
  // file.
  folder.Write("CSV:x", "x");
  struct Case
  {
    std::string path;
    bool plain;
  };
  // A colon alone is no reason to refuse: odd:name.csv passes when its folder stands in front, and
  // fails once a driver prefix opens the text.
  const Case cases[] = {
    {dir + "/Project Data/Weights.csv", true},
    {dir + "/odd:name.csv", true},
    {dir + "/missing.csv", false},
    {dir, false}, // a folder
    {"", false},
    {"/vsicurl/http://example.org/w.csv", false},
    {"/vsizip//data/a.zip/w.csv", false},
    {"http://example.org/w.csv", false},
    {dir + "/ftp://x", false},
    {"CSV:" + dir + "/odd:name.csv", false},
    {"PG:dbname=project", false},
    {"GPKG_2:x", false},
    {"<OGRVRTDataSource><OGRVRTLayer/></OGRVRTDataSource>", false},
    // GDAL skips leading white space before it looks for these forms.
    {" <OGRVRTDataSource><OGRVRTLayer/></OGRVRTDataSource>", false},
    {"\n/vsicurl/http://example.org/w.csv", false},
    {"\t/vsizip//data/a.zip/w.csv", false},
    {"\r\nCSV:" + dir + "/odd:name.csv", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPlainFilePath(c.path), c.plain) << '"' << c.path << '"';

  // Relative texts name files below the current folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  EXPECT_TRUE(IsPlainFilePath("Project Data/Weights.csv"));
  // The same file as in the next check; the leading ./ keeps the text from starting with a driver
  // prefix.
  EXPECT_TRUE(IsPlainFilePath("./CSV:x"));
  EXPECT_FALSE(IsPlainFilePath("CSV:x")) << "GDAL reads a driver prefix even where such a file exists";
  EXPECT_FALSE(IsPlainFilePath("Project Data"));
  // The current folder belongs to the whole process, so it must be restored for later tests and
  // before the temporary folder goes away. The checks above are EXPECTs, which do not leave the
  // test early, so this line is reached.
  std::filesystem::current_path(previous);
}

TEST(OgrTables, WeightsTableFromCsv)
{
  TempFolder folder;
  std::vector<int> ids;
  std::vector<float> weights;
  ASSERT_TRUE(ReadWeightsTable(WeightsCsv(folder), "CLASS", "WEIGHT", ids, weights));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 65537}));
  EXPECT_EQ(weights, (std::vector<float>{2.0f, 0.0f, 2.0f})) << "a negative weight becomes 0";

  // The sum is 2 + 0 + 2 = 4, so the weights become 2 / 4, 0 and 2 / 4.
  NormaliseWeights(weights);
  EXPECT_EQ(weights, (std::vector<float>{0.5f, 0.0f, 0.5f}));
  // 65537 is 65536 + 1, so in 16 bits it becomes 1 and coincides with the first class.
  EXPECT_EQ(ToShortClassIds(ids), (std::vector<short>{1, 2, 1}));
}

TEST(OgrTables, NormaliseWeightsWithoutPositiveSumGivesEqualWeights)
{
  std::vector<float> weights{0.0f, 0.0f, 0.0f};
  NormaliseWeights(weights);
  for (const float weight : weights)
    EXPECT_FLOAT_EQ(weight, 1.0f / 3.0f);
  // An empty list has no equal share to hand out and must come back empty.
  std::vector<float> none;
  NormaliseWeights(none);
  EXPECT_TRUE(none.empty());
}

TEST(OgrTables, ZoneValuesFromDbfWithRealIdsAndRepeatedRows)
{
  TempFolder folder;
  const auto path = WriteDbfTable(folder, OFTReal, {{2.9, 10.0}, {-2.9, 1.5}, {2.0, 20.0}});
  std::vector<int> ids;
  std::vector<float> values;
  ASSERT_TRUE(ReadZoneValueTable(path, "ZONE_ID", "AMOUNT", ids, values));
  // Truncation goes towards zero: -2.9 gives -2, where rounding down would give -3. Both 2.9 and
  // 2.0 give 2, and the reader keeps the repeated id as its own row.
  EXPECT_EQ(ids, (std::vector<int>{2, -2, 2})) << "real ids are truncated";
  EXPECT_EQ(values, (std::vector<float>{10.0f, 1.5f, 20.0f}));
  const std::map<int, float> map = MakeZoneValueMap(ids, values);
  EXPECT_EQ(map.at(2), 10.0f) << "the first row of an id wins";
  EXPECT_EQ(map.size(), 2u);
}

TEST(OgrTables, Integer64IdField)
{
  TempFolder folder;
  const auto path = WriteDbfTable(folder, OFTInteger64, {{5.0, 1.0}});
  std::vector<int> ids;
  std::vector<float> values;
  ASSERT_TRUE(ReadZoneValueTable(path, "ZONE_ID", "AMOUNT", ids, values));
  EXPECT_EQ(ids, std::vector<int>{5});
  EXPECT_TRUE(IsIntegerFieldType(OFTInteger64));
  EXPECT_TRUE(IsNumericFieldType(OFTReal));
  EXPECT_FALSE(IsNumericFieldType(OFTString));
}

TEST(OgrTables, MissingFieldThrowsInsteadOfReadingZeros)
{
  TempFolder folder;
  const auto path = WeightsCsv(folder);
  std::vector<int> ids;
  std::vector<float> weights;
  // The column is called WEIGHT, so a near miss in the name must not be accepted.
  EXPECT_THROW(ReadWeightsTable(path, "CLASS", "WEIGHTS", ids, weights), quasko::InvalidFieldException);
  EXPECT_THROW(ReadWeightsTable(path, "", "WEIGHT", ids, weights), quasko::InvalidFieldException);
}

TEST(OgrTables, UnreadableOrRefusedSourceShowsMessageWithPath)
{
  TempFolder folder;
  const std::string csv = WeightsCsv(folder).string();
  const std::string paths[] = {
    (folder.Path() / "missing.csv").string(),
    "",
    "CSV:" + csv, // GDAL would open this one: it must be refused
    "\n CSV:" + csv,
    // An inline definition that reads the same table; GDAL skips the blank.
    " <OGRVRTDataSource><OGRVRTLayer name=\"weights\"><SrcDataSource>" + csv +
      "</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>",
  };
  for (const std::string& path : paths)
  {
    SCOPED_TRACE(path);
    // A new recorder for each path makes the count start at 0. It is declared before the scope
    // that installs it, so it is still alive when that scope ends.
    RecordingMessageService messages;
    ScopedMessageService scope(messages);
    std::vector<int> ids;
    std::vector<float> weights;
    EXPECT_FALSE(ReadWeightsTable(path, "CLASS", "WEIGHT", ids, weights));
    // An assertion, because Last() below needs a recorded message.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, quasko::FormatFileMessage(path));
    EXPECT_TRUE(ids.empty());
  }
}
