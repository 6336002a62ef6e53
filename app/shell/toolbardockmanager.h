#pragma once
// The docking manager of the main frame. Beside what the toolkit's manager
// does, it keeps every docked tool bar within its dock: a row of bars longer
// than its dock (a narrow frame, or a layout kept from a wider one) closes
// its gaps and shortens its bars from the last one back (toolbarrow.h), a
// shortened bar offering the tools it has no room for behind its overflow
// button; as the dock grows, the bars get their lengths back.

#include <wx/aui/framemanager.h>

class ToolBarDockManager : public wxAuiManager
{
public:
  // Fits each row of docked tool bars into its dock as laid out now, and
  // lays the frame out again when a bar's place or length changed. Nothing
  // while the user drags or sizes a pane. Answers whether a bar changed.
  bool FitToolBarRows();
};
