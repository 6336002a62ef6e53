#pragma once
// The tool bars of the windows that edit the project's lists (sources,
// substances, variables): text buttons only, the tool bar carries no
// pictures.

#include <cstddef>

#include <wx/defs.h>

class wxToolBar;
class wxWindow;

// A button: the program command it sends and the number of its text.
struct TextToolButton
{
  int command;
  unsigned text;
};

// A horizontal, flat tool bar of the parent with one text button a command,
// in order, each tipped by its own text; ready to be laid out.
wxToolBar* MakeTextToolBar(wxWindow* parent, wxWindowID id, const TextToolButton* buttons, std::size_t count);

template <std::size_t N>
wxToolBar* MakeTextToolBar(wxWindow* parent, wxWindowID id, const TextToolButton (&buttons)[N])
{
  return MakeTextToolBar(parent, id, buttons, N);
}
