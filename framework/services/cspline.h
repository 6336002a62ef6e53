#pragma once
// A table function y(x): points sorted by x, evaluated by straight lines
// between them or by a natural cubic spline through them, and constant
// beyond the first and the last point. It carries a name, axis labels, a
// display range and the method, and reads and writes its text file forms.
//
// Tabular form (OnWrite/OnRead; one block per function, a file may hold
// several and may begin with a host's "NumberFunctions=" line):
//   (k)\tType\tName\tXmin\tXmax\tYmin\tYmax\t#Points\tXLabel\tYLabel
//   \t<type>\t<name>\t<xmin>\t<xmax>\t<ymin>\t<ymax>\t<n>\t<xlabel>\t<ylabel>
//   XDATA\t<x1>\t...\t<xn>
//   YDATA\t<y1>\t...\t<yn>
// with six significant digits; type 1 is linear, 0 spline. Read values are
// single precision.
// Compact form (OnWrite2/OnRead2; one function):
//   v2\t<name>\t<ymin>\t<ymax>\t<n>\t<S|L>
//   <xlabel>\t<x1>\t...\t<xn>
//   <ylabel>\t<y1>\t...\t<yn>
// with 15 significant digits; the x range is the first and last x.
// Names and labels cannot hold tabs or line ends.
//
// Readers accept LF, CR LF and a lone CR, lines of any length, and report
// every problem in a box through the error functions (errorreporting.h:
// file name and line number; the file is closed) and answer false. Numbers
// are written and read in the "C" locale.
//
// Evaluation fills a cache while being const: one table must not be
// evaluated from two threads at once.

#include <string>
#include <vector>

namespace ArdentaLib
{
class CStdioFile;
}

class CSpline
{
public:
  enum GvSplineMethod : int
  {
    eLinear = 0,
    eCubicSpline = 1,
    eSpline = 2, // what every non-linear setter stores; evaluated as 1
  };

  // The most points a compact file may announce: a count above it is
  // refused before anything is allocated.
  static constexpr int MaximumPoints = 1000000;

  CSpline() = default;
  virtual ~CSpline() = default;
  CSpline(const CSpline&) = default;
  CSpline& operator=(const CSpline&) = default;

  // Name, range, method, labels and points; not the cache.
  bool operator==(const CSpline& other) const;
  bool operator!=(const CSpline& other) const { return !(*this == other); }

  // ---- points --------------------------------------------------------------
  // Inserts the point before the first greater x and answers its index; an
  // x already present only gets the new y, and the answer is -1.
  int Add(double x, double y);
  // False for an index not below the size.
  bool RemoveAt(unsigned index);
  void RemoveAll();
  unsigned GetSize() const { return static_cast<unsigned>(m_X.size()); }
  // These three need an index below the size.
  double GetXAt(unsigned index) const { return m_X[index]; }
  double GetYAt(unsigned index) const { return m_Y[index]; }
  void SetYAt(int index, double y);
  // False for a null pointer or an index not below the size.
  bool GetAt(unsigned index, double* x, double* y) const;

  // ---- evaluation ----------------------------------------------------------
  // No points: the middle of the y range; one point: its y; at or beyond
  // the ends: the first or last y; two points: the straight line; else by
  // the method.
  void Evaluate(double x, double* result) const;
  double Evaluate(double x) const;
  float Evaluate(float x) const;
  void Evaluate(float x, float* result) const;
  double Evaluate(int x) const { return Evaluate(static_cast<double>(x)); }

  // ---- ranges --------------------------------------------------------------
  double GetMinX() const { return m_MinX; }
  double MinX() const { return m_MinX; }
  void SetMinX(double value) { m_MinX = value; }
  void MinX(double value) { m_MinX = value; }
  double GetMaxX() const { return m_MaxX; }
  double MaxX() const { return m_MaxX; }
  void SetMaxX(double value) { m_MaxX = value; }
  void MaxX(double value) { m_MaxX = value; }
  double GetMinY() const { return m_MinY; }
  double MinY() const { return m_MinY; }
  void SetMinY(double value) { m_MinY = value; }
  void MinY(double value) { m_MinY = value; }
  double GetMaxY() const { return m_MaxY; }
  double MaxY() const { return m_MaxY; }
  void SetMaxY(double value) { m_MaxY = value; }
  void MaxY(double value) { m_MaxY = value; }

