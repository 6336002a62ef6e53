#pragma once
// The layer manager: the layers of a window's layer library that the window
// does not show (left) and those it shows (right), matched by "mapname";
// adding or removing one takes effect in the window at once, and OK or
// Cancel only close the dialog.
//
// No host gives a window a layer library yet, so nothing opens this dialog
// in the program.

#include <wx/dialog.h>

#include <string>
#include <vector>

class GvLayer;
class GvLayerWindow;
class wxListBox;

// The first layer whose "mapname" equals the text exactly; null when none
// does.
GvLayer* FindLayerByMapName(const std::vector<GvLayer*>& layers, const std::string& name);

class CLayerManagerDlg : public wxDialog
{
public:
  enum ControlId
  {
    ID_AVAILABLE = 1001,
    ID_SHOWN = 1002,
    ID_ADD = 1003,
    ID_REMOVE = 1004,
  };

  // Neither the library nor the window is owned; both must outlive the
  // dialog.
  CLayerManagerDlg(std::vector<GvLayer*>& library, GvLayerWindow& window, wxWindow* parent = nullptr);

  // The selected library layer goes into the window (when the window takes
  // its type), its name to the end of the shown list.
  void AddSelected();
  // The last window layer of the selected name leaves the window and loses
  // the window's reference; its name goes to the end of the available list.
  void RemoveSelected();

  wxListBox* GetAvailableList() const { return m_Available; }
  wxListBox* GetShownList() const { return m_Shown; }

private:
  void Fill();
  // The window shows the change: its bars and its view are drawn anew.
  void ShowChange();

  std::vector<GvLayer*>& m_Library;
  GvLayerWindow& m_Window;
  wxListBox* m_Available = nullptr;
  wxListBox* m_Shown = nullptr;
};
