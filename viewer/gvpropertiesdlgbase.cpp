/*
 * Keeps the one factory that makes property dialogs and turns edited cell text into attribute
 * values. Create asks the installed factory, so layers get a dialog without knowing its class.
 * ApplyPropertyText relies on ParseWholeNumber, which the polygon layer also calls when it stores
 * edits, so both agree on what a number is.
 */
#include "viewer/gvpropertiesdlgbase.h"

#include <charconv>
#include <cmath>

#include "platform/texttrim.h"

namespace
{
GvPropertiesDlgBase::Factory& InstalledFactory()
{
  static GvPropertiesDlgBase::Factory factory;
  return factory;
}
} // namespace

std::unique_ptr<GvPropertiesDlgBase> GvPropertiesDlgBase::Create()
{
  const Factory& factory = InstalledFactory();
  return factory ? factory() : nullptr;
}

GvPropertiesDlgBase::Factory GvPropertiesDlgBase::SetFactory(Factory factory)
{
  Factory previous = std::move(InstalledFactory());
  InstalledFactory() = std::move(factory);
  return previous;
}

bool ParseWholeNumber(const std::string& text, double& number)
{
  std::string trimmed = ArdentaLib::Trim(text, ArdentaLib::kBlanksAndTabs);
  // from_chars takes a minus sign only.
  if (!trimmed.empty() && trimmed.front() == '+')
  {
    trimmed.erase(0, 1);
    // Without this test "+-5" would lose its plus and parse as -5.
    if (!trimmed.empty() && trimmed.front() == '-')
      return false;
  }
  if (trimmed.empty())
    return false;
  double parsed = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, parsed);
  // "12abc" stops before the end and "inf" is not finite; both fail, and number keeps its old
  // value.
  if (error != std::errc() || stop != end || !std::isfinite(parsed))
    return false;
  number = parsed;
  return true;
}

void ApplyPropertyText(GvAttributeValue& value, const std::string& text)
{
  double number = 0;
  if (value.isNumber && ParseWholeNumber(text, number))
    value.SetNumber(number);
  else
    value.SetText(text);
}
