/*
 * Runs the table readers on small files written to a temporary folder and checks the plants and
 * defaults they fill. The efficiency and stormwater tables give defaults, which are then handed to
 * the reader of the data table; the older tab-separated tables go straight into the plants. The
 * fixture supplies three substances, a finder for them, an empty plant container and a recorder
 * for messages, so each test can check both the stored values and what the user would be told.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/messageservice.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/wwtp.h"
#include "project/wwtptables.h"
#include "testsupport/tempfolder.h"

namespace
{

class WwtpTables : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QuaskoSubstanceGroup* group = m_Substances.AddGroup(std::make_unique<QuaskoSubstanceGroup>("g"));
    m_N = Add(group, "N", 1, 7);
    m_P = Add(group, "P", 2, 8);
    // External id 0 makes the finder skip the lookup by external id, so Cu can be found by its
    // symbol alone.
    m_Cu = Add(group, "Cu", 3, 0);
  }

  static QuaskoSubstance* Add(QuaskoSubstanceGroup* group, const std::string& symbol, int id, int externalId)
  {
    QuaskoSubstance* substance = group->AddSubstance(std::make_unique<QuaskoSubstance>(symbol, symbol, ""));
    substance->SetId(id);
    substance->SetExternalId(externalId);
    return substance;
  }

  // By external id, then by symbol; the unit "t" is 1000 of every
  // substance's unit.
  QuaskoSubstanceFinder Finder()
  {
    // The factor is set before the lookup, so it has a value even when no substance is found. The
    // lambda keeps the fixture pointer and must not outlive the test.
    return [this](int externalId, const std::string& symbol, const std::string& unit, double& factor) {
      factor = unit == "t" ? 1000.0 : 1.0;
      QuaskoSubstance* found = externalId > 0 ? m_Substances.FindSubstanceByExternalId(externalId) : nullptr;
      return found ? found : m_Substances.FindSubstanceBySymbol(symbol);
    };
  }

  // Fetches a record that the test expects to exist. A missing plant makes at() throw; a missing
  // record fails the expectation and the untouched default values are returned.
  QuaskoWWTPSubstanceValues Values(long plant, const QuaskoSubstance* substance)
  {
    QuaskoWWTPSubstanceValues values;
    EXPECT_TRUE(m_Plants.plants.at(plant)->FindSubstanceValues(substance->GetId(), values))
      << "plant " << plant << ", " << substance->GetSymbol();
    return values;
  }

  TempFolder m_Folder;
  QuaskoSubstanceContainer m_Substances;
  QuaskoWWTPContainer m_Plants;
  QuaskoSubstance* m_N = nullptr;
  QuaskoSubstance* m_P = nullptr;
  QuaskoSubstance* m_Cu = nullptr;
  // Must stay declared before m_Scope, which is built from it: members are constructed in
  // declaration order and destroyed in reverse, so the recorder outlives the scope that refers to
  // it.
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};

} // namespace

TEST_F(WwtpTables, DataRowsTakeTheirValuesOrTheDefaults)
{
  QuaskoDefaultEfficiencies efficiencies;
  ASSERT_TRUE(ReadWwtpEfficiencyTable(efficiencies,
                                      m_Folder.Write("eff.csv", "ROW,SYMBOL,EXT,EFF\n"
                                                                "1,N,0,60\n"
                                                                "2, N ,0,99\n" // the first row of a substance wins
                                                                "3,,0,50\n"    // names no substance
                                                                "4,Zz,0,50\n"),
                                      Finder()));
  // The default stays a percentage, 60, and is turned into a fraction when the data table applies
  // it. The unknown symbol Zz adds no entry and does not fail the read.
  EXPECT_EQ(efficiencies, (QuaskoDefaultEfficiencies{{m_N, 60.0}}));

  QuaskoDefaultUntreated untreated;
  ASSERT_TRUE(ReadWwtpStormwaterTable(untreated,
                                      m_Folder.Write("storm.csv", "ROW,ID,NAME,UNTREATED\n"
                                                                  "1,10, Beggen ,4\n"
                                                                  "2,0,no plant,9\n"
                                                                  "3,10,again,8\n"),
                                      m_Plants));
  // The row with id 0 leaves no entry, and the second row for plant 10 changes neither its default
  // nor its name.
  EXPECT_EQ(untreated, (QuaskoDefaultUntreated{{10, 4.0}}));
  EXPECT_EQ(m_Plants.plants.at(10)->GetName(), "Beggen");

  const std::string data = "ROW,ID,NAME,SYMBOL,EXT,EFF,UNTREATED,INFLUENT,UNIT\n"
                           "1,10,Beggen,N,0,,,2,t\n"              // both defaults; influent in tonnes
                           "2,10,Beggen,Cu,0,,,,\n"               // no default efficiency; no influent
                           "3,11,Mersch,P,0,\"85,5\",5,3,\n"      // a decimal comma
                           "4,11,Mersch,Cu,8,90,,,\n"             // external id 8 names P, not Cu
                           "5,12,Unknown substance,Zz,0,1,1,1,\n" // the plant is made, nothing set
                           "6,12,No defaults,Cu,0,,,,\n";
  ASSERT_TRUE(ReadWwtpDataTable(efficiencies, untreated, m_Folder.Write("data.csv", data), m_Plants, Finder()));
  // Empty fields, unknown substances and repeated rows count as normal input, so none of the three
  // reads has raised a message.
  EXPECT_EQ(m_Messages.Count(), 0u);

  // Row 1 leaves efficiency and untreated empty, so the defaults apply as fractions: 60 / 100 =
  // 0.6 and 4 / 100 = 0.04. The influent is 2 t times the finder's factor 1000, which is 2000.
  const QuaskoWWTPSubstanceValues n10 = Values(10, m_N);
  EXPECT_DOUBLE_EQ(n10.efficiency, 0.6);
  EXPECT_DOUBLE_EQ(n10.untreated, 0.04);
  EXPECT_DOUBLE_EQ(n10.influent, 2000.0);
  // The untreated default belongs to the plant, so Cu gets the same 0.04 as N; the efficiency
  // default belongs to the substance, and Cu has none.
  const QuaskoWWTPSubstanceValues cu10 = Values(10, m_Cu);
  EXPECT_DOUBLE_EQ(cu10.efficiency, 0.0);
  EXPECT_DOUBLE_EQ(cu10.untreated, 0.04);
  EXPECT_DOUBLE_EQ(cu10.influent, -1.0);
  const QuaskoWWTPSubstanceValues cu12 = Values(12, m_Cu);
  EXPECT_DOUBLE_EQ(cu12.efficiency, 0.0) << "neither Cu nor plant 12 has a default";
  EXPECT_DOUBLE_EQ(cu12.untreated, 0.0);
  // Row 3 first stores 0.855, 0.05 and 3 for P. Row 4 reaches P again through external id 8 and
  // replaces efficiency with 0.9 and untreated with 0, but its empty influent leaves the 3 in
  // place.
  const QuaskoWWTPSubstanceValues p11 = Values(11, m_P);
  EXPECT_DOUBLE_EQ(p11.efficiency, 0.9) << "the later row of plant 11 and P overwrites";
  EXPECT_DOUBLE_EQ(p11.untreated, 0.0) << "row 4 has no untreated value and plant 11 no default";
  EXPECT_DOUBLE_EQ(p11.influent, 3.0);
  EXPECT_EQ(m_Plants.plants.at(11)->GetValues().count(m_Cu->GetId()), 0u);
  // Row 5 makes plant 12 without a record, so the single record is the one row 6 adds for Cu.
  EXPECT_EQ(m_Plants.plants.at(12)->GetValues().size(), 1u);
  EXPECT_EQ(m_Plants.plants.at(12)->GetName(), "Unknown substance") << "the plant's first row names it";
}

TEST_F(WwtpTables, AValueOutsideItsRangeOrNoNumberIsRefusedNamingThePlant)
{
  const std::string data = "ROW,ID,NAME,SYMBOL,EXT,EFF,UNTREATED,INFLUENT,UNIT\n"
                           "1,10,Beggen,N,0,150,,,\n"
                           "2,11,Mersch,N,0,50,-5,,\n"
                           "3,12,Wiltz,N,0,50,5,nan,\n"
                           "4,13,Clervaux,N,0,50,5,1,\n";
  // A refused row does not fail the read: the result is still true, and each of the three bad rows
  // raises one message. The empty default maps keep defaults out of the picture.
  ASSERT_TRUE(ReadWwtpDataTable({}, {}, m_Folder.Write("data.csv", data), m_Plants, Finder()));
  const std::vector<ArdentaLib::RecordingMessageService::Box> boxes = m_Messages.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].text.find("Beggen"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[1].text.find("Mersch"), std::string::npos) << boxes[1].text;
  // Rows are counted without the header and columns from 1, so the "nan" influent of plant 12 is
  // at row 3, column 8.
  EXPECT_NE(boxes[2].text.find("Row 3, column 8"), std::string::npos) << boxes[2].text;
  EXPECT_DOUBLE_EQ(Values(13, m_N).efficiency, 0.5) << "the good row is read";
  // Whether a refused row still creates its plant is left open; if it does, the plant must hold no
  // values.
  for (long refused : {10L, 11L})
  {
    if (m_Plants.plants.count(refused))
    {
      EXPECT_EQ(m_Plants.plants.at(refused)->GetValues().size(), 0u) << refused;
    }
  }
}

TEST_F(WwtpTables, ATableThatDoesNotOpenIsReported)
{
  const std::string missing = m_Folder / "missing.csv";
  QuaskoDefaultEfficiencies efficiencies;
  EXPECT_FALSE(ReadWwtpEfficiencyTable(efficiencies, missing, Finder()));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find(missing), std::string::npos);
}

TEST_F(WwtpTables, OldTablesStoreValuesAsReadAndStopAtTheFirstBadLine)
{
  // After the id and name columns, each heading is a substance symbol that decides where the
  // numbers below it go.
  const std::string header = "Id\tName\tN\tZz\tP\r\n";
  // Covers the loose forms the reader accepts: spaces before the id, a blank line, both line
  // endings, spaces between numbers, and text after the last value.
  ASSERT_TRUE(ReadWwtpParameterTable(m_Folder.Write("eff.txt", header + "  1\tPlant one\t80\t1\t90.5\r\n"
                                                                        "   \r\n"
                                                                        "2\tPlant two\t70 2 60 trailing text\n"),
                                     kWwtpEfficiencyValues, m_Plants, m_Substances));
  EXPECT_EQ(m_Plants.plants.at(1)->GetName(), "Plant one");
  // These tables are not scaled: 80 stays 80, whereas the data table would store 0.8.
  EXPECT_DOUBLE_EQ(Values(1, m_N).efficiency, 80.0);
  EXPECT_DOUBLE_EQ(Values(1, m_P).efficiency, 90.5);
  EXPECT_DOUBLE_EQ(Values(2, m_P).efficiency, 60.0);
  EXPECT_EQ(m_Plants.plants.at(1)->GetValues().size(), 2u) << "the column of Zz is read and not kept";

  // A second table for the same plant fills another value of the existing records, chosen by the
  // kind argument.
  ASSERT_TRUE(ReadWwtpParameterTable(m_Folder.Write("influent.txt", header + "1\tPlant one\t5\t0\t6\n"),
                                     kWwtpInfluentValues, m_Plants, m_Substances));
  EXPECT_DOUBLE_EQ(Values(1, m_N).influent, 5.0);
  EXPECT_DOUBLE_EQ(Values(1, m_N).efficiency, 80.0) << "the other values of the record stay";

  // Each line breaks a different step: an id that is no number, a space between id and tab, and a
  // missing value for the last substance, P.
  struct Case
  {
    std::string line;
    std::string message;
  } cases[] = {
    {"x\tPlant\t1\t2\t3\n", "Id expected in kol 1"},
    {"3 \tPlant\t1\t2\t3\n", "tab between kol 1 and 2 expected"},
    {"3\tPlant\t1\t2\n", "Parameter expected for substance P"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.message);
    // Drops the message of the previous case so that the count of 1 below belongs to this file
    // alone.
    m_Messages.Clear();
    EXPECT_FALSE(ReadWwtpParameterTable(m_Folder.Write("bad.txt", header + "4\tBefore\t1\t1\t1\n" + c.line),
                                        kWwtpUntreatedValues, m_Plants, m_Substances));
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().text, c.message);
    EXPECT_DOUBLE_EQ(Values(4, m_P).untreated, 1.0) << "lines before the bad one stay";
  }

  m_Messages.Clear();
  EXPECT_FALSE(ReadWwtpParameterTable(m_Folder / "none.txt", kWwtpUntreatedValues, m_Plants, m_Substances));
  EXPECT_EQ(m_Messages.Count(), 1u);
}
