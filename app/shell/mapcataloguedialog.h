#pragma once
// The map catalogue of the open project: one dialog that lists the region
// maps or the overlay maps (one tab each) and adds, edits and removes them,
// with one editor dialog per kind. An older list of the region maps with an
// older editor (which also edits the border shape) stays beside it; no
// command opens it.
//
// The editors work on a definition: on OK they have written their fields
// into it. The catalogue edits a copy and hands it to the definition's
// Assign, and flags the list it changed, so that the document refills the
// region-map combo box and marks itself modified.

#include <wx/dialog.h>

#include <string>

class CPenStyleComboBox;
class DialogFields;
class GvColourButton;
class QuaskoEditBrowseCtrl;
class QuaskoOverlayMapDefinition;
class QuaskoOverlayMapList;
class QuaskoRegionMapDefinition;
class QuaskoRegionMapList;
class wxComboBox;
class wxListBox;
class wxNotebook;
class wxSpinButton;
class wxTextCtrl;

// The controls the editors share, by id.
enum QuaskoMapEditorControlId
{
  ID_MAP_NAME = 1016,
  ID_MAP_RASTER = 1039,
  ID_MAP_TABLE = 1038,
  ID_MAP_ID_FIELD = 1027,
  ID_MAP_NAME_FIELD = 1032,
  ID_MAP_COLOUR = 1033,
  ID_MAP_WIDTH = 1037,
  ID_MAP_WIDTH_SPIN = 1036,
  ID_MAP_PEN_STYLE = 1035,
  // The overlay map's polyline shape, the older editor's border shape.
  ID_MAP_SHAPE = 1031,
};

// The line style fields of both editors: colour (automatic: black), width
// (1 to 10 with the spin button; what is typed is read on OK) and the pen
// style (solid, dash, dot; shown, not changed).
class QuaskoMapLineStyleFields
{
public:
  void Create(wxDialog* dialog, unsigned colour, int width, int penStyle);
  // The width typed; false after the standard message when it is no whole
  // number (the dialog stays open).
  bool ReadWidth(int& width) const;
  // Writes the style back: colour, width (1 for 0 or less) and the selected
  // pen style.
  void Store(unsigned& colour, int& width, int& penStyle, int typedWidth) const;
  // Their rows: colour, width, pen style.
  void AddRows(DialogFields& fields) const;

  GvColourButton* colour = nullptr;
  wxWindow* widthRow = nullptr;
  wxTextCtrl* width = nullptr;
  wxSpinButton* spin = nullptr;
  CPenStyleComboBox* penStyle = nullptr;
};

class QuaskoEditRegionMap2Dialog : public wxDialog
{
public:
  QuaskoEditRegionMap2Dialog(wxWindow* parent, QuaskoRegionMapDefinition& definition);

  // Refills the id-field box (integer and real fields) and the name-field
  // box (every field) from the first layer of the table; each selects the
  // definition's field (case ignored). An empty path leaves both empty; a
  // table that cannot be opened too, after message 20605 with the path
  // (and false).
  bool FillFieldCombos(const std::string& tablePath);

  // OK: the fields into the definition; false, and nothing written, for a
  // width that is no whole number, or for a table path not checked yet
  // (typed, the field not left) whose table cannot be opened.
  bool TransferDataFromWindow() override;

protected:
  // withBorderShape: the older editor, which also edits the border shape.
  QuaskoEditRegionMap2Dialog(wxWindow* parent, QuaskoRegionMapDefinition& definition, bool withBorderShape);

private:
  // Fills the field boxes from the table path when it is not the one they
  // were filled from; false when its table cannot be opened.
  bool CheckTablePath();

  QuaskoRegionMapDefinition& m_Definition;
  // The table path the field boxes were last filled from.
  std::string m_CheckedTable;
  wxTextCtrl* m_Name = nullptr;
  QuaskoEditBrowseCtrl* m_Raster = nullptr;
  QuaskoEditBrowseCtrl* m_Table = nullptr;
  QuaskoEditBrowseCtrl* m_BorderShape = nullptr;
  wxComboBox* m_IdField = nullptr;
  wxComboBox* m_NameField = nullptr;
  QuaskoMapLineStyleFields m_Style;
};

// The older region-map editor: the catalogue's, and the border shape.
class QuaskoEditRegionMapDialog : public QuaskoEditRegionMap2Dialog
{
public:
  QuaskoEditRegionMapDialog(wxWindow* parent, QuaskoRegionMapDefinition& definition)
      : QuaskoEditRegionMap2Dialog(parent, definition, true)
  {
  }
};

class QuaskoEditOverlayMapDialog : public wxDialog
{
public:
  QuaskoEditOverlayMapDialog(wxWindow* parent, QuaskoOverlayMapDefinition& definition);
  bool TransferDataFromWindow() override;

private:
  QuaskoOverlayMapDefinition& m_Definition;
  wxTextCtrl* m_Name = nullptr;
  QuaskoEditBrowseCtrl* m_Shape = nullptr;
  QuaskoMapLineStyleFields m_Style;
};

// The buttons and the list of the catalogue and of the older list.
enum QuaskoMapListControlId
{
  ID_MAP_ADD = 9,
  ID_MAP_EDIT = 10,
  ID_MAP_REMOVE = 11,
  ID_MAP_LIST = 1030,
  ID_MAP_TABS = 1061,
};

class QuaskoMapCatalogueDialog : public wxDialog
{
public:
  enum Tab
  {
    TAB_REGION_MAPS = 0,
    TAB_OVERLAY_MAPS = 1,
  };

  // Not editable (a project opened read-only): the lists are only shown;
  // add, edit and remove are disabled, tipped with the reason, and do
  // nothing.
  QuaskoMapCatalogueDialog(wxWindow* parent, QuaskoRegionMapList& regionMaps, QuaskoOverlayMapList& overlayMaps,
                           bool editable = true);

  bool IsEditable() const { return m_Editable; }
  int GetTab() const { return m_Tab; }
  // Shows the tab's definitions, none selected.
  void SelectTab(int tab);
  wxListBox* GetList() const { return m_List; }

  // The buttons.
  void Add();
  void Edit();
  void Remove();

private:
  // The current tab's definitions by name, the given one selected.
  void FillList(const void* selected = nullptr);
  void* SelectedDefinition() const;

  QuaskoRegionMapList& m_RegionMaps;
  QuaskoOverlayMapList& m_OverlayMaps;
  bool m_Editable = true;
  int m_Tab = TAB_REGION_MAPS;
  wxNotebook* m_Tabs = nullptr;
  wxListBox* m_List = nullptr;
};

// The older list of the region maps alone, editing in the older editor.
class QuaskoRegionMapsDialog : public wxDialog
{
public:
  QuaskoRegionMapsDialog(wxWindow* parent, QuaskoRegionMapList& regionMaps);

  wxListBox* GetList() const { return m_List; }
  void Add();
  void Edit();
  void Remove();

private:
  void FillList(const QuaskoRegionMapDefinition* selected = nullptr);

  QuaskoRegionMapList& m_RegionMaps;
  wxListBox* m_List = nullptr;
};

// Asks "Are you sure you want to remove '<name>' from the list?" (Yes, No);
// true for Yes.
bool AskToRemoveMap(const std::string& name);
