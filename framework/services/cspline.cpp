/*
 * Holds a curve as points in two parallel lists, m_X and m_Y, and evaluates it linearly or as a
 * natural cubic spline. Add keeps x strictly rising, which Evaluate relies on to find the interval
 * around x. The second derivatives are computed when a spline evaluation first needs them and then
 * kept, so code that changes the points or the method calls Invalidate. Two text forms are
 * handled: OnWrite and OnRead use a table with a header line, OnWrite2 and OnRead2 a compact one,
 * and OnRead2 also takes the table by passing it to OnReadBody.
 */
#include "framework/services/cspline.h"

#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/stdiofile.h"
#include "framework/base/textlines.h"
#include "platform/exception.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <strings.h>

using namespace ArdentaLib;

namespace
{
const char* const kHeaderColumns = "Type\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel";
// The header an older writer used, recognised by the compact reader.
const char* const kOldHeaderColumns = "Type\tName\tXmin\tXmax\tYmin\tYmax\t# Point\tX Label\tY Label";
const char* const kNumberFunctions = "NumberFunctions=";

constexpr float kRoots[30] = {
  0.0f,      1.0f,      1.414214f, 2.0f, 2.236068f, 2.828427f, 3.0f,      3.162278f, 3.605551f, 4.0f,
  4.123106f, 4.242641f, 4.472136f, 5.0f, 5.09902f,  5.385165f, 5.656854f, 5.830952f, 6.0f,      6.082763f,
  6.324555f, 6.403124f, 6.708204f, 7.0f, 7.071068f, 7.211103f, 7.28011f,  7.615773f, 7.81025f,  8.0f,
};

bool StartsWithNoCase(const std::string& text, const std::string& start)
{
  return text.size() >= start.size() && ::strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// The length test must come first: with a shorter text the subtraction would wrap and point
// outside the string.
bool EndsWithNoCase(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && ::strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

constexpr unsigned kErrorBox = MB_OK | MB_ICONERROR;

bool FileError(const std::string& message, CStdioFile& file)
{
  return Error(message, file, std::string(), kErrorBox);
}

// The tab-separated fields of one line of the tabular form, taken one by
// one. A field that is not there (the line ended) or does not convert
// answers false.
class Fields
{
public:
  // Keeps only a reference, so the line must outlive this object.
  explicit Fields(const std::string& line) : m_Line(line) {}

  void SkipLeadingTab()
  {
    if (m_Pos < m_Line.size() && m_Line[m_Pos] == '\t')
      ++m_Pos;
  }

  bool ReadString(std::string& value)
  {
    // A position equal to the size still holds one empty field, the one after a last tab. An empty
    // last label can therefore be read; only the field after it answers false.
    if (m_Pos > m_Line.size())
      return false;
    const size_t tab = m_Line.find('\t', m_Pos);
    const size_t end = tab == std::string::npos ? m_Line.size() : tab;
    value = m_Line.substr(m_Pos, end - m_Pos);
    // Past the tab, or past the end when the line ended: no field follows.
    m_Pos = end + 1;
    return true;
  }
  bool ReadDummy()
  {
    std::string ignored;
    return ReadString(ignored);
  }
  bool ReadInt(int& value)
  {
    std::string field;
    size_t pos = 0;
    return ReadString(field) && ScanInt(field, pos, value);
  }
  // As "%g" into a float: values beyond float become infinite.
  bool ReadFloat(double& value)
  {
    std::string field;
    size_t pos = 0;
    double read = 0;
    if (!ReadString(field) || !ScanDouble(field, pos, read))
      return false;
    // The range is tested before the cast, because casting a double beyond float's range to float
    // is undefined.
    value = std::fabs(read) > FLT_MAX ? std::copysign(HUGE_VAL, read) : static_cast<double>(static_cast<float>(read));
    return true;
  }

private:
  const std::string& m_Line;
  size_t m_Pos = 0;
};

// Reads one row ("XDATA" or "YDATA" and count values) of the tabular form.
bool ReadRow(CStdioFile& file, int count, std::vector<double>& values, const char* message)
{
  std::string line;
  if (!GetLine(line, file))
    return FileError("Unexpected end of file", file);
  Fields fields(line);
  fields.ReadDummy();
  values.clear();
  for (int i = 0; i < count; ++i)
  {
    double value = 0;
    if (!fields.ReadFloat(value))
      return FileError(message, file);
    values.push_back(value);
  }
  return true;
}

// Index (from 1) of the first x that is not finite or not above the one
// before it; 0 when all are fine.
size_t FirstBadX(const std::vector<double>& x)
{
  for (size_t i = 0; i < x.size(); ++i)
    if (!std::isfinite(x[i]) || (i > 0 && !(x[i] > x[i - 1])))
      return i + 1;
  return 0;
}

std::string Row(const std::string& head, const std::vector<double>& values, int digits)
{
  std::string row = head;
  for (const double value : values)
    row += "\t" + FormatG(value, digits);
  return row + "\n";
}
} // namespace

// The kept second derivatives take no part, so evaluating one of two equal splines does not make
// them differ.
bool CSpline::operator==(const CSpline& other) const
{
  return m_Name == other.m_Name && m_MinX == other.m_MinX && m_MaxX == other.m_MaxX && m_MinY == other.m_MinY &&
         m_MaxY == other.m_MaxY && m_Method == other.m_Method && m_XLabel == other.m_XLabel &&
         m_YLabel == other.m_YLabel && m_X == other.m_X && m_Y == other.m_Y;
}

// ---- points ------------------------------------------------------------------

int CSpline::Add(double x, double y)
{
  Invalidate();
  // Walks up to the first x not below the new one. With x values 0 and 10, adding 5 inserts at
  // index 1 and answers 1; adding 5 again only replaces y and answers -1. A NaN compares false
  // with everything and would land at the end, so callers must keep it out.
  for (size_t i = 0; i < m_X.size(); ++i)
  {
    if (m_X[i] > x)
    {
      m_X.insert(m_X.begin() + static_cast<std::ptrdiff_t>(i), x);
      m_Y.insert(m_Y.begin() + static_cast<std::ptrdiff_t>(i), y);
      return static_cast<int>(i);
    }
    if (m_X[i] == x)
    {
      m_Y[i] = y;
      return -1;
    }
  }
  m_X.push_back(x);
  m_Y.push_back(y);
  return static_cast<int>(m_X.size() - 1);
}

bool CSpline::RemoveAt(unsigned index)
{
  Invalidate();
  if (index >= m_X.size())
    return false;
  m_X.erase(m_X.begin() + index);
  m_Y.erase(m_Y.begin() + index);
  return true;
}

void CSpline::RemoveAll()
{
  Invalidate();
  m_X.clear();
  m_Y.clear();
}

// index must name an existing point; unlike in GetAt and RemoveAt, it is not checked here.
void CSpline::SetYAt(int index, double y)
{
  Invalidate();
  m_Y[static_cast<size_t>(index)] = y;
}

bool CSpline::GetAt(unsigned index, double* x, double* y) const
{
  if (!x || !y || index >= m_X.size())
    return false;
  *x = m_X[index];
  *y = m_Y[index];
  return true;
}

void CSpline::SetMethod(GvSplineMethod method)
{
  Invalidate();
  m_Method = method;
}

// ---- evaluation ----------------------------------------------------------------

void CSpline::ComputeSecondDerivatives() const
{
  // The natural cubic spline: second derivative 0 at both ends.
  const size_t n = m_X.size();
  const std::vector<double>& x = m_X;
  const std::vector<double>& y = m_Y;
  std::vector<double>& y2 = m_SecondDerivatives;
  std::vector<double> u(n, 0.0);
  y2.assign(n, 0.0);
  // Forward sweep over the inner points: y2 holds the elimination factors and u the right-hand
  // sides. For (0, 0), (1, 1), (2, 0), sig is 0.5, p is 2, y2[1] becomes -0.25, and u[1] is first
  // -2, then -3.
  for (size_t i = 1; i + 1 < n; ++i)
  {
    const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const double p = sig * y2[i - 1] + 2.0;
    y2[i] = (sig - 1.0) / p;
    u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
  }
  y2[n - 1] = 0.0;
  // Back substitution from n - 2 down to 0, as k is lowered before the body runs. In the example
  // y2[1] becomes -0.25 * 0 - 3 = -3. With no points n - 1 would wrap; Evaluate calls this with
  // three or more.
  for (size_t k = n - 1; k-- > 0;)
    y2[k] = y2[k] * y2[k + 1] + u[k];
  m_CacheValid = true;
}

// Outside the points the curve is flat at the first or last y, and without points it is the middle
// of the y range. These early returns leave x strictly between the first and last point, which
// both searches below need.
void CSpline::Evaluate(double x, double* result) const
{
  const size_t n = m_X.size();
  if (n == 0)
  {
    *result = (m_MinY + m_MaxY) / 2.0;
    return;
  }
  if (n == 1 || x <= m_X.front())
  {
    *result = m_Y.front();
    return;
  }
  if (x >= m_X.back())
  {
    *result = m_Y.back();
    return;
  }
  // Two points with second derivative 0 at both ends make a straight line, so the spline method
  // takes this branch too.
  if (n == 2 || m_Method == eLinear)
  {
    size_t i = 1;
    while (m_X[i] < x)
      ++i;
    const double t = (x - m_X[i - 1]) / (m_X[i] - m_X[i - 1]);
    *result = m_Y[i - 1] + t * (m_Y[i] - m_Y[i - 1]);
    return;
  }
  if (!m_CacheValid)
    ComputeSecondDerivatives();
  size_t lo = 0, hi = n - 1;
  while (hi - lo > 1)
  {
    const size_t mid = (hi + lo) / 2;
    if (m_X[mid] > x)
      hi = mid;
    else
      lo = mid;
  }
  const double h = m_X[hi] - m_X[lo];
  // Only x values out of order could bring this; the readers refuse them.
  if (h == 0.0)
    throw ArdentaLib::LogicException("Bad xa input to routine splint");
  // a and b weigh the two ends and add up to 1; the cubic terms vanish at both ends, so the curve
  // meets the points. With (0, 0), (1, 1), (2, 0) and x = 0.5, the linear part is 0.5 and the
  // cubic part 0.1875, together 0.6875.
  const double a = (m_X[hi] - x) / h;
  const double b = (x - m_X[lo]) / h;
  *result = a * m_Y[lo] + b * m_Y[hi] +
            ((a * a * a - a) * m_SecondDerivatives[lo] + (b * b * b - b) * m_SecondDerivatives[hi]) * (h * h) / 6.0;
}

double CSpline::Evaluate(double x) const
{
  double result = 0;
  Evaluate(x, &result);
  return result;
}

float CSpline::Evaluate(float x) const
{
  // The cast picks the double overload; without it this method would call itself.
  return static_cast<float>(Evaluate(static_cast<double>(x)));
}

void CSpline::Evaluate(float x, float* result) const
{
  *result = Evaluate(x);
}

// ---- ranges ------------------------------------------------------------------

void CSpline::ComputeMaxY(double v)
{
  if (v == 0.0 || v == 1.0)
    m_MaxY = 5.0;
  else if (v > 0.0)
  {
    // d is the power of ten at or above v, and the limit is a multiple of d that leaves room above
    // v: 15 gives 25, 30 gives 50, 70 gives 100 and 95 gives 150.
    const double d = std::pow(10.0, std::ceil(std::log10(v)));
    m_MaxY = v > 0.9 * d ? 1.5 * d : v < 0.2 * d ? 0.25 * d : v < 0.4 * d ? 0.5 * d : d;
  }
  else
  {
    // Here d is negative and v lies between d and 10 * d, so the limit moves towards zero: -15
    // gives -5, -30 gives -10 and -95 gives -50.
    const double d = -std::pow(10.0, std::floor(std::log10(-v)));
    m_MaxY = v < 9.0 * d ? 5.0 * d : v > 2.0 * d ? 0.5 * d : d;
  }
}

void CSpline::ComputeMinY(double v)
{
  if (v == 0.0 || v == 1.0)
    m_MinY = 0.0;
  else if (v > 0.0)
  {
    const double d = std::pow(10.0, std::floor(std::log10(v)));
    m_MinY = v > 9.0 * d ? 5.0 * d : v < 2.0 * d ? 0.5 * d : d;
  }
  else
  {
    // The mirror image of the positive case in ComputeMaxY: -15 gives -25, -30 gives -50 and -95
    // gives -150.
    const double d = -std::pow(10.0, std::ceil(std::log10(-v)));
    m_MinY = v < 0.9 * d ? 1.5 * d : v > 0.2 * d ? 0.25 * d : v > 0.4 * d ? 0.5 * d : d;
  }
}

void CSpline::ComputeMaxY()
{
  if (m_Y.empty())
    m_MaxY = 1.0;
  else
    ComputeMaxY(*std::max_element(m_Y.begin(), m_Y.end()));
}

void CSpline::ComputeMinMaxY()
{
  if (m_Y.empty())
  {
    m_MinY = 0.0;
    m_MaxY = 1.0;
    return;
  }
  ComputeMaxY(*std::max_element(m_Y.begin(), m_Y.end()));
  ComputeMinY(*std::min_element(m_Y.begin(), m_Y.end()));
}

// Takes out each inner point in turn and puts it back only if the line between its neighbours
// misses it by more than tolerance. After a removal i stays, because the next point has moved to
// that index. With (0, 0), (1, 1), (2, 2), (3, 0) and tolerance 0.1, only (1, 1) goes. The first
// and last points are kept, and the method stays linear afterwards.
void CSpline::Simplify(double tolerance)
{
  SetMethod(eLinear);
  for (unsigned i = 1; i + 1 < GetSize();)
  {
    const double x = m_X[i], y = m_Y[i];
    RemoveAt(i);
    if (std::fabs(Evaluate(x) - y) > tolerance)
    {
      Add(x, y);
      ++i;
    }
  }
}

// index must be 0 to 29; it is not checked.
float CSpline::Root(int index)
{
  return kRoots[index];
}

// ---- files -------------------------------------------------------------------

bool CSpline::OnWrite(CStdioFile& file, int functionNumber)
{
  file.WriteString("(" + std::to_string(functionNumber) + ")\t" + kHeaderColumns + "\n");
  file.WriteString("\t" + std::to_string(GetTblType()) + "\t" + m_Name + "\t" + FormatG(m_MinX) + "\t" +
                   FormatG(m_MaxX) + "\t" + FormatG(m_MinY) + "\t" + FormatG(m_MaxY) + "\t" +
                   std::to_string(m_X.size()) + "\t" + m_XLabel + "\t" + m_YLabel + "\n");
  file.WriteString(Row("XDATA", m_X, 6));
  file.WriteString(Row("YDATA", m_Y, 6));
  return true;
}

bool CSpline::OnWrite2(CStdioFile& file) const
{
  file.WriteString("v2\t" + m_Name + "\t" + FormatG(m_MinY, 15) + "\t" + FormatG(m_MaxY, 15) + "\t" +
                   std::to_string(m_X.size()) + "\t" + (m_Method == eLinear ? "L" : "S") + "\n");
  file.WriteString(Row(m_XLabel, m_X, 15));
  file.WriteString(Row(m_YLabel, m_Y, 15));
  return true;
}

bool CSpline::OnRead(CStdioFile& file, int functionNumber)
{
  std::string line;
  GetLine(line, file);
  if (StartsWithNoCase(line, kNumberFunctions))
    GetLine(line, file);

  const std::string retrieved = line;
  std::string header = line;
  // Drops the number field that OnWrite puts before the header, so that the comparison starts at
  // Type. A line without a tab leaves an empty header, which fails below.
  if (header.compare(0, 4, "Type") != 0)
  {
    const size_t tab = header.find('\t');
    header = tab == std::string::npos ? std::string() : header.substr(tab + 1);
  }
  if (header.compare(0, std::char_traits<char>::length(kHeaderColumns), kHeaderColumns) != 0)
    return FileError(std::string("Error in file containing macromodel demands.\n") + "Reading data for function " +
                       std::to_string(functionNumber) + "\n" + "Expected:\n'" + "[num|'('num')']\t" + kHeaderColumns +
                       "'\nRetrieved:\n'" + retrieved + "'" +
                       "\n\nCheck that the line really contains tabs and no spaces.",
                     file);
  return OnReadBody(file);
}

bool CSpline::OnReadBody(CStdioFile& file)
{
  std::string line;
  if (!GetLine(line, file))
    return FileError("Unexpected end of file", file);
  Fields fields(line);
  fields.SkipLeadingTab();
  // The whole line is read into locals first, so that a bad field in it leaves the spline as it
  // was.
  int type = 0, count = 0;
  std::string name, xLabel, yLabel;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (!fields.ReadInt(type))
    return FileError("Table type expected", file);
  if (!fields.ReadString(name))
    return FileError("Table name expected", file);
  if (!fields.ReadFloat(minX))
    return FileError("MinX value expected", file);
  if (!fields.ReadFloat(maxX))
    return FileError("MaxX value expected", file);
  if (!fields.ReadFloat(minY))
    return FileError("MinY value expected", file);
  if (!fields.ReadFloat(maxY))
    return FileError("MaxY value expected", file);
  if (!fields.ReadInt(count) || count < 0)
    return FileError("#Points value expected", file);
  if (!fields.ReadString(xLabel))
    return FileError("XLabel value expected", file);
  if (!fields.ReadString(yLabel))
    return FileError("YLabel value expected", file);
  SetTblType(type);
  m_Name = name;
  m_MinX = minX;
  m_MaxX = maxX;
  m_MinY = minY;
  m_MaxY = maxY;
  m_XLabel = xLabel;
  m_YLabel = yLabel;

  std::vector<double> x, y;
  if (!ReadRow(file, count, x, "x value(s) expected"))
    return false;
  // A point at an x that is no number would not stay in order.
  for (const double value : x)
    if (!std::isfinite(value))
      return FileError("x value(s) expected", file);
  if (!ReadRow(file, count, y, "y value(s) expected"))
    return false;
  // Add sorts the points, so the file may list its x values in any order; a repeated x keeps the y
  // that comes last.
  for (size_t i = 0; i < x.size(); ++i)
    Add(x[i], y[i]);
  return true;
}

bool CSpline::OnRead2(CStdioFile& file)
{
  std::string line;
  if (!GetLine(line, file))
    return FileError("Unexpected end of file", file);
  // Either header means the tabular form. OnWrite puts a number before the header, so the end of
  // the line is compared; 51 is the length of kHeaderColumns.
  if (StartsWithNoCase(line, kOldHeaderColumns) || (line.size() >= 51 && EndsWithNoCase(line, kHeaderColumns)))
    return OnReadBody(file);

  const char* const kAnyForm = "{v2 <minY> <maxY> <nPoints> {S|L}} | {<minY> <maxY> <nPoints>}";
  const char* const kCompactForm = "v2 <minY> <maxY> <nPoints> {S|L}";
  const char* const kNumbersForm = " <minY> <maxY> <nPoints>";
  double minY = 0, maxY = 0;
  int count = 0;
  if (!line.empty() && line[0] == 'v')
  {
    if (line.size() < 2 || line[1] != '2')
      return Error(kAnyForm, line, file);
    // The name starts after v2 and its tab and runs to the next tab; the numbers are scanned only
    // in what follows, so digits or spaces in a name are not mistaken for them.
    const size_t nameStart = std::min<size_t>(3, line.size());
    const size_t tab = line.find('\t', nameStart);
    const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    size_t pos = 0;
    char letter = 0;
    if (!ScanDouble(rest, pos, minY) || !ScanDouble(rest, pos, maxY) || !ScanInt(rest, pos, count))
      return Error(kCompactForm, line, file);
    while (pos < rest.size() && std::isspace(static_cast<unsigned char>(rest[pos])))
      ++pos;
    if (pos < rest.size())
      letter = rest[pos];
    if ((letter != 'S' && letter != 'L') || count < 0 || count > MaximumPoints)
      return Error(kCompactForm, line, file);
    m_Name = line.substr(nameStart, tab == std::string::npos ? std::string::npos : tab - nameStart);
    SetMethod(letter == 'S' ? eSpline : eLinear);
  }
  else
  {
    // This form has no name and no method letter, so the spline keeps those it had.
    size_t pos = 0;
    if (!ScanDouble(line, pos, minY) || !ScanDouble(line, pos, maxY) || !ScanInt(line, pos, count) || count < 0 ||
        count > MaximumPoints)
      return Error(kNumbersForm, line, file);
  }
  m_MinY = minY;
  m_MaxY = maxY;
  // The size of these lists tells ReadCompactLine how many values to read. They are allocated
  // before a value is seen, hence the check against MaximumPoints above.
  m_X.assign(static_cast<size_t>(count), 0.0);
  m_Y.assign(static_cast<size_t>(count), 0.0);
  Invalidate();

  // Without values no tab follows the label, so each label is a whole line, as OnWrite2 writes it.
  // m_MinX and m_MaxX stay as they were.
  if (count == 0)
  {
    std::string xLabel, yLabel;
    if (!GetLine(xLabel, file) || !GetLine(yLabel, file))
      return false;
    m_XLabel = xLabel;
    m_YLabel = yLabel;
    return true;
  }
  if (!ReadCompactLine(file, m_XLabel, m_X))
    return false;
  if (const size_t bad = FirstBadX(m_X))
    return FileError("Value " + std::to_string(bad) + " missing or invalid.", file);
  // The compact form does not store the x range, so it is taken from the ends of the list, whose
  // order has just been checked.
  m_MinX = m_X.front();
  m_MaxX = m_X.back();
  return ReadCompactLine(file, m_YLabel, m_Y);
}

bool CSpline::ReadCompactLine(CStdioFile& file, std::string& label, std::vector<double>& values)
{
  if (!ReadStr(label, file, '\t'))
    return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (!ReadDbl(values[i], file))
      return FileError("Value " + std::to_string(i + 1) + " missing or invalid.", file);
  return SkipRestOfLine(file, true);
}
