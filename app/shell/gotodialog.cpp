/*
 * Lets the user type a point, checks it against the caller's bounds and remembers it for the next
 * dialog. The constructor loads the remembered point into x and y, TransferDataToWindow shows it,
 * and OnOK checks, stores and closes in that order. Cancelling does not reach OnOK, so the
 * remembered point stays.
 */
#include "app/shell/gotodialog.h"

#include <wx/textctrl.h>

#include "app/core/programobjects.h"
#include "app/shell/dialoglayout.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "resources/tulmorresource.h"

namespace
{
// The field's whole number within [minimum, maximum]; false after the
// standard message, with the focus on the field.
bool ReadCoordinate(wxTextCtrl* field, int minimum, int maximum, int& value)
{
  const BoundedIntegerCheck check = CheckBoundedInteger(field->GetValue().utf8_string(), minimum, maximum, value);
  if (check == BoundedIntegerCheck::Accepted)
    return true;
  const std::string message = check == BoundedIntegerCheck::NotAnInteger
                                ? LoadResourceString(IDS_GOTO_NOT_AN_INTEGER)
                                : FormatMessageInserts(LoadResourceString(IDS_GOTO_OUT_OF_RANGE),
                                                       {std::to_string(minimum), std::to_string(maximum)});
  ArdentaLib::ShowMessage(message, ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
  field->SetFocus();
  field->SelectAll();
  return false;
}
} // namespace

GotoDialog::GotoDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, ResourceText(IDS_GOTO_TITLE))
{
  x = RememberedGotoPoint().x;
  y = RememberedGotoPoint().y;
  m_X = new wxTextCtrl(this, kXEditId);
  m_Y = new wxTextCtrl(this, kYEditId);
  DialogFields fields(this);
  fields.Add(IDS_GOTO_X, m_X);
  fields.Add(IDS_GOTO_Y, m_Y);
  fields.Finish(wxOK | wxCANCEL, 160);
  // This handler takes the place of wxDialog's own OK handling, as it does not skip the event.
  Bind(wxEVT_BUTTON, &GotoDialog::OnOK, this, wxID_OK);
}

bool GotoDialog::TransferDataToWindow()
{
  m_X->ChangeValue(std::to_string(x));
  m_Y->ChangeValue(std::to_string(y));
  return true;
}

bool GotoDialog::TransferDataFromWindow()
{
  int newX = 0;
  int newY = 0;
  // Both numbers are read into locals first, so a valid X with a refused Y leaves x and y as they
  // were. The || stops at a refused X, which gives one message at a time.
  if (!ReadCoordinate(m_X, bounds.minX, bounds.maxX, newX) || !ReadCoordinate(m_Y, bounds.minY, bounds.maxY, newY))
    return false;
  x = newX;
  y = newY;
  return true;
}

void GotoDialog::OnOK(wxCommandEvent&)
{
  if (!TransferDataFromWindow())
    return;
  RememberedGotoPoint() = {x, y};
  EndModal(wxID_OK);
}
