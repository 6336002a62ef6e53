/*
 * Builds a tool bar of text buttons from an array of commands and text numbers.
 */
#include "app/shell/texttoolbar.h"

#include <wx/toolbar.h>

#include "app/core/commandids.h"
#include "app/shell/dialoglayout.h"

wxToolBar* MakeTextToolBar(wxWindow* parent, wxWindowID id, const TextToolButton* buttons, std::size_t count)
{
  auto* bar = new wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS | wxTB_HORZ_LAYOUT);
  for (std::size_t i = 0; i < count; ++i)
  {
    const wxString text = ResourceText(buttons[i].text);
    bar->AddTool(ToolkitId(buttons[i].command), text, wxNullBitmap, text);
  }
  // Has to follow the last AddTool: the toolkit lays out the added tools only here.
  bar->Realize();
  return bar;
}
