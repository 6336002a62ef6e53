/*
 * Pins down CSpline from the outside: how points are stored, how values between them are computed,
 * how y ranges are rounded and tables thinned, and how the two file forms, tabular (OnWrite,
 * OnRead) and compact (OnWrite2, OnRead2), are written, read and refused. The evaluation and
 * thinning tests share the three-point table from Hat, while FileToRead turns a text into an open
 * file for the readers. Many checks compare floating-point values exactly, so a change in the
 * order of the arithmetic can fail them even when the result looks the same.
 */
#include "framework/services/cspline.h"
#include "framework/base/stdiofile.h"

#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// Adds the points out of order on purpose: the table must sort them to (0,0), (1,1), (2,0) before
// the method matters.
CSpline Hat(CSpline::GvSplineMethod method)
{
  CSpline spline;
  spline.Add(2, 0);
  spline.Add(0, 0);
  spline.Add(1, 1);
  spline.SetMethod(method);
  return spline;
}

std::string ReadAll(const std::string& path)
{
  // Binary mode keeps the line ends as they are on disk, so the comparisons see the bytes that
  // were written.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes content and opens it for reading.
struct FileToRead
{
  FileToRead(const TempFolder& folder, const std::string& content)
      : path(folder.Write("spline.txt", content)),
        file(path, CFile::modeRead)
  {
  }
  // Must stay declared before file: members are initialized in this order, and file opens the
  // path.
  std::string path;
  CStdioFile file;
};
} // namespace

TEST(CSpline, PointsStaySortedAndUnique)
{
  CSpline spline;
  // Add answers the index where the point landed: 1 goes before 5 at index 0, 3 between them at 1,
  // and 9 after 1, 3 and 5 at 3.
  EXPECT_EQ(spline.Add(5, 50), 0);
  EXPECT_EQ(spline.Add(1, 10), 0);
  EXPECT_EQ(spline.Add(3, 30), 1);
  EXPECT_EQ(spline.Add(9, 90), 3);
  EXPECT_EQ(spline.Add(3, 33), -1) << "an x already present only takes the new y";
  ASSERT_EQ(spline.GetSize(), 4u);
  EXPECT_EQ(spline.GetYAt(1), 33);

  double x = 0, y = 0;
  EXPECT_TRUE(spline.GetAt(3, &x, &y));
  EXPECT_EQ(x, 9);
  EXPECT_FALSE(spline.GetAt(4, &x, &y));
  // Index 0 exists, so it is the null x pointer that makes this call fail.
  EXPECT_FALSE(spline.GetAt(0, nullptr, &y));
  EXPECT_FALSE(spline.RemoveAt(4));
  EXPECT_TRUE(spline.RemoveAt(0));
  EXPECT_EQ(spline.GetXAt(0), 3);
  spline.RemoveAll();
  EXPECT_EQ(spline.GetSize(), 0u);
}

TEST(CSpline, Evaluation)
{
  CSpline empty;
  EXPECT_EQ(empty.Evaluate(-7.0), 0.0) << "the middle of the default range -1 to 1";
  // With no points the value is the middle of the y range whatever x is: (2 + 6) / 2 = 4.
  empty.SetMinY(2);
  empty.SetMaxY(6);
  EXPECT_EQ(empty.Evaluate(3.0), 4.0);

  CSpline one;
  one.Add(1, 7);
  one.SetTableLinear(false);
  EXPECT_EQ(one.Evaluate(-100.0), 7.0);
  EXPECT_EQ(one.Evaluate(100.0), 7.0);

  CSpline two;
  two.Add(0, 0);
  two.Add(4, 8);
  two.SetMethod(CSpline::eSpline);
  EXPECT_EQ(two.Evaluate(1.0), 2.0) << "two points: the straight line whatever the method";

  const CSpline linear = Hat(CSpline::eLinear);
  EXPECT_EQ(linear.Evaluate(0.25), 0.25);
  EXPECT_EQ(linear.Evaluate(1.5), 0.5);
  EXPECT_EQ(linear.Evaluate(-3.0), 0.0) << "constant before the first point";
  EXPECT_EQ(linear.Evaluate(30.0), 0.0) << "and after the last";

  // Natural cubic spline through (0,0), (1,1), (2,0): second derivatives 0,
  // -3, 0, so the value at 0.5 is 0.5 + 1.125 / 6.
  for (const CSpline::GvSplineMethod method : {CSpline::eCubicSpline, CSpline::eSpline})
  {
    const CSpline cubic = Hat(method);
    EXPECT_DOUBLE_EQ(cubic.Evaluate(0.5), 0.6875);
    EXPECT_DOUBLE_EQ(cubic.Evaluate(1.5), 0.6875);
    EXPECT_EQ(cubic.Evaluate(1.0), 1.0) << "a point's own y exactly";
    EXPECT_EQ(cubic.Evaluate(-1.0), 0.0) << "no extrapolation";
    float result = 0;
    cubic.Evaluate(0.5f, &result);
    EXPECT_FLOAT_EQ(result, 0.6875f);
    EXPECT_DOUBLE_EQ(cubic.Evaluate(2), 0.0);
  }

  // The cache follows every change of the points.
  CSpline cubic = Hat(CSpline::eSpline);
  // This first call fills the cache, so the next check fails if SetYAt leaves it stale. Doubling
  // the peak doubles the whole curve: 2 * 0.6875 = 1.375.
  EXPECT_DOUBLE_EQ(cubic.Evaluate(0.5), 0.6875);
  cubic.SetYAt(1, 2);
  EXPECT_DOUBLE_EQ(cubic.Evaluate(0.5), 1.375);
  const CSpline copy = cubic;
  // The fourth point bends the first stretch too: the natural spline through (0,0), (1,2), (2,0),
  // (3,0) gives 1.45 at 0.5. The copy must keep 1.375, so it may not share points or cache with
  // the original.
  cubic.Add(3, 0);
  EXPECT_NE(cubic.Evaluate(0.5), 1.375);
  EXPECT_DOUBLE_EQ(copy.Evaluate(0.5), 1.375);
  EXPECT_NE(copy, cubic);
}

