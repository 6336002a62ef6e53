#pragma once
// The combo boxes of the main frame's tool bars (versions, region maps,
// units, output maps, levels): a read-only drop-down list placed on a tool
// bar under a command number. Choosing an item sends a combo selection
// event under the command number into the main frame's command routing
// (the active child window first, then the frame and the open document),
// so the window that reads the combo handles it, as every window of the
// program shares these boxes.
//
// Items carry an opaque datum (the version record, the region map
// definition, the unit record, the output's file name, the level number)
// and a key that names the same thing across reloads of the project's
// records (toolbarcombos.h), by which a refill selects again.
//
// The toolkit keeps no tool-bar state between runs, so there is no stored
// form of the box: every run starts with empty boxes filled from the open
// project, as a restored box would be.

#include <wx/odcombo.h>

#include <string>
#include <vector>

class CMyToolBarComboBoxButton : public wxOwnerDrawnComboBox
{
public:
  // A box of that command and width on the tool bar (parent); window ids
  // above 32767 are refused by the toolkit, so the command is kept apart
  // from the window's id.
  CMyToolBarComboBoxButton(wxWindow* parent, int command, int width);
  ~CMyToolBarComboBoxButton() override;

  int GetCommand() const { return m_Command; }

  // The first live box with that command; null when none exists (a tool bar
  // the user removed it from, or before the tool bars are made).
  static CMyToolBarComboBoxButton* FindByCommand(int command);

  // Items, their data and keys.
  int AddItem(const std::string& text, void* data, const std::string& key = std::string());
  void RemoveAllItems();
  int GetCurSel() const { return GetSelection(); }
  void* GetItemData(int index) const;
  // The key of the item; empty for no item.
  std::string GetItemKey(int index) const;
  // The first item with that datum, or -1.
  int FindItemByData(const void* data) const;
  // Selects the item (-1: none); with notify, sends the selection event as
  // a choice by the user would.
  void SelectItem(int index, bool notify = false);

  // Widens the drop-down list to the widest item text plus two window edges
  // and one vertical scroll bar, but not beyond the width of the program's
  // window on the screen (or the box's own, when that is wider).
  void FitDropDownWidth();
  // The width FitDropDownWidth gives the list.
  int DropDownWidthForItems() const;
  // The widest list the box opens: the program's window's part of the
  // screen, or the box itself when that is wider.
  int DropDownWidthLimit() const;
  // Repaints the box at once.
  void RedrawButton();

protected:
  // The list opens within the program's window on the screen, moved left
  // when it would stick out on the right.
  void DoShowPopup(const wxRect& rect, int flags) override;
  // As the toolkit's combo control sets its colours, with the class colours
  // of a read-only combo box read once for every box while the system
  // colours stay the same: the toolkit makes a native combo box to read them
  // for each box, a good part of the program's start-up.
  void OnThemeChange() override;

private:
  // The height of the toolkit's read-only combo box, which the boxes take.
  // Left to itself the combo control measures a combo box with a text entry
  // for its height, and the program's first entry costs its start-up
  // several milliseconds for the set-up of text input.
  static int NativeHeight(wxWindow* parent);
  // The program's window on the screen, as far as it is on the screen;
  // empty before the box has a window.
  wxRect ProgramArea() const;
  void OnSelected(wxCommandEvent& event);
  void SendSelectionChange();

  int m_Command;
  std::vector<std::string> m_Keys;
  static std::vector<CMyToolBarComboBoxButton*> s_Boxes;
};