  // Round bounds for a smallest or largest value (0 and 1 give 0 and 5):
  // a largest 95 gives 150, 15 gives 25, 30 gives 50, 0.5 gives 1; a
  // smallest 1.5 gives 0.5, 9.5 gives 5, -15 gives -25, -95 gives -150.
  void ComputeMinY(double smallest);
  void ComputeMaxY(double largest);
  // From the largest y (1 for an empty table).
  void ComputeMaxY();
  // From the smallest and largest y (0 to 1 for an empty table).
  void ComputeMinMaxY();

  // ---- texts ---------------------------------------------------------------
  const char* GetName() const { return m_Name.c_str(); }
  const char* Name() const { return m_Name.c_str(); }
  void SetName(const std::string& name) { m_Name = name; }
  void Name(const char* name) { m_Name = name; }
  const char* GetXLabel() const { return m_XLabel.c_str(); }
  const char* XLabel() const { return m_XLabel.c_str(); }
  void SetXLabel(const std::string& label) { m_XLabel = label; }
  void XLabel(const char* label) { m_XLabel = label; }
  const char* GetYLabel() const { return m_YLabel.c_str(); }
  const char* YLabel() const { return m_YLabel.c_str(); }
  void SetYLabel(const std::string& label) { m_YLabel = label; }
  void YLabel(const char* label) { m_YLabel = label; }

  // ---- method --------------------------------------------------------------
  GvSplineMethod GetMethod() const { return m_Method; }
  void SetMethod(GvSplineMethod method);
  bool GetTableLinear() const { return m_Method == eLinear; }
  bool TableLinear() const { return GetTableLinear(); }
  // true: linear (0); false: spline (2).
  void SetTableLinear(bool linear) { SetMethod(linear ? eLinear : eSpline); }
  void TableLinear(bool linear) { SetTableLinear(linear); }
  // The file's table type: 1 for linear, 0 otherwise.
  int GetTblType() const { return m_Method == eLinear ? 1 : 0; }
  int TblType() const { return GetTblType(); }
  // Nonzero: linear; zero: spline.
  void SetTblType(int type) { SetMethod(type ? eLinear : eSpline); }
  void TblType(int type) { SetTblType(type); }

  // Makes the table linear and removes every inner point that the straight
  // line between its neighbours reproduces within tolerance; the first and
  // last point stay.
  void Simplify(double tolerance);

  // The 30 distances between centres of grid cells up to 8 cells apart
  // (square roots of 0, 1, 2, 4, 5, 8, ... 64), ascending.
  static float Root(int index);
  static int NRoots() { return 30; }

  // ---- files ---------------------------------------------------------------
  // One function of the tabular form; a header that starts with "Type" or
  // has one first field before it (such as "(3)"). Points read are added
  // to those present.
  virtual bool OnRead(ArdentaLib::CStdioFile& file, int functionNumber);
  // Always true.
  virtual bool OnWrite(ArdentaLib::CStdioFile& file, int functionNumber);
  // The compact form, the same without "v2", name and method (a first line
  // of minimum y, maximum y and count), or a tabular block that starts at
  // its header line. The table then holds exactly the points read; x values
  // must be finite and strictly ascending.
  bool OnRead2(ArdentaLib::CStdioFile& file);
  bool OnWrite2(ArdentaLib::CStdioFile& file) const;

  // ---- the editor ----------------------------------------------------------
  // Open the spline editor (framework/ui/splinedialog.h) on a copy of the
  // table, with the history at history when withHistory and history > 0,
  // and answer 1 for OK and 2 for Cancel or when anything was thrown while
  // it ran. After OK, DoModal gives the table the edited copy; the
  // read-only view refuses every edit of the points and never changes the
  // table. Both are part of the library's window part: a host that calls
  // them links ArdentaLibUI.
  static int DoModal(CSpline& table, bool withHistory, double history);
  static int DoReadOnlyModal(CSpline& table, bool withHistory, double history);

private:
  // The data line and the two rows of the tabular form.
  bool OnReadBody(ArdentaLib::CStdioFile& file);
  // The label and the values of one line of the compact form.
  bool ReadCompactLine(ArdentaLib::CStdioFile& file, std::string& label, std::vector<double>& values);
  void ComputeSecondDerivatives() const;
  void Invalidate() { m_CacheValid = false; }

  std::string m_Name;
  double m_MinX = 0;
  double m_MaxX = 1;
  double m_MinY = -1;
  double m_MaxY = 1;
  GvSplineMethod m_Method = eLinear;
  std::string m_XLabel;
  std::string m_YLabel;
  std::vector<double> m_X;
  std::vector<double> m_Y;
  mutable std::vector<double> m_SecondDerivatives;
  mutable bool m_CacheValid = false;
};
