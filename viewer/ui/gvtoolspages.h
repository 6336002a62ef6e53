#pragma once
// The tools pages of a map window's tools bar (gvtoolbar.h): zoom, grid
// layer, network layer, TIN layer, polygon layer, commands, file explorer,
// print and animation. A page lives in the bar's page container and works
// on the bar's window: its tool mode, its selected layer (through the
// layer's text properties), its view and its command history. The rules
// that need no window are in viewer/toolspagerules.h.
//
// Every page reloads its controls in UpdatePage, which the bar calls when
// the window refreshes its bars or selects a layer.

#include <sigc++/trackable.h>
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

#include "viewer/gvcommand.h"

class GvBarBase;
class GvGridLayer;
class GvLayer;
class GvLayerWindow;
class GvRollupCtrl;
class wxBitmapToggleButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

class GvToolsDlgBase : public wxPanel
{
public:
  // Made in the page container (GvRollupCtrl::GetPageParent), which is in
  // the bar.
  explicit GvToolsDlgBase(wxWindow* container);

  virtual void UpdatePage() = 0;

  // The bar that holds the page's container.
  GvBarBase* GetBar() const;
  // The container that holds the page; null outside one.
  GvRollupCtrl* GetContainer() const;
  // The bar's window; null until the window made the bar its own.
  GvLayerWindow* GetLayerWindow() const;
  GvLayer* GetSelectedLayer() const;
  // Mode 5 without a window.
  int GetToolMode() const;
  void SetToolMode(int mode);
  // Refreshes the whole bar (every page).
  void RefreshBar();

protected:
  // A new row of buttons at the page's foot, as wide as the page: the
  // buttons wrap onto as many rows as the pane's width needs, so that each
  // shows whole however narrow the pane.
  wxSizer* AddButtonRow();
  // The page and its container laid out again after a control's size
  // changed (both cache their sizes).
  void FitToContainer();
};

class GvToolsZoomDlg : public GvToolsDlgBase
{
public:
  enum
  {
    ID_ZOOM_IN = 1000,
    ID_ZOOM_OUT = 1001,
    ID_PAN = 1002,
    ID_FIT = 1003,
    ID_REDRAW = 1010,
    ID_AREA_ZOOM = 1075,
    ID_EXTENTS = 1112,
  };
  explicit GvToolsZoomDlg(wxWindow* container);
  void UpdatePage() override;
  void FillNamedExtents();

private:
  void OnModeButton(int mode);
  std::vector<wxBitmapToggleButton*> m_Buttons;
  wxButton* m_Fit = nullptr;
  wxChoice* m_Extents = nullptr;
};

class GvToolsGridLayerDlg : public GvToolsDlgBase
{
public:
  enum
  {
    ID_PEN = 1098,
    ID_FLOOD_FILL = 1097,
    ID_INFO = 1099,
    ID_TOOL_3 = 1105,
    ID_TOOL_4 = 1106,
    ID_SAVE = 1092,
  };
  // Writes the grid layer's grid to a path (".asc", ".rst" or ".img"); the
  // program installs it. False when the file was not written.
  using GridSaver = std::function<bool(GvGridLayer& layer, const std::string& path)>;
  static void SetGridSaver(GridSaver saver);

  explicit GvToolsGridLayerDlg(wxWindow* container);
  void UpdatePage() override;
  // Saves the selected grid layer's grid under the name typed with the
  // filter chosen (GvToolsPages::GridSaveName); false when not written.
  bool SaveGrid(const std::string& typed, int filterIndex);

private:
  GvGridLayer* SelectedGridLayer() const;
  void OnToolButton(int tool);
  std::vector<std::pair<wxToggleButton*, int>> m_ToolButtons;
  wxToggleButton* m_Info = nullptr;
};

// Trackable: the layers' Changed signals reach the page only while it
// lives.
class GvToolsNetworkLayerDlg : public GvToolsDlgBase, public virtual sigc::trackable
{
public:
  enum
  {
    ID_SHOW_NODES = 1046,
    ID_SHOW_LINKS = 1047,
    ID_SELECT = 1052,
    ID_ADD_NODES = 1050,
    ID_ADD_LINKS = 1051,
    ID_COLOUR_FIELD = 1055,
    ID_WIDTH_FIELD = 1077,
  };
  explicit GvToolsNetworkLayerDlg(wxWindow* container);
  void UpdatePage() override;
  void ShowEditMode();
  // A layer changed: the show checks follow the selected network layer.
  void OnLayerChanged(GvLayer*);

private:
  void OnModeButton(int mode);
  void OnShowToggle(const char* key, wxCheckBox* check);
  wxCheckBox* m_ShowNodes = nullptr;
  wxCheckBox* m_ShowLinks = nullptr;
  wxToggleButton* m_Select = nullptr;
  wxToggleButton* m_AddNodes = nullptr;
  wxToggleButton* m_AddLinks = nullptr;
  wxChoice* m_ColourField = nullptr;
  wxChoice* m_WidthField = nullptr;
};

// The data of a triangulated layer ("GvTINLayer"): what its page lists and
// chooses. No layer of this system has it, so the TIN page stays disabled.
class GvTINLayerData
{
public:
  virtual ~GvTINLayerData() = default;
  virtual std::vector<std::string> GetFieldNames() const = 0;
  virtual std::vector<std::string> GetChoiceNames() const = 0;
  virtual std::string GetCurrentChoice() const = 0;
  virtual void SetCurrentChoice(const std::string& name) = 0;
};

