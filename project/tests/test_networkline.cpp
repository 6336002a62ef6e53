/*
 * Checks ParseNetworkLine, which reads one node of a sewer or river network per call from an open
 * file, as tab-separated columns with ';' lists inside some of them. NetworkFile puts a text into
 * a temporary file, and each Next continues where the last call stopped, so the order of calls is
 * the order of lines. Parsed collects what one call gave. A call has three outcomes: a node was
 * read, a faulty line left an error text, or nothing was read and the error is empty, which means
 * the end of the file.
 */
#include "project/networkline.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Outlets = std::vector<std::pair<double, double>>;

// What one call answered; the outputs start with values no line gives.
struct Parsed
{
  bool read = false;
  // Has to be emptied by the parser itself. An error left at this value would make the end of the
  // file look like a faulty line.
  std::string error = "untouched";
  int hydroId = -99;
  char type = '?';
  int zvgId = -99;
  double x = -99;
  double y = -99;
  std::vector<int> upstream{-99};
  std::vector<int> downstream{-99};
  std::vector<int> perUpstream{-99};
  Outlets outlets{{-99, -99}};
  double tenth = -99;
};

// A network file with the given text, read call by call.
class NetworkFile
{
public:
  // tmpfile opens in binary mode, so '\r' and "\r\n" reach the parser unchanged, and the file
  // vanishes when closed. The rewind is needed before reading what was just written on the same
  // stream.
  explicit NetworkFile(const std::string& text) : m_File(std::tmpfile())
  {
    std::fwrite(text.data(), 1, text.size(), m_File);
    std::rewind(m_File);
  }
  ~NetworkFile() { std::fclose(m_File); }
  // A copy would close the same FILE a second time.
  NetworkFile(const NetworkFile&) = delete;
  NetworkFile& operator=(const NetworkFile&) = delete;

  Parsed Next()
  {
    Parsed p;
    p.read = ParseNetworkLine(m_File, p.hydroId, p.type, p.zvgId, p.x, p.y, p.upstream, p.downstream, p.perUpstream,
                              p.outlets, p.tenth, p.error);
    return p;
  }

private:
  FILE* m_File;
};

Parsed ParseOne(const std::string& line)
{
  // The temporary file lives until the end of this statement. The result is returned by value and
  // does not depend on it.
  return NetworkFile(line + "\n").Next();
}
} // namespace

// Columns 6 to 8 may be empty but the tabs before them must be there. Column 9 is read in pairs,
// so "1;2;3;4" becomes (1,2) and (3,4). A tenth value of -1 stands for an absent column, which
// differs from the 0 given for a text that is no number.
TEST(NetworkLine, NodeLinesGiveEveryColumn)
{
  struct Case
  {
    const char* line;
    int hydroId;
    char type;
    int zvgId;
    double x, y;
    std::vector<int> upstream, downstream, perUpstream;
    Outlets outlets;
    double tenth;
  };
  const Case cases[] = {
    // Columns 6 to 8 empty, no ninth column.
    {"5\tU\t7\t100.5\t200\t\t\t", 5, 'U', 7, 100.5, 200, {}, {}, {}, {}, -1},
    {"1\tO\t2\t3\t4\t10;11\t12\t1;2\t1;2;3;4", 1, 'O', 2, 3, 4, {10, 11}, {12}, {1, 2}, {{1, 2}, {3, 4}}, -1},
    {"1\tR\t2\t3\t4\t\t\t\t1;2\t0.25", 1, 'R', 2, 3, 4, {}, {}, {}, {{1, 2}}, 0.25},
    // Blanks and signs before numbers, exponents, and trailing ';'.
    {"  +8\tA\t-3\t 1e3\t-2.5E-1\t4;\t5;6;\t1;", 8, 'A', -3, 1000, -0.25, {4}, {5, 6}, {1}, {}, -1},
    {"-2147483648\tA\t2147483647\t.5\t5.\t\t\t", INT_MIN, 'A', INT_MAX, 0.5, 5, {}, {}, {}, {}, -1},
    // A tenth column that is no number reads as 0; text after a number is
    // ignored; an empty tenth column is absent.
    {"2\tS\t0\t0\t0\t\t\t\t\tnone", 2, 'S', 0, 0, 0, {}, {}, {}, {}, 0},
    {"2\tS\t0\t0\t0\t\t\t\t\t12.5%", 2, 'S', 0, 0, 0, {}, {}, {}, {}, 12.5},
    {"2\tS\t0\t0\t0\t\t\t\t1;2\t", 2, 'S', 0, 0, 0, {}, {}, {}, {{1, 2}}, -1},
    {"2\tS\t0\t0\t0\t\t\t\t\t\t7", 2, 'S', 0, 0, 0, {}, {}, {}, {}, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.line);
    const Parsed p = ParseOne(c.line);
    ASSERT_TRUE(p.read) << p.error;
    EXPECT_EQ(p.hydroId, c.hydroId);
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.zvgId, c.zvgId);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.upstream, c.upstream);
    EXPECT_EQ(p.downstream, c.downstream);
    EXPECT_EQ(p.perUpstream, c.perUpstream);
    EXPECT_EQ(p.outlets, c.outlets);
    EXPECT_EQ(p.tenth, c.tenth);
  }
}

