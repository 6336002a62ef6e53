/*
 * Opens a shape file and its table through shapelib, turns one table field into numbers for the
 * legend, and stores the layer's settings as text. Both file names come from the one stored shape
 * file name, which SaveSettings rewrites in relative form. GetIndex finds the field's type on
 * first use, so the table has to be open and the master field set before it can give a value.
 */
#include "framework/services/gvshapelayer.h"

#include "framework/base/cnumbers.h"
#include "framework/base/paths.h"
#include "framework/services/shapelibhooks.h"

#include <cmath>
#include <cstdlib>

namespace
{
// A name that the settings file holds between apostrophes on one line.
bool FitsBetweenApostrophes(const std::string& name)
{
  return name.find_first_of("'\r\n") == std::string::npos;
}
} // namespace

GvShapeLayer::~GvShapeLayer()
{
  Close();
  DBFClose();
}

bool GvShapeLayer::Open()
{
  // Closing first releases the old handle; if the new file does not open, the layer is left
  // closed.
  Close();
  m_Shapes = SHPOpenLL(ArdentaLib::ToNativePath(m_ShapeFileName).c_str(), "rb", ArdentaLib::ShapelibHooks());
  return m_Shapes != nullptr;
}

void GvShapeLayer::Close()
{
  if (m_Shapes)
    SHPClose(m_Shapes);
  // Cleared so that closing again, as the destructor does, has no effect.
  m_Shapes = nullptr;
}

bool GvShapeLayer::DBFOpen()
{
  DBFClose();
  m_Table = DBFOpenLL(ArdentaLib::ToNativePath(GetDBFFileName()).c_str(), "rb", ArdentaLib::ShapelibHooks());
  return m_Table != nullptr;
}

void GvShapeLayer::DBFClose()
{
  // The :: picks shapelib's function; without it the name would mean this method.
  if (m_Table)
    ::DBFClose(m_Table);
  m_Table = nullptr;
}

std::string GvShapeLayer::GetDBFFileName() const
{
  const size_t folderEnd = m_ShapeFileName.find_last_of("/\\");
  const size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
  const size_t dot = m_ShapeFileName.rfind('.');
  // A dot counts only within the file name: "maps.v2/roads" has its dot in the folder, so it
  // becomes "maps.v2/roads.dbf".
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  return (hasExtension ? m_ShapeFileName.substr(0, dot) : m_ShapeFileName) + ".dbf";
}

void GvShapeLayer::DetermineColorFieldType()
{
  if (!m_Table || m_MasterField < 0 || m_MasterField >= DBFGetFieldCount(m_Table))
    return;
  int width = 0, decimals = 0;
  DBFGetFieldInfo(m_Table, m_MasterField, nullptr, &width, &decimals);
  switch (DBFGetNativeFieldType(m_Table, m_MasterField))
  {
  case 'D':
  case 'F':
  case 'N':
    m_FieldType = decimals < 1 ? eInteger : eFloatingPoint;
    break;
  // A logical field leaves the type undetermined, so GetIndex answers 0 and looks again at the
  // next call.
  case 'L':
    break;
  default:
    m_FieldType = eText;
    break;
  }
}

float GvShapeLayer::GetIndex(int record)
{
  if (m_FieldType == eUndetermined)
    DetermineColorFieldType();
  std::string text;
  switch (m_FieldType)
  {
  case eInteger:
  {
    // Numbers are turned into text too, so that every type goes through the same parsing below.
    const double value = std::trunc(DBFReadDoubleAttribute(m_Table, record, m_MasterField));
    text = std::isfinite(value) ? ArdentaLib::FormatFixed(value, 0) : "0";
    break;
  }
  case eFloatingPoint:
    text = ArdentaLib::FormatG(DBFReadDoubleAttribute(m_Table, record, m_MasterField), 6);
    break;
  case eText:
    // shapelib's buffer is overwritten by the next read: copied at once.
    if (const char* value = DBFReadStringAttribute(m_Table, record, m_MasterField))
      text = value;
    break;
  default:
    return 0.0f;
  }

  size_t pos = 0;
  double low = 0, high = 0;
  // "10;20" gives (10 + 20) / 2 = 15. With no number after the semicolon, as in "10;", the text is
  // read again from its start and gives 10.
  if (ArdentaLib::ScanDouble(text, pos, low) && pos < text.size() && text[pos] == ';')
  {
    ++pos;
    if (ArdentaLib::ScanDouble(text, pos, high))
      return static_cast<float>((low + high) / 2.0);
  }
  pos = 0;
  double value = 0;
  if (!ArdentaLib::ScanDouble(text, pos, value))
    return 0.0f;
  return static_cast<float>(value);
}

bool GvShapeLayer::SaveSettings(const char* baseFolder, FILE* file)
{
  if (!file || !FitsBetweenApostrophes(m_ShapeFileName) || !FitsBetweenApostrophes(m_DisplayName))
    return false;
  // GetRelativePath takes a file in the base folder.
  std::string base = baseFolder ? baseFolder : "";
  // Without the closing slash the last folder of the base would be taken for the file name.
  if (!base.empty() && base.back() != '/' && base.back() != '\\')
    base += '/';
  m_ShapeFileName = ArdentaLib::GetRelativePath(base, m_ShapeFileName, '\\');

  const std::string name = m_ShapeFileName.empty() ? "<none>" : m_ShapeFileName;
  // Built whole and written with a single call, so one result covers all three lines.
  const std::string lines = m_VarName + "ShapeFileName='" + name + "'\n" + m_VarName + "DisplayName='" + m_DisplayName +
                            "'\n" + m_VarName + "StyleWidthRGBShow='" + std::to_string(m_Style) + " " +
                            std::to_string(m_Width) + " " + std::to_string(GetRValue(m_Colour)) + " " +
                            std::to_string(GetGValue(m_Colour)) + " " + std::to_string(GetBValue(m_Colour)) + " " +
                            (m_Show ? "1" : "0") + "'\n";
  return std::fputs(lines.c_str(), file) >= 0;
}

void GvShapeLayer::LoadSettings(std::string shapeFileName, std::string displayName, std::string styleText)
{
  m_ShapeFileName = std::move(shapeFileName);
  m_DisplayName = std::move(displayName);
  // Style and width start from their present values, the rest from 0. "2 3 255" gives style 2,
  // width 3, red 255, green and blue 0, and not shown.
  int numbers[6] = {m_Style, m_Width, 0, 0, 0, 0};
  size_t pos = 0;
  for (int& number : numbers)
    if (!ArdentaLib::ScanInt(styleText, pos, number))
      break;
  m_Style = numbers[0];
  m_Width = numbers[1];
  m_Colour =
    RGB(static_cast<unsigned>(numbers[2]), static_cast<unsigned>(numbers[3]), static_cast<unsigned>(numbers[4]));
  m_Show = numbers[5] != 0;
}