class GvToolsTINLayerDlg : public GvToolsDlgBase
{
public:
  explicit GvToolsTINLayerDlg(wxWindow* container);
  void UpdatePage() override;

private:
  GvLayer* SelectedTINLayer() const;
  std::vector<std::pair<wxChoice*, const char*>> m_FieldChoices;
  wxChoice* m_Choice = nullptr;
  wxCheckBox* m_Borders = nullptr;
  wxRadioButton* m_Triangles = nullptr;
  wxRadioButton* m_Vectors = nullptr;
};

class GvToolsPolygonLayerDlg : public GvToolsDlgBase
{
public:
  enum
  {
    ID_EDIT = 1001,
    ID_LINE_FIELD = 1091,
    ID_FILL_FIELD = 1077,
  };
  explicit GvToolsPolygonLayerDlg(wxWindow* container);
  void UpdatePage() override;

private:
  wxToggleButton* m_Edit = nullptr;
  wxChoice* m_LineField = nullptr;
  wxChoice* m_FillField = nullptr;
};

class GvToolsCommandsDlg : public GvToolsDlgBase, public GvCommandGroup::GvCommandGroupObserver
{
public:
  enum
  {
    ID_NEW_GROUP = 1061,
    ID_REMOVE_GROUP = 1060,
    ID_LOAD = 1062,
    ID_SAVE = 1063,
    ID_RUN = 1064,
    ID_RECORD = 1056,
    ID_STOP = 1057,
    ID_CANCEL = 1058,
    ID_COMMANDS = 1065,
    ID_GROUPS = 1055,
  };
  explicit GvToolsCommandsDlg(wxWindow* container);
  ~GvToolsCommandsDlg() override;
  void UpdatePage() override;
  void UpdateButtons();
  void RefreshCommandList();
  void OnCommandAdded() override { RefreshCommandList(); }

  // The button handlers, also for tests.
  void NewGroup();
  void RemoveGroup();
  // Reads the command file (a full path) as a new group; a refusal is shown
  // to the user and adds nothing.
  void LoadCommandFile(const std::string& path);
  void RunGroup();
  void Record();
  void Stop();
  void Cancel();

private:
  GvCommandGroup* ChosenGroup() const;
  GvCommandGroup* m_Observed = nullptr;
  wxChoice* m_Groups = nullptr;
  wxListBox* m_Commands = nullptr;
  wxButton* m_Record = nullptr;
  wxButton* m_Stop = nullptr;
  wxButton* m_Cancel = nullptr;
  std::vector<wxButton*> m_GroupEdits;
};

class GvToolsFileExplorerDlg : public GvToolsDlgBase
{
public:
  enum
  {
    ID_ADD_FOLDER = 1066,
    ID_REMOVE_FOLDER = 1071,
    ID_ADD_EXTENSION = 1072,
    ID_REMOVE_EXTENSION = 1073,
    ID_OPEN = 1069,
    ID_OTHER = 1070,
    ID_EXTENSIONS = 1068,
    ID_FILES = 1065,
    ID_FOLDERS = 1055,
  };
  explicit GvToolsFileExplorerDlg(wxWindow* container);
  void UpdatePage() override {}
  void RefreshFileList();
  void UpdateButtons();
  std::string GetSelectedPath() const;
  // Opens the selected file as a new layer of the window, or tells the user
  // "Unrecognized file type".
  void OpenSelectedFile();

  // The handlers after their dialogs, also for tests.
  void AddFolder(const std::string& folder);
  void RemoveFolder();
  void AddExtension(const std::string& extension);
  void RemoveExtension();

  const std::vector<std::string>& GetFolders() const { return m_Folders; }
  const std::vector<std::string>& GetExtensions() const { return m_Extensions; }
  const std::vector<std::string>& GetFileNames() const { return m_FileNames; }

private:
  // The extension list as high as its entries (up to ten rows), the page
  // laid out again in its container.
  void FitExtensionList();

  // The height of a row of the extension list, as last measured.
  int m_ExtensionRowHeight = 0;

  std::vector<std::string> m_Folders;
  std::vector<std::string> m_Extensions;
  std::vector<std::string> m_FileNames;
  wxChoice* m_FolderChoice = nullptr;
  wxListBox* m_ExtensionList = nullptr;
  wxListBox* m_FileList = nullptr;
};

class GvToolsPrintDlg : public GvToolsDlgBase
{
public:
  explicit GvToolsPrintDlg(wxWindow* container) : GvToolsDlgBase(container) {}
  void UpdatePage() override {}
};

class GvToolsAnimationDlg : public GvToolsDlgBase
{
public:
  enum
  {
    ID_PATH = 1110,
    ID_CHOOSE = 1111,
    ID_SAVE_FRAME = 1109,
  };
  explicit GvToolsAnimationDlg(wxWindow* container);
  void UpdatePage() override {}
  // The page's and the window's animation file.
  void SetAnimationFile(const std::string& path);

private:
  std::string m_Path;
  wxTextCtrl* m_PathText = nullptr;
};
