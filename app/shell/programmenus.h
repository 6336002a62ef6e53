#pragma once
// The menus of the program, built in code with their texts from the
// language library: 128 the main frame's own (no project or no window
// open), 334 that of a water-model project and 129 that of a gross-emission
// project; and the accelerator table 128 they share.

#include <wx/accel.h>

class wxMenu;
class wxMenuBar;

struct ProgramMenuBar
{
  wxMenuBar* bar = nullptr;
  // The File menu's recent-file list, which the recent files fill.
  wxMenu* recentFiles = nullptr;
};

// A new menu bar of that menu (owned by the caller); an unknown id gives
// the main frame's menu.
ProgramMenuBar BuildMenuBar(int menuId);

// The accelerators of table 128: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+P, Ctrl+Z and
// Alt+Backspace, Ctrl+X and Shift+Delete, Ctrl+C and Ctrl+Insert, Ctrl+V and
// Shift+Insert, F6 and Shift+F6.
wxAcceleratorTable BuildAcceleratorTable();
