#pragma once
// The documentation file of an IDRISI raster image: ".rdc" beside an ".rst"
// image, or the older ".doc" beside an ".img" image. A text file of labelled
// lines in a fixed order, read and written as a whole.

#include <string>
#include <vector>

class CIdrisiImageHeader
{
public:
  // On reading, a value starts after this many characters of its line.
  static constexpr int DESCRIPTOR_WIDTH = 13;

  CIdrisiImageHeader() = default;
  virtual ~CIdrisiImageHeader() = default;

  // Reads the file; the layout follows the extension (".rdc" in any case,
  // every other extension the older ".doc" layout). Shows the Retry/Cancel
  // box when the file does not open. False when it does not open or a
  // category line is missing or malformed.
  virtual bool ReadFile(const std::string& path);
  // Writes the file in the layout of its extension; reports nothing itself.
  // For ".rdc" the display range is first set to the value range.
  virtual bool WriteFile(const std::string& path);

  const std::string& FileFormat() const { return m_FileFormat; }
  void FileFormat(const std::string& text) { m_FileFormat = text; }
  const std::string& Title() const { return m_Title; }
  void Title(const std::string& text) { m_Title = text; }
  const std::string& DataType() const { return m_DataType; }
  void DataType(const std::string& text) { m_DataType = text; }
  const std::string& FileType() const { return m_FileType; }
  void FileType(const std::string& text) { m_FileType = text; }
  int Columns() const { return m_Columns; }
  void Columns(int n) { m_Columns = n; }
  int Rows() const { return m_Rows; }
  void Rows(int n) { m_Rows = n; }
  const std::string& RefSystem() const { return m_RefSystem; }
  const std::string& RefUnits() const { return m_RefUnits; }
  double UnitDistance() const { return m_UnitDistance; }
  double MinX() const { return m_MinX; }
  void MinX(double x) { m_MinX = x; }
  double MaxX() const { return m_MaxX; }
  void MaxX(double x) { m_MaxX = x; }
  double MinY() const { return m_MinY; }
  void MinY(double y) { m_MinY = y; }
  double MaxY() const { return m_MaxY; }
  void MaxY(double y) { m_MaxY = y; }
  const std::string& PositionError() const { return m_PositionError; }
  void PositionError(const std::string& text) { m_PositionError = text; }
  const std::string& Resolution() const { return m_Resolution; }
  void Resolution(const std::string& text) { m_Resolution = text; }
  // Stores the number as text ("%lg").
  void Resolution(double x);
  double MinValue() const { return m_MinValue; }
  void MinValue(double x) { m_MinValue = x; }
  double MaxValue() const { return m_MaxValue; }
  void MaxValue(double x) { m_MaxValue = x; }
  double DisplayMinValue() const { return m_DisplayMin; }
  void DisplayMinValue(double x) { m_DisplayMin = x; }
  double DisplayMaxValue() const { return m_DisplayMax; }
  void DisplayMaxValue(double x) { m_DisplayMax = x; }
  const std::string& ValueUnits() const { return m_ValueUnits; }
  void ValueUnits(const std::string& text) { m_ValueUnits = text; }
  const std::string& ValueError() const { return m_ValueError; }
  void ValueError(const std::string& text) { m_ValueError = text; }
  const std::string& FlagValue() const { return m_FlagValue; }
  void FlagValue(const std::string& text) { m_FlagValue = text; }
  const std::string& FlagDefinition() const { return m_FlagDefinition; }
  void FlagDefinition(const std::string& text) { m_FlagDefinition = text; }

  int CategoryCount() const { return static_cast<int>(m_Categories.size()); }
  // Resizes the categories; new ones have empty titles. A negative count
  // counts as 0.
  void CategoryCount(int n);
  // The title of category i; empty outside 0..count-1.
  std::string CategoryTitle(int i) const;
  // Sets the title of category i; throws std::out_of_range outside
  // 0..count-1.
  void CategoryTitle(int i, const std::string& title);
  // The first category titled exactly text; -1 when none.
  int CategoryIndex(const std::string& text) const;

private:
  std::string m_FileFormat = "IDRISI Raster A.1";
  std::string m_Title;
  std::string m_DataType = "real";
  std::string m_FileType = "binary";
  int m_Columns = 1;
  int m_Rows = 1;
  std::string m_RefSystem = "plane";
  std::string m_RefUnits = "m";
  double m_UnitDistance = 1;
  double m_MinX = 0;
  double m_MaxX = 1;
  double m_MinY = 0;
  double m_MaxY = 1;
  std::string m_PositionError = "unknown";
  std::string m_Resolution = "unknown";
  double m_MinValue = 0;
  double m_MaxValue = 1;
  double m_DisplayMin = 0;
  double m_DisplayMax = 1;
  std::string m_ValueUnits = "unspecified";
  std::string m_ValueError = "unknown";
  std::string m_FlagValue = "none";
  std::string m_FlagDefinition = "none";
  std::vector<std::string> m_Categories;
};