// Each line has a single fault, and the message names the column where reading stopped. In "1,5"
// the number ends at the comma, so the complaint is about the missing tab, not the coordinate.
// 2147483648 is one above the largest int and counts as no id.
TEST(NetworkLine, MalformedLinesSayWhatIsWrong)
{
  const std::pair<const char*, const char*> cases[] = {
    {"x\tU\t7\t1\t2\t\t\t", "HydroId expected in kol 1"},
    {"2147483648\tU\t7\t1\t2\t\t\t", "HydroId expected in kol 1"},
    {"+-5\tU\t7\t1\t2\t\t\t", "HydroId expected in kol 1"},
    {"5 \tU\t7\t1\t2\t\t\t", "tab between kol 1 and 2 expected"},
    {"5\tu\t7\t1\t2\t\t\t", "type R/U/A/O/S expected in kol 2"},
    {"5\t", "type R/U/A/O/S expected in kol 2"},
    {"5\tUX\t7\t1\t2\t\t\t", "tab between kol 2 and 3 expected"},
    // An empty column is not read as the number of the next one.
    {"5\tU\t\t1\t2\t\t\t", "ZVG_Id expected in kol 3"},
    {"5\tU\t7x\t1\t2\t\t\t", "tab between kol 3 and 4 expected"},
    {"5\tU\t7\tx\t2\t\t\t", "X coordinate expected in kol 4"},
    {"5\tU\t7\t1,5\t2\t\t\t", "tab between kol 4 and 5 expected"},
    {"5\tU\t7\t1\t", "Y coordinate expected in kol 5"},
    {"5\tU\t7\t1\t2", "tab between kol 5 and 6 expected"},
    {"5\tU\t7\t1\t2\tx\t\t", "BovenId's expected in kol 6"},
    {"5\tU\t7\t1\t2\t1,2\t\t", "BovenId's must be ';' separated"},
    {"5\tU\t7\t1\t2\t1;2", "Line ends after BovenId's"},
    {"5\tU\t7\t1\t2\t", "Line ends after BovenId's"},
    {"5\tU\t7\t1\t2\t\t;\t", "BenedenId's expected in kol 7"},
    {"5\tU\t7\t1\t2\t\t1 2\t", "BenedenId's must be ';' separated"},
    {"5\tU\t7\t1\t2\t\t1", "Line ends after BenedenId's"},
    {"5\tU\t7\t1\t2\t\t\t1;;2", "benPerBov's expected in kol 8"},
    {"5\tU\t7\t1\t2\t\t\t1/2", "benPerBov's must be ';' separated"},
    {"5\tU\t7\t1\t2\t\t\t\tx;2", "uitlaat coordinates expected in kol 9"},
    {"5\tU\t7\t1\t2\t\t\t\t1\t0.5", "uitlaat coordinates must be ';' separated"},
    {"5\tU\t7\t1\t2\t\t\t\t1;", "uitlaat coordinates expected in kol 9"},
    {"5\tU\t7\t1\t2\t\t\t\t1;2x", "uitlaat coordinates expected in kol 9"},
  };
  for (const auto& [line, message] : cases)
  {
    SCOPED_TRACE(line);
    const Parsed p = ParseOne(line);
    EXPECT_FALSE(p.read);
    EXPECT_EQ(p.error, message);
  }
  EXPECT_EQ(ParseOne("x\tU").hydroId, 0) << "the id is written before it is checked";
}

TEST(NetworkLine, FileOfCommentsAndEveryLineEnd)
{
  // Comments, empty lines, every kind of line end, a faulty line in the
  // middle and a last line without a line end.
  NetworkFile file("// river network\n\n1\tS\t0\t0\t0\t\t\t\r\n//\r\r"
                   "2\tA\t0\t0\t0\t1\t\t1\r"
                   "3\tQ\t0\t0\t0\t\t\t\n"
                   "4\tU\t0\t0\t0\t\t\t");

  std::vector<std::pair<int, std::string>> calls;
  // Stops only when nothing was read and there is no error. A faulty line is noted as -1 and the
  // loop goes on, which shows that the parser has moved past it.
  for (Parsed p = file.Next(); p.read || !p.error.empty(); p = file.Next())
    calls.emplace_back(p.read ? p.hydroId : -1, p.error);
  const std::vector<std::pair<int, std::string>> expected = {
    {1, ""}, {2, ""}, {-1, "type R/U/A/O/S expected in kol 2"}, {4, ""}};
  EXPECT_EQ(calls, expected);

  // Asking again after the end must give the end again.
  const Parsed end = file.Next();
  EXPECT_FALSE(end.read);
  EXPECT_EQ(end.error, "") << "the end of the file";
}

TEST(NetworkLine, LongLinesAreCutAt4095Characters)
{
  // Column 8 fills the line up to character 4095 exactly; what follows would
  // be a fault if it were read, and the next line must start clean.
  const std::string head = "41\tS\t0\t0\t0\t\t\t";
  std::string line = head;
  while (line.size() < 4095)
    line += "1;";
  ASSERT_EQ(line.size(), 4095u);
  // The "x" would be a fault in column 8. It and the rest of the line must be skipped up to the
  // line end, or the next call would begin with "dropped".
  NetworkFile file(line + "x\tdropped\n5\tU\t0\t0\t0\t\t\t\n");

  const Parsed first = file.Next();
  ASSERT_TRUE(first.read) << first.error;
  // (4095 - 13) / 2 = 2041 entries, so nothing before the limit was lost.
  EXPECT_EQ(first.perUpstream.size(), (4095 - head.size()) / 2);
  const Parsed second = file.Next();
  ASSERT_TRUE(second.read) << second.error;
  EXPECT_EQ(second.hydroId, 5);
}

TEST(NetworkLine, CommentsOnlyIsTheEndOfTheFile)
{
  NetworkFile file("// nothing\n//  here\n\n");
  const Parsed p = file.Next();
  EXPECT_FALSE(p.read);
  EXPECT_EQ(p.error, "");
}
