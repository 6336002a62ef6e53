/*
 * Switches a value between number and text, using the classic locale both ways so that the decimal
 * sign is a point on every system. The setters keep the flag in step with the member that counts.
 */
#include "viewer/gvattributevalue.h"

#include <locale>
#include <sstream>

GvAttributeValue GvAttributeValue::Number(double value)
{
  GvAttributeValue result;
  result.SetNumber(value);
  return result;
}

GvAttributeValue GvAttributeValue::Text(const std::string& value)
{
  GvAttributeValue result;
  result.SetText(value);
  return result;
}

bool GvAttributeValue::MakeNumeric(bool numeric)
{
  if (!numeric)
  {
    if (isNumber)
    {
      // Converted before the flag drops, or the old text would come back. Digits can be lost:
      // 1234567 becomes "1.23457e+06".
      text = AttributeValueToText(*this);
      isNumber = false;
    }
    return true;
  }
  if (isNumber)
    return true;
  // Numbers in attribute tables never follow the user's locale.
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  if (in >> value)
  {
    // Reached only on success; an unreadable text stays as it was.
    number = value;
    text.clear();
    isNumber = true;
  }
  return isNumber;
}

void GvAttributeValue::SetText(const std::string& value)
{
  text = value;
  isNumber = false;
}

void GvAttributeValue::SetNumber(double value)
{
  number = value;
  text.clear();
  isNumber = true;
}

std::string AttributeValueToText(const GvAttributeValue& value)
{
  if (!value.isNumber)
    return value.text;
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value.number;
  return out.str();
}
