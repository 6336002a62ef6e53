/*
 * Writes a small road map with its attribute table to a temporary folder and checks how
 * GvShapeLayer opens both files, reads a value per record from the chosen master field, and turns
 * its properties into settings lines and back. WriteRoads supplies the files and Saved captures
 * what SaveSettings prints. Two effects reach across calls on one layer: the field type found
 * first is kept, and a successful save may replace the shape file name by a relative one.
 */
#include "framework/services/gvshapelayer.h"

#include "testsupport/tempfolder.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace
{
// roads.shp with two lines and roads.dbf with an integer, a floating-point,
// a text and a logical field.
std::string WriteRoads(const TempFolder& folder)
{
  const std::string shp = folder / "maps/roads.shp";
  // SHPCreate and DBFCreate do not make folders, so maps has to exist before either is called.
  std::filesystem::create_directories(folder.Path() / "maps");
  SHPHandle shapes = SHPCreate(shp.c_str(), SHPT_ARC);
  DBFHandle table = DBFCreate((folder / "maps/roads.dbf").c_str());
  EXPECT_TRUE(shapes && table);
  DBFAddField(table, "LANES", FTInteger, 9, 0);
  DBFAddField(table, "FLOW", FTDouble, 16, 7);
  DBFAddField(table, "RANGE", FTString, 20, 0);
  DBFAddField(table, "PAVED", FTLogical, 1, 0);
  const double x[] = {0, 10}, y[] = {0, 5};
  // The text values exercise number parsing: "10;20" is later read as the mean, 15, and "abc" as
  // 0.
  const struct
  {
    int lanes;
    double flow;
    const char* range;
  } rows[] = {{3, 1.23456789, "10;20"}, {-7, 250.5, "abc"}};
  for (int i = 0; i < 2; ++i)
  {
    SHPObject* line = SHPCreateSimpleObject(SHPT_ARC, 2, x, y, nullptr);
    // Shape number -1 appends, so shape i and table record i belong together as long as both are
    // written in the same pass.
    SHPWriteObject(shapes, -1, line);
    SHPDestroyObject(line);
    DBFWriteIntegerAttribute(table, i, 0, rows[i].lanes);
    DBFWriteDoubleAttribute(table, i, 1, rows[i].flow);
    DBFWriteStringAttribute(table, i, 2, rows[i].range);
    DBFWriteLogicalAttribute(table, i, 3, 'T');
  }
  // Closing writes the final headers, so both handles must be closed before a layer opens the
  // files.
  SHPClose(shapes);
  DBFClose(table);
  return shp;
}

// Lets SaveSettings print into a temporary file, then rewinds and reads it back as text. The
// success flag goes to result only when the caller passes a pointer.
std::string Saved(GvShapeLayer& layer, const std::string& base, bool* result = nullptr)
{
  FILE* file = std::tmpfile();
  const bool saved = layer.SaveSettings(base.c_str(), file);
  if (result)
    *result = saved;
  std::rewind(file);
  std::string text;
  // c is an int so that EOF stays distinct from a byte of value 0xFF.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text += static_cast<char>(c);
  std::fclose(file);
  return text;
}
} // namespace

TEST(GvShapeLayer, FilesAndTheMasterFieldValues)
{
  TempFolder folder;
  GvShapeLayer layer;
  layer.SetShapeFileName(WriteRoads(folder));
  EXPECT_EQ(layer.GetDBFFileName(), folder / "maps/roads.dbf");
  ASSERT_TRUE(layer.Open());
  ASSERT_TRUE(layer.DBFOpen());
  int count = 0;
  SHPGetInfo(layer.GetShapeLayer(), &count, nullptr, nullptr, nullptr);
  EXPECT_EQ(count, 2);

  const struct
  {
    int field;
    GvShapeLayer::FieldType type;
    float first, second;
  } cases[] = {
    {0, GvShapeLayer::eInteger, 3.0f, -7.0f},
    {1, GvShapeLayer::eFloatingPoint, 1.23457f, 250.5f}, // six significant digits
    {2, GvShapeLayer::eText, 15.0f, 0.0f},               // "10;20" is a range, "abc" no number
    {3, GvShapeLayer::eUndetermined, 0.0f, 0.0f},        // logical: no type
    {9, GvShapeLayer::eUndetermined, 0.0f, 0.0f},        // no such field
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.field);
    // Each case needs a new layer, because a layer that has already determined a field type holds
    // on to it.
    GvShapeLayer fresh;
    fresh.SetShapeFileName(layer.GetShapeFileName());
    ASSERT_TRUE(fresh.DBFOpen());
    fresh.SetMasterField(c.field);
    EXPECT_EQ(fresh.GetIndex(0), c.first);
    EXPECT_EQ(fresh.GetIndex(1), c.second);
    EXPECT_EQ(fresh.GetIndex(99), 0.0f) << "no such record";
    EXPECT_EQ(fresh.GetFieldType(), c.type);
  }

  // Reading field 1 fixes the type as floating point. Field 0 is an integer field, yet after the
  // switch its -7 still comes back under that first type.
  layer.SetMasterField(1);
  EXPECT_EQ(layer.GetIndex(1), 250.5f);
  layer.SetMasterField(0);
  EXPECT_EQ(layer.GetIndex(1), -7.0f) << "the type found first is kept: read as floating point";
  EXPECT_EQ(layer.GetFieldType(), GvShapeLayer::eFloatingPoint);

  layer.Close();
  layer.DBFClose();
  EXPECT_FALSE(layer.IsOpen());
  EXPECT_FALSE(layer.IsDBFOpen());
  layer.SetShapeFileName(folder / "missing.shp");
  EXPECT_FALSE(layer.Open());
}

