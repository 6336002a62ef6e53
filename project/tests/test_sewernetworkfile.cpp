/*
 * Checks how a tab-separated text becomes a sewer network: node types, links to parents, outlet
 * cells and the map from node to plant. Each test writes its text to a temporary file, reads it
 * into a network it has built, and inspects the nodes and the recorded messages. Failures are
 * reported by a false result plus one message, so the recording service has to be in place before
 * the read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/messageservice.h"
#include "project/sewernetworkfile.h"
#include "testsupport/tempfolder.h"

namespace
{

using Network = quasko::SewerNetwork<int, float>;
using quasko::GridLocation;

// Ten rows of 100 m cells with the lower-left corner at (1000, 2000).
QuaskoNetworkFileReading Reading(std::map<long, long>* plantNodes = nullptr)
{
  QuaskoNetworkFileReading reading;
  reading.extent.rows = 10;
  reading.extent.columns = 10;
  reading.extent.xll = 1000;
  reading.extent.yll = 2000;
  reading.extent.cellSize = 100;
  reading.defaultOverflowFraction = 0.03f;
  // The map remains the caller's; tests that do not look at plants pass null.
  reading.plantNodes = plantNodes;
  return reading;
}

class NetworkFile : public ::testing::Test
{
protected:
  bool Read(const std::string& text, Network& network, std::map<long, long>* plantNodes = nullptr)
  {
    return ReadSewerNetworkFile(m_Folder.Write("net.txt", text), network, Reading(plantNodes));
  }

  TempFolder m_Folder;
  // The service is declared before the scope that refers to it, so it is built first and destroyed
  // last.
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};

} // namespace

TEST_F(NetworkFile, BuildsEachKindOfNodeWithItsLinksAndOutlets)
{
  // True lets the network accept plants; with false, a line of type R is refused.
  Network network(true);
  std::map<long, long> plants{{9, 99}};
  // The fields are id, type, plant id, x, y, parents, one that stays empty here, a count for each
  // parent, outlets as x;y pairs, and the overflow percentage. A count states how many downstream
  // nodes that parent has, so its share is 1 / count.
  const std::string text = "// a comment line\n"
                           "\n"
                           "3\tO\t0\t1050\t2950\t\t\t\t1150;2950\n"             // no percentage: the default
                           "4\tO\t0\t1150\t2950\t\t\t\t1150;2950\t0\n"          // its own percentage, 0
                           "5\tS\t0\t1250\t2850\t3\t\t2\n"                      // a junction never has outlets
                           "6\tR\t77\t1350\t2850\t3;4\t\t2;1\n"                 // plant: its own cell, parent 3 halved
                           "7\tU\t0\t1450\t2750\t5\t\t1\t1050;2050;1950;2050\n" // two outlets, half each
                           "9\tR\t55\t1550\t2650\t\t\t\n";                      // node 9 keeps its earlier plant
  ASSERT_TRUE(Read(text, network, &plants));
  EXPECT_EQ(m_Messages.Count(), 0u);
  ASSERT_EQ(network.Size(), 6u);

  // The overflow fraction exists only on the derived type. A node of another type gives null here
  // and stops the test at the assertion below.
  auto* overflow3 = dynamic_cast<quasko::Overflow<int, float>*>(network.Find(3));
  auto* overflow4 = dynamic_cast<quasko::Overflow<int, float>*>(network.Find(4));
  ASSERT_TRUE(overflow3 && overflow4);
  EXPECT_FLOAT_EQ(overflow3->OverflowFraction(), 0.03f);
  EXPECT_FLOAT_EQ(overflow4->OverflowFraction(), 0.0f);
  // GridLocation is (row, column), with row 0 at the top. For 1150;2950 the column is 150 / 100 =
  // 1.5, cut to 1; the y lies 9.5 cells up, cut to 9, and 10 - 1 - 9 gives row 0.
  EXPECT_EQ(overflow3->Outlets(), std::vector<GridLocation>{GridLocation(0, 1)});

  EXPECT_EQ(network.Find(5)->Kind(), Network::Node::JUNCTION);
  EXPECT_TRUE(network.Find(5)->Outlets().empty());

  auto* plant = network.Find(6);
  EXPECT_EQ(plant->Kind(), Network::Node::WWTP);
  EXPECT_EQ(plant->Outlets(), std::vector<GridLocation>{GridLocation(1, 3)});
  EXPECT_EQ(plant->OutletFractions(), std::vector<float>{1.0f});
  // Children are in the order of their lines: node 5 is child 0 of node 3 and node 6 is child 1.
  // The count 2 gives 1 / 2. Node 4 has only node 6, with count 1.
  EXPECT_FLOAT_EQ(overflow3->ChildFractions().at(1), 0.5f) << "node 3 has two downstream nodes";
  EXPECT_FLOAT_EQ(overflow4->ChildFractions().at(0), 1.0f);
  // Node 6 is added with its third field, 77. Node 9 was already in the map, so the 55 in its line
  // does not replace 99.
  EXPECT_EQ(plants, (std::map<long, long>{{6, 77}, {9, 99}}));

  auto* outfall = network.Find(7);
  EXPECT_EQ(outfall->Kind(), Network::Node::OUTFALL);
  EXPECT_EQ(outfall->Outlets(), (std::vector<GridLocation>{GridLocation(9, 0), GridLocation(9, 9)}));
  EXPECT_EQ(outfall->OutletFractions(), (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(NetworkFile, CellsTruncateTowardZeroFromTheLowerLeftCorner)
{
  // An outfall without an outlet list discharges in its own cell, so its outlet reveals how x and
  // y were converted. For 970 the quotient is -0.3, which truncates to 0 where rounding down would
  // give -1. For 2000;3000 both quotients are 10, giving column 10 and row 10 - 1 - 10 = -1.
  struct Case
  {
    std::string xy;
    GridLocation cell;
  } cases[] = {
    {"1000\t2000", GridLocation(9, 0)}, // the corner itself
    {"970\t2999", GridLocation(0, 0)},  // 0.3 cell left of the corner is still column 0; 9.99 rows up is row 0
    {"1999\t2999", GridLocation(0, 9)},
    {"2000\t3000", GridLocation(-1, 10)}, // not checked against the extent
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.xy);
    // Each case needs a new network, because the id 1 is used again and a repeated id is refused.
    Network network(false);
    ASSERT_TRUE(Read("1\tU\t0\t" + c.xy + "\t\t\t\n", network));
    EXPECT_EQ(network.Find(1)->Outlets(), std::vector<GridLocation>{c.cell});
  }
}

TEST_F(NetworkFile, AFailureShowsOneMessageAndKeepsTheNodesReadBefore)
{
  const std::string good = "1\tO\t0\t1050\t2950\t\t\t\t1050;2950\n"
                           "2\tR\t21\t1050\t2950\t1\t\t1\n";
  struct Case
  {
    const char* name;
    std::string line;
    // When this is empty, only the file and line prefix is checked.
    std::string message; // what follows the file and the line
  } cases[] = {
    {"parser", "3\tu\t0\t1\t1\t\t\t\n", "type R/U/A/O/S expected in kol 2"}, // after the file and line
    {"fewer counts than parents", "3\tU\t0\t1\t1\t1;2\t\t1\n", ""},
    {"a count of zero", "3\tU\t0\t1\t1\t1\t\t0\n", ""},
    {"unknown parent", "3\tU\t0\t1050\t2950\t8\t\t1\n", ""},
    {"repeated id", "1\tU\t0\t1050\t2950\t\t\t\n", ""},
    {"parent is a plant", "3\tU\t0\t1050\t2950\t2\t\t1\n", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Messages.Clear();
    Network network(true);
    std::map<long, long> plants;
    // The valid node 4 after the faulty line would bring the size to 3 if reading went on past the
    // failure.
    EXPECT_FALSE(Read(good + c.line + "4\tU\t0\t1050\t2950\t\t\t\n", network, &plants));
    ASSERT_EQ(m_Messages.Count(), 1u);
    // Each names the file and the line of the node it refused.
    EXPECT_EQ(m_Messages.Last().text.rfind("Network file '", 0), 0u) << m_Messages.Last().text;
    EXPECT_NE(m_Messages.Last().text.find("', line 3: " + std::string(c.message)), std::string::npos)
      << m_Messages.Last().text;
    EXPECT_EQ(network.Size(), 2u) << "the nodes before stay, the rest is not read";
    EXPECT_EQ(plants, (std::map<long, long>{{2, 21}}));
  }

  // The case with too few counts once more, now to check that the message names both the file and
  // the node.
  m_Messages.Clear();
  Network network(true);
  EXPECT_FALSE(Read(good + "3\tU\t0\t1\t1\t1;2\t\t1\n", network));
  EXPECT_NE(m_Messages.Last().text.find("net.txt"), std::string::npos) << m_Messages.Last().text;
  EXPECT_NE(m_Messages.Last().text.find("node 3"), std::string::npos) << m_Messages.Last().text;
}

TEST_F(NetworkFile, APlantInANetworkWithoutPlantsAndAMissingFileFail)
{
  // The refused plant is on the first line, so the network stays empty and can be used again for
  // the missing file.
  Network rain(false);
  EXPECT_FALSE(Read("1\tR\t5\t1050\t2950\t\t\t\n", rain));
  EXPECT_EQ(rain.Size(), 0u);
  EXPECT_EQ(m_Messages.Count(), 1u);

  m_Messages.Clear();
  const std::string missing = m_Folder / "none.txt";
  EXPECT_FALSE(ReadSewerNetworkFile(missing, rain, Reading()));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find(missing), std::string::npos);
}
