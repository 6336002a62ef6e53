/*
 * Moves numbers between text fields and variables: a reader stores a value that passed its checks
 * and answers true, or ends in the shared refusal, so a caller can stop at the first false without
 * a message of its own.
 */
#include "framework/ui/fieldexchange.h"

#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"

#include <cmath>

#include <wx/textctrl.h>

namespace ArdentaLib
{
namespace UI
{

namespace
{
// The result is constantly false, which lets a reader return this call directly.
bool Refuse(wxTextCtrl* field, const std::string& message)
{
  ShowApplicationMessage(message, MB_OK | MB_ICONEXCLAMATION);
  field->SetFocus();
  field->SelectAll();
  return false;
}
} // namespace

bool ReadNumberField(wxTextCtrl* field, double& value, double limit)
{
  wxString text = field->GetValue();
  text.Trim(true).Trim(false);
  double number = 0;
  if (text.ToCDouble(&number) && std::isfinite(number) && std::fabs(number) <= limit)
  {
    // Reached only after all three tests pass, so a refused text leaves the caller's number
    // unchanged.
    value = number;
    return true;
  }
  return Refuse(field, "Please enter a number.");
}

bool ReadIntegerField(wxTextCtrl* field, int minimum, int maximum, int& value)
{
  const BoundedIntegerCheck check = CheckBoundedInteger(field->GetValue().utf8_string(), minimum, maximum, value);
  if (check == BoundedIntegerCheck::Accepted)
    return true;
  return Refuse(field, BoundedIntegerMessage(check, minimum, maximum));
}

void ShowNumberField(wxTextCtrl* field, double value)
{
  field->ChangeValue(wxString::FromUTF8(FormatG(value, 15)));
}

} // namespace UI
} // namespace ArdentaLib