TEST(GvShapeLayer, DbfNameBesideTheShapeFile)
{
  // Only a dot after the last separator starts an extension, and both slash and backslash
  // separate. In "..\\maps.v2\\roads" the dots belong to folders, so .dbf is appended, while the
  // upper-case .SHP is replaced by a lower-case .dbf.
  const struct
  {
    const char* shp;
    const char* dbf;
  } cases[] = {{"/data/roads.shp", "/data/roads.dbf"},
               {"/data/roads", "/data/roads.dbf"},
               {"..\\maps.v2\\roads", "..\\maps.v2\\roads.dbf"},
               {"a.b/roads.SHP", "a.b/roads.dbf"}};
  for (const auto& c : cases)
  {
    GvShapeLayer layer;
    layer.SetShapeFileName(c.shp);
    EXPECT_EQ(layer.GetDBFFileName(), c.dbf);
  }
}

TEST(GvShapeLayer, SettingsLines)
{
  GvShapeLayer layer;
  // The number becomes part of each key, here VoorgrondInput2.
  layer.SetVarName(2);
  // The last line holds style, width, red, green, blue and show in that order. An untouched layer
  // therefore has style 0, width 1, black, and is not shown.
  EXPECT_EQ(Saved(layer, "/proj"), "VoorgrondInput2ShapeFileName='<none>'\n"
                                   "VoorgrondInput2DisplayName=''\n"
                                   "VoorgrondInput2StyleWidthRGBShow='0 1 0 0 0 0'\n");

  layer.SetShapeFileName("/proj/maps/roads.shp");
  layer.SetDisplayName("Main roads");
  layer.SetColor(RGB(255, 128, 0));
  layer.SetWidth(3);
  layer.SetStyle(2);
  layer.SetShow(true);
  // The part of the path below the base folder is written with a leading dot and backslashes.
  EXPECT_EQ(Saved(layer, "/proj"), "VoorgrondInput2ShapeFileName='.\\maps\\roads.shp'\n"
                                   "VoorgrondInput2DisplayName='Main roads'\n"
                                   "VoorgrondInput2StyleWidthRGBShow='2 3 255 128 0 1'\n");
  EXPECT_EQ(layer.GetShapeFileName(), ".\\maps\\roads.shp") << "the relative name is kept";

  GvShapeLayer loaded;
  // A width that differs from the loaded one proves that LoadSettings overwrites it.
  loaded.SetWidth(9);
  loaded.LoadSettings("<none>", "Rivers", "2 3 255 128 0 1");
  EXPECT_EQ(loaded.GetShapeFileName(), "<none>");
  EXPECT_EQ(loaded.GetDisplayName(), "Rivers");
  EXPECT_EQ(loaded.GetStyle(), 2);
  EXPECT_EQ(loaded.GetWidth(), 3);
  EXPECT_EQ(loaded.GetColor(), RGB(255, 128, 0));
  EXPECT_TRUE(loaded.GetShow());
  // With only two numbers given, colour and show do not keep the values of the previous load but
  // fall back to 0 and false.
  loaded.LoadSettings("a.shp", "", "4 5");
  EXPECT_EQ(loaded.GetStyle(), 4);
  EXPECT_EQ(loaded.GetWidth(), 5);
  EXPECT_EQ(loaded.GetColor(), 0u);
  EXPECT_FALSE(loaded.GetShow());
  loaded.LoadSettings("a.shp", "", "");
  EXPECT_EQ(loaded.GetWidth(), 5) << "missing numbers leave style and width";
}

// Values stand between single quotes on one line, so a quote would end the value early and a line
// feed or carriage return would split the line.
TEST(GvShapeLayer, NamesThatWouldBreakTheSettingsFileAreRefused)
{
  for (const char* name : {"Rhine's mouth", "two\nlines", "carriage\rreturn"})
  {
    SCOPED_TRACE(name);
    // Two layers, so that the display name and the file name are each refused on their own
    // account.
    GvShapeLayer display, file;
    display.SetVarName(1);
    file.SetVarName(1);
    display.SetDisplayName(name);
    file.SetShapeFileName(std::string("/proj/") + name + ".shp");
    // Starts as true, so a false afterwards can only come from SaveSettings.
    bool saved = true;
    // A refusal writes nothing at all, not even the lines whose values are acceptable.
    EXPECT_EQ(Saved(display, "/proj", &saved), "");
    EXPECT_FALSE(saved);
    EXPECT_EQ(Saved(file, "/proj", &saved), "");
    EXPECT_FALSE(saved);
    EXPECT_EQ(file.GetShapeFileName(), std::string("/proj/") + name + ".shp") << "unchanged";
  }
}