TEST(CSpline, RoundYBounds)
{
  // The bounds scale with powers of ten, 1.5 giving 2.5 and 0.5 where 15 gives 25 and 5. Negative
  // values mirror the positive ones with maximum and minimum swapped: 15 gives 25 and 5, -15 gives
  // -5 and -25.
  const struct
  {
    double value, maximum, minimum;
  } cases[] = {
    {95, 150, 50},   {15, 25, 5},  {30, 50, 10},   {0.5, 1, 0.1},    {0, 5, 0},        {1, 5, 0},
    {1.5, 2.5, 0.5}, {9.5, 15, 5}, {-15, -5, -25}, {-95, -50, -150}, {-0.5, -0.1, -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.value);
    CSpline spline;
    spline.ComputeMaxY(c.value);
    spline.ComputeMinY(c.value);
    EXPECT_DOUBLE_EQ(spline.GetMaxY(), c.maximum);
    EXPECT_DOUBLE_EQ(spline.GetMinY(), c.minimum);
  }

  CSpline spline;
  // An empty table gets the range 0 to 1 here, not the -1 to 1 it starts with.
  spline.ComputeMinMaxY();
  EXPECT_EQ(spline.GetMinY(), 0);
  EXPECT_EQ(spline.GetMaxY(), 1);
  spline.Add(0, 95);
  spline.Add(1, 1.5);
  // The minimum is rounded from the smallest y (1.5 gives 0.5) and the maximum from the largest
  // (95 gives 150), the same pairs as in the cases above.
  spline.ComputeMinMaxY();
  EXPECT_EQ(spline.GetMinY(), 0.5);
  EXPECT_EQ(spline.GetMaxY(), 150);
}

TEST(CSpline, SimplifyKeepsWhatTheLineCannotReproduce)
{
  CSpline spline;
  for (int i = 0; i <= 10; ++i)
    spline.Add(i, 2.0 * i + 1);
  spline.SetMethod(CSpline::eSpline);
  // All eleven points lie on y = 2x + 1, so even a tolerance of 0 leaves just the two ends; the
  // spline method set before must give way to linear.
  spline.Simplify(0);
  EXPECT_TRUE(spline.GetTableLinear());
  ASSERT_EQ(spline.GetSize(), 2u);
  EXPECT_EQ(spline.GetXAt(0), 0);
  EXPECT_EQ(spline.GetXAt(1), 10);

  CSpline peak = Hat(CSpline::eLinear);
  peak.Add(0.5, 0.5);
  peak.Add(1.5, 0.6);
  peak.Simplify(0.05);
  EXPECT_EQ(peak.GetSize(), 4u) << "(0.5, 0.5) lies on the line; (1.5, 0.6) is 0.1 off it";
}

