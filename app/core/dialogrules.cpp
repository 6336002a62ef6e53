/*
 * Supplies the checks and conversions behind the small dialogs as free functions that share no
 * state. Most work on their arguments alone, while FormatUserDateTime also reads the locale of the
 * environment. CheckNewProjectFields changes the fields passed to it, so a caller goes on with the
 * trimmed ones.
 */
#include "app/core/dialogrules.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "algorithms/studyarea.h"
#include "platform/texttrim.h"

namespace
{
// Truncated toward zero; values beyond int (or not numbers) are held at its
// ends rather than converted with undefined behaviour.
int TruncatedToInt(double value)
{
  // NaN compares false with both limits below and would otherwise reach the cast.
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}
} // namespace

GotoBounds StudyAreaGotoBounds(const StudyAreaExtent& extent)
{
  GotoBounds bounds;
  bounds.minX = TruncatedToInt(extent.xll);
  // The sum is truncated, not its parts: 1000.6 + 3 * 0.5 = 1002.1 gives 1002.
  bounds.maxX = TruncatedToInt(extent.xll + extent.columns * extent.cellSize);
  bounds.minY = TruncatedToInt(extent.yll);
  bounds.maxY = TruncatedToInt(extent.yll + extent.rows * extent.cellSize);
  return bounds;
}

std::string WithCsvExtensionWhenBare(const std::string& fileName)
{
  return fileName.find('.') == std::string::npos ? fileName + ".csv" : fileName;
}

NewProjectProblem CheckNewProjectFields(NewProjectFields& fields, const std::string& defaultDescription)
{
  fields.name = ArdentaLib::Trim(fields.name);
  fields.folder = ArdentaLib::Trim(fields.folder);
  fields.description = ArdentaLib::Trim(fields.description);
  // Tested after the trim, so a description of blanks alone also gets the default.
  if (fields.description.empty())
    fields.description = defaultDescription;
  if (fields.name.empty())
    return NewProjectProblem::EmptyName;
  if (fields.folder.empty())
    return NewProjectProblem::EmptyFolder;
  if (fields.rows == 0)
    return NewProjectProblem::ZeroRows;
  if (fields.columns == 0)
    return NewProjectProblem::ZeroColumns;
  if (fields.cellSize == 0)
    return NewProjectProblem::ZeroCellSize;
  return NewProjectProblem::None;
}

std::string FormatUserDateTime(const std::tm& time)
{
  // The program keeps its own locale for files; the user's is loaded apart.
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  char text[128] = {};
  std::size_t length = 0;
  // newlocale returns null when the environment names a locale that the system lacks; the
  // program's current locale then formats the date.
  if (user)
  {
    length = strftime_l(text, sizeof text, "%x %X", &time, user);
    freelocale(user);
  }
  else
    length = std::strftime(text, sizeof text, "%x %X", &time);
  // A text that does not fit the buffer gives length 0 and so an empty string.
  return std::string(text, length);
}
