/*
 * Asks the user for a colour through one process-wide function slot: a function installed there
 * answers, otherwise the modal wxColourDialog does. The colour travels in and out through the same
 * reference.
 */
#include "framework/ui/gvcolourchooser.h"

#include <wx/colordlg.h>
#include <wx/colour.h>

namespace
{
GvColourChooser& InstalledChooser()
{
  // Built on the first call, so a chooser can be installed even during static initialisation.
  static GvColourChooser chooser;
  return chooser;
}

bool ChooseWithDialog(wxWindow* parent, COLORREF& colour)
{
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  wxColourDialog dialog(parent, &data);
  // On Cancel the caller's colour stays untouched.
  if (dialog.ShowModal() != wxID_OK)
    return false;
  const wxColour chosen = dialog.GetColourData().GetColour();
  colour = RGB(chosen.Red(), chosen.Green(), chosen.Blue());
  return true;
}
} // namespace

bool GvChooseColour(wxWindow* parent, COLORREF& colour)
{
  if (InstalledChooser())
    return InstalledChooser()(parent, colour);
  return ChooseWithDialog(parent, colour);
}

GvColourChooser SetColourChooser(GvColourChooser chooser)
{
  GvColourChooser previous = std::move(InstalledChooser());
  InstalledChooser() = std::move(chooser);
  return previous;
}