TEST(CSpline, RootDistances)
{
  ASSERT_EQ(CSpline::NRoots(), 30);
  EXPECT_EQ(CSpline::Root(0), 0.0f);
  // The distances are square roots to six decimals: 1.414214 is the root of 2, but 7.615773 is the
  // root of 58, so the index is not the number under the root throughout.
  EXPECT_EQ(CSpline::Root(2), 1.414214f);
  EXPECT_EQ(CSpline::Root(27), 7.615773f);
  EXPECT_EQ(CSpline::Root(29), 8.0f);
  for (int i = 1; i < CSpline::NRoots(); ++i)
    EXPECT_LT(CSpline::Root(i - 1), CSpline::Root(i));
}

TEST(CSpline, TabularFileRoundTrip)
{
  TempFolder folder;
  CSpline first, second;
  first.SetName("flow");
  first.SetXLabel("distance");
  first.SetYLabel("fraction");
  first.SetMethod(CSpline::eCubicSpline);
  first.SetMinX(0);
  first.SetMaxX(8);
  first.Add(0, 1);
  first.Add(2.5, 0.123456789);
  second.SetTableLinear(true);
  // More points than a line of 4096 characters holds.
  for (int i = 0; i < 1500; ++i)
    second.Add(i * 0.5 + 0.1, -i / 3.0);

  const std::string path = folder / "tables.txt";
  {
    CStdioFile out(path, CFile::modeCreate | CFile::modeWrite);
    out.WriteString("NumberFunctions=2\n");
    EXPECT_TRUE(first.OnWrite(out, 1));
    EXPECT_TRUE(second.OnWrite(out, 2));
  }
  const std::string text = ReadAll(path);
  // Cutting at "(2)" compares the first table only. Its y range was never set, so the default -1
  // and 1 are written, and 0.123456789 shrinks to six significant digits.
  EXPECT_EQ(text.substr(0, text.find("(2)")), "NumberFunctions=2\n"
                                              "(1)\tType\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel\n"
                                              "\t0\tflow\t0\t8\t-1\t1\t2\tdistance\tfraction\n"
                                              "XDATA\t0\t2.5\n"
                                              "YDATA\t1\t0.123457\n");

  CStdioFile in(path, CFile::modeRead);
  CSpline readFirst, readSecond;
  // The first read has to get past the NumberFunctions line and leave the file at the second
  // table's header, since both reads share one open file.
  ASSERT_TRUE(readFirst.OnRead(in, 1));
  ASSERT_TRUE(readSecond.OnRead(in, 2));
  EXPECT_EQ(readFirst.GetMethod(), CSpline::eSpline) << "type 0 reads as spline";
  EXPECT_STREQ(readFirst.GetName(), "flow");
  EXPECT_STREQ(readFirst.GetYLabel(), "fraction");
  EXPECT_EQ(readFirst.GetMaxX(), 8);
  EXPECT_EQ(readFirst.GetYAt(1), double(0.123457f)) << "six digits, then single precision";
  EXPECT_TRUE(readSecond.GetTableLinear());
  ASSERT_EQ(readSecond.GetSize(), 1500u);
  // The last x is 1499 * 0.5 + 0.1 = 749.6, which fits in six digits and so loses only what single
  // precision loses.
  EXPECT_EQ(readSecond.GetXAt(1499), double(749.6f));
}

TEST(CSpline, CompactFileRoundTrip)
{
  TempFolder folder;
  CSpline spline;
  spline.SetName("decay");
  spline.SetXLabel(std::string(5000, 'x')); // longer than any line buffer
  spline.SetYLabel("y");
  spline.SetMinY(-0.25);
  spline.SetMaxY(1.75);
  spline.SetMethod(CSpline::eCubicSpline);
  for (int i = 0; i < 800; ++i)
    spline.Add(0.1 * i + 1, std::exp(-0.01 * i));

  const std::string path = folder / "compact.txt";
  {
    CStdioFile out(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_TRUE(spline.OnWrite2(out));
  }
  // The 28 characters are the header, its line end and the first two letters of the x label. The
  // cubic method is written as S, which reads back as eSpline.
  EXPECT_EQ(ReadAll(path).substr(0, 28), "v2\tdecay\t-0.25\t1.75\t800\tS\nxx");

  CStdioFile in(path, CFile::modeRead);
  CSpline read;
  ASSERT_TRUE(read.OnRead2(in));
  EXPECT_EQ(read.GetMethod(), CSpline::eSpline);
  EXPECT_STREQ(read.GetName(), "decay");
  EXPECT_EQ(read.GetXLabel(), std::string(5000, 'x'));
  EXPECT_EQ(read.GetMinY(), -0.25);
  // The compact header holds a y range but no x range, so the reader takes it from the first and
  // last points, 1 and 0.1 * 799 + 1 = 80.9.
  EXPECT_EQ(read.GetMinX(), 1);
  EXPECT_DOUBLE_EQ(read.GetMaxX(), 0.1 * 799 + 1);
  ASSERT_EQ(read.GetSize(), 800u);
  for (unsigned i = 0; i < 800; ++i)
  {
    // These tolerances need far more digits in the file than the six of the tabular form.
    ASSERT_NEAR(read.GetXAt(i), spline.GetXAt(i), 1e-13);
    ASSERT_NEAR(read.GetYAt(i), spline.GetYAt(i), 1e-15);
  }
}

TEST(CSpline, OtherFormsTheCompactReaderAcceptsAndEveryLineEnd)
{
  TempFolder folder;
  // The lone CR case also separates values by a blank and continues its x values on a second line.
  // The last case hands the tabular form to the compact reader, which must recognize it by its
  // header.
  const struct
  {
    const char* name;
    std::string content;
    unsigned points;
    double lastY;
  } cases[] = {
    {"numbers only, CR LF", "0 10 2\r\nxl\t1\t2\r\nyl\t3\t4\r\n", 2, 4},
    {"compact, lone CR", "v2\tn\t0\t1\t3\tL\rxl\t1 2\r3\ryl\t4\t5\t6\r", 3, 6},
    {"no points", "v2\tn\t0\t1\t0\tL\nx label\ny label\n", 0, 0},
    {"tabular header",
     "(7)\tType\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel\n"
     "\t1\tn\t0\t1\t0\t1\t2\txl\tyl\nXDATA\t1\t2\nYDATA\t5\t6\n",
     2, 6},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    FileToRead input(folder, c.content);
    CSpline spline;
    ASSERT_TRUE(spline.OnRead2(input.file));
    ASSERT_EQ(spline.GetSize(), c.points);
    // The count is unsigned, so for a table without points the index c.points - 1 would wrap
    // round.
    if (c.points)
    {
      EXPECT_EQ(spline.GetYAt(c.points - 1), c.lastY);
    }
  }
  FileToRead noPoints(folder, "v2\tn\t0\t1\t0\tL\nx label\ny label\n");
  CSpline spline;
  // A point put in beforehand shows whether the reader replaces the table or adds to it.
  spline.Add(1, 1);
  ASSERT_TRUE(spline.OnRead2(noPoints.file));
  EXPECT_EQ(spline.GetSize(), 0u) << "the table holds exactly what the file has";
  EXPECT_STREQ(spline.GetYLabel(), "y label");

  FileToRead tabular(folder, "Type\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel\r"
                             "\t1\tn\t0\t1\t0\t1\t1\txl\tyl\rXDATA\t3\rYDATA\t7\r");
  CSpline kept;
  kept.Add(1, 1);
  ASSERT_TRUE(kept.OnRead(tabular.file, 1)) << "a header that starts with Type";
  EXPECT_EQ(kept.GetSize(), 2u) << "the tabular reader adds to the points present";
}

TEST(CSpline, DamagedFilesAreRefusedWithTheirMessage)
{
  const std::string header = "(1)\tType\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel\n";
  const struct
  {
    const char* name;
    bool compact;
    std::string content;
    std::string message; // the text after "File:...\nLine:\t<n>\n\n"
    int line;
  } cases[] = {
    {"header with blanks", false, "(1) Type Name\n",
     "Error in file containing macromodel demands.\nReading data for "
     "function 3\nExpected:\n'[num|'('num')']\tType\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel'\n"
     "Retrieved:\n'(1) Type Name'\n\nCheck that the line really contains tabs and no spaces.",
     1},
    {"no data line", false, header, "Unexpected end of file", 1},
    {"type", false, header + "\tx\n", "Table type expected", 2},
    {"name", false, header + "\t1\n", "Table name expected", 2},
    {"min x", false, header + "\t1\tn\tq\n", "MinX value expected", 2},
    {"max x", false, header + "\t1\tn\t0\n", "MaxX value expected", 2},
    {"min y", false, header + "\t1\tn\t0\t1\n", "MinY value expected", 2},
    {"max y", false, header + "\t1\tn\t0\t1\t0\t\n", "MaxY value expected", 2},
    {"count", false, header + "\t1\tn\t0\t1\t0\t1\tmany\n", "#Points value expected", 2},
    {"negative count", false, header + "\t1\tn\t0\t1\t0\t1\t-2\txl\tyl\n", "#Points value expected", 2},
    {"x label", false, header + "\t1\tn\t0\t1\t0\t1\t1\n", "XLabel value expected", 2},
    {"y label", false, header + "\t1\tn\t0\t1\t0\t1\t1\txl\n", "YLabel value expected", 2},
    {"short x row", false, header + "\t1\tn\t0\t1\t0\t1\t2\txl\tyl\nXDATA\t1\nYDATA\t1\t2\n", "x value(s) expected", 3},
    {"x not a number", false, header + "\t1\tn\t0\t1\t0\t1\t1\txl\tyl\nXDATA\tnan\nYDATA\t1\n", "x value(s) expected",
     3},
    {"bad y", false, header + "\t1\tn\t0\t1\t0\t1\t2\txl\tyl\nXDATA\t1\t2\nYDATA\t1\tz\n", "y value(s) expected", 4},
    {"last line without its end", false, header + "\t1\tn\t0\t1\t0\t1\t1\txl\tyl\nXDATA\t1\nYDATA\t1",
     "Unexpected end of file", 4},
    {"empty", true, "", "Unexpected end of file", 1},
    {"not v2", true, "v3\tn\t0\t1\t2\tS\n",
     "Expected\n\t'{v2 <minY> <maxY> <nPoints> {S|L}} | {<minY> <maxY> <nPoints>}'\ninstead of 'v3\tn\t0\t1\t2\tS'", 1},
    {"bad letter", true, "v2\tn\t0\t1\t2\tQ\n",
     "Expected\n\t'v2 <minY> <maxY> <nPoints> {S|L}'\ninstead of 'v2\tn\t0\t1\t2\tQ'", 1},
    {"negative count", true, "v2\tn\t0\t1\t-5\tS\n",
     "Expected\n\t'v2 <minY> <maxY> <nPoints> {S|L}'\ninstead of 'v2\tn\t0\t1\t-5\tS'", 1},
    {"huge count", true, "0 1 2000000000\n", "Expected\n\t' <minY> <maxY> <nPoints>'\ninstead of '0 1 2000000000'", 1},
    {"numbers", true, "0 x 2\n", "Expected\n\t' <minY> <maxY> <nPoints>'\ninstead of '0 x 2'", 1},
    {"missing value", true, "0 1 3\nxl\t1\t2\nyl\t1\t2\t3\n", "Value 3 missing or invalid.", 2},
    {"garbage", true, "0 1 2\nxl\t1\t2\t3\nyl\t1\t2\n", "Garbage '3' at end of line.", 2},
    {"no label", true, "0 1 2\n1 2", "Unexpected end of file.", 2},
    {"x not ascending", true, "0 1 3\nxl\t1\t3\t2\nyl\t1\t2\t3\n", "Value 3 missing or invalid.", 2},
    {"x twice", true, "v2\tn\t0\t1\t2\tS\nxl\t1\t1\nyl\t1\t2\n", "Value 2 missing or invalid.", 2},
    {"x infinite", true, "0 1 2\nxl\t1\tinf\nyl\t1\t2\n", "Value 2 missing or invalid.", 2},
    {"y line missing", true, "0 1 1\nxl\t1\n", "Unexpected end of file.", 2},
  };
  TempFolder folder;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new recorder for each case makes the count of 1 below mean one message per refusal. It is
    // declared before the scope that uses it and so outlives it.
    RecordingMessageService recording;
    ScopedMessageService scope(recording);
    FileToRead input(folder, c.content);
    CSpline spline;
    // The 3 appears in the first case's message as "function 3". The other tabular cases have (1)
    // in their header and still get as far as later errors, so a differing number is not itself
    // refused.
    EXPECT_FALSE(c.compact ? spline.OnRead2(input.file) : spline.OnRead(input.file, 3));
    ASSERT_EQ(recording.Count(), 1u);
    const std::string heading = "File:\t" + input.path + "\nLine:\t" + std::to_string(c.line) + "\n\n";
    EXPECT_EQ(recording.Last().text, heading + c.message);
    EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONERROR));
    // Nothing in the test closes the file, so the reader must do it when it refuses.
    EXPECT_FALSE(input.file.IsOpen());
    // In the "bad y" case the x row and the first y are already good when "z" fails, so points may
    // enter the table only after both rows have been read. The compact reader is not held to this
    // here.
    if (!c.compact)
    {
      EXPECT_EQ(spline.GetSize(), 0u) << "a failed tabular read adds no point";
    }
  }
}
