/*
 * Lets the user add, edit and remove the definitions of region maps and overlay maps in modal
 * dialogs. The catalogue lists one kind at a time, with the pointer to each definition as item
 * data, and m_Tab says which type that pointer has. Its buttons open an editor on a new definition
 * or on a copy, and the editor writes into that object only after OK and its checks. The catalogue
 * then adds the new object or assigns the copy back, refills the list and marks it changed, so
 * Cancel in an editor changes nothing. Both editors share the line style fields, whose Create must
 * run first.
 */
#include "app/shell/mapcataloguedialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <climits>
#include <memory>

#include "algorithms/ogrinput.h"
#include "app/shell/dialoglayout.h"
#include "app/ui/editbrowsectrl.h"
#include "app/ui/penstylecombobox.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "framework/ui/gvcolourbutton.h"
#include "framework/ui/penstyle.h"
#include "platform/messageservice.h"
#include "platform/texttrim.h"
#include "project/mapdefinitions.h"
#include "resources/tulmorresource.h"

namespace
{
std::string Trimmed(const wxString& text)
{
  // The text goes through UTF-8 because the definitions keep their names and paths as UTF-8
  // strings.
  return ArdentaLib::Trim(text.utf8_string());
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
  // The false turns case sensitivity off, so a stored field name "ID" matches a column "id".
  return wxString::FromUTF8(a).IsSameAs(wxString::FromUTF8(b), false);
}

QuaskoEditBrowseCtrl* MakeFileField(wxDialog* dialog, int id, const std::string& path, unsigned filterId)
{
  // The path is shown as it is stored; filterId names the string resource with the file types that
  // the browse button offers.
  auto* field = new QuaskoEditBrowseCtrl(dialog, id, path);
  field->EnableFileBrowseButton("", LoadResourceString(filterId));
  return field;
}

std::unique_ptr<QuaskoRegionMapDefinition> CopyOf(const QuaskoRegionMapDefinition& map)
{
  // The copy gets just what is passed here, so a further property that the editor is to show or
  // change has to be added to this call too. The argument order is that of the constructor.
  return std::make_unique<QuaskoRegionMapDefinition>(map.GetName(), map.rasterPath, map.tablePath, map.idField,
                                                     map.nameField, map.lineColour, map.lineWidth, map.penStyle,
                                                     map.GetShape());
}

std::unique_ptr<QuaskoOverlayMapDefinition> CopyOf(const QuaskoOverlayMapDefinition& map)
{
  return std::make_unique<QuaskoOverlayMapDefinition>(map.name, map.shapePath, map.lineColour, map.lineWidth,
                                                      map.penStyle);
}

std::unique_ptr<QuaskoRegionMapDefinition> NewRegionMap()
{
  // Add keeps the new definition in a unique_ptr until the editor closes with OK, so cancelling
  // simply destroys it.
  return std::make_unique<QuaskoRegionMapDefinition>();
}

std::unique_ptr<QuaskoOverlayMapDefinition> NewOverlayMap()
{
  // In the order used by CopyOf: no name, no shape path, line colour 0, line width 1 and pen style
  // 0.
  return std::make_unique<QuaskoOverlayMapDefinition>("", "", 0, 1, 0);
}

// The list's names, each with its definition as item data.
template <class Definition>
void FillNames(wxListBox* list, const std::vector<Definition*>& definitions, const void* selected,
               const std::string& (*name)(const Definition&))
{
  // Clearing drops the item data but not the definitions, which the list box does not own. The
  // list must therefore be refilled whenever a definition goes away, before a selection is read
  // again.
  list->Clear();
  for (Definition* definition : definitions)
  {
    // The pointer is stored as exactly Definition*, so whoever reads it back from the void pointer
    // must cast to that same type.
    const int item = list->Append(wxString::FromUTF8(name(*definition)), static_cast<void*>(definition));
    // Compared by address, not by name, so two definitions with equal names are told apart. A null
    // selected leaves the list without a selection.
    if (definition == selected)
      list->SetSelection(item);
  }
}

const std::string& RegionMapName(const QuaskoRegionMapDefinition& map)
{
  // FillNames takes the name through a function because a region map gives it by GetName, while an
  // overlay map has it as a plain field.
  return map.GetName();
}

const std::string& OverlayMapName(const QuaskoOverlayMapDefinition& map)
{
  return map.name;
}

void* SelectedItemData(const wxListBox* list)
{
  // Null stands for no selection; the callers test for it before they cast.
  const int item = list->GetSelection();
  return item == wxNOT_FOUND ? nullptr : list->GetClientData(item);
}

// The list and its three buttons beside it.
wxSizer* ListWithButtons(wxDialog* dialog, wxListBox* list)
{
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  // The buttons carry fixed ids and no handlers of their own. Their events travel up to the
  // dialog, which binds them by these ids, so both list dialogs can share this layout.
  buttons->Add(new wxButton(dialog, ID_MAP_ADD, ResourceText(IDS_MAP_CATALOGUE_ADD)), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(dialog, ID_MAP_EDIT, ResourceText(IDS_MAP_CATALOGUE_EDIT)), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(dialog, ID_MAP_REMOVE, ResourceText(IDS_MAP_CATALOGUE_REMOVE)), 0, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(list, 1, wxEXPAND | wxRIGHT, 8);
  row->Add(buttons, 0);
  return row;
}
} // namespace

bool AskToRemoveMap(const std::string& name)
{
  // Only Yes removes; closing the box or any other answer counts as No.
  return ArdentaLib::ShowMessage("Are you sure you want to remove '" + name + "' from the list?",
                                 ArdentaLib::ApplicationCaption(),
                                 ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION) == ArdentaLib::IDYES;
}

// ---- the line style fields -------------------------------------------------------------------

void QuaskoMapLineStyleFields::Create(wxDialog* dialog, unsigned lineColour, int lineWidth, int linePenStyle)
{
  // The controls made here are children of the dialog, which destroys them; AddRows, ReadWidth and
  // Store use the pointers and so must not be called before.
  colour = new GvColourButton(dialog, ID_MAP_COLOUR);
  colour->EnableAutomaticButton(LoadResourceString(IDS_COLOUR_AUTOMATIC), 0);
  colour->EnableOtherButton(LoadResourceString(IDS_COLOUR_OTHER));
  colour->SetColour(lineColour);

  // The width and its spin button side by side.
  widthRow = new wxPanel(dialog);
  width = new wxTextCtrl(widthRow, ID_MAP_WIDTH, wxString::Format("%d", lineWidth));
  spin = new wxSpinButton(widthRow, ID_MAP_WIDTH_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(width, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(spin, 0, wxEXPAND);
  widthRow->SetSizer(row);
  spin->SetRange(1, 10);
  // The spin button is held to its range while the text keeps the real width. A width of 25 shows
  // as 25 with the spin button at 10, so one step down then writes 9. The handler below captures
  // this, so the object has to stay in place as long as the spin button lives.
  spin->SetValue(std::min(std::max(lineWidth, 1), 10));
  // The buttons step the typed width; what is typed is read on OK.
  spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { width->SetValue(wxString::Format("%d", event.GetPosition())); });

  penStyle = new CPenStyleComboBox(dialog, ID_MAP_PEN_STYLE);
  for (int style : {ArdentaLib::UI::PEN_STYLE_SOLID, ArdentaLib::UI::PEN_STYLE_DASH, ArdentaLib::UI::PEN_STYLE_DOT})
  {
    // The styles are appended without a text. A definition whose style is none of the three leaves
    // the box without a selection, and Store then keeps the style it had.
    const int item = penStyle->AppendPenStyle(wxEmptyString, style);
    if (style == linePenStyle)
      penStyle->SetSelection(item);
  }
  // The box only shows the pen style: the user cannot change it here, but its selection can still
  // be read by Store.
  penStyle->Disable();
}

bool QuaskoMapLineStyleFields::ReadWidth(int& typedWidth) const
{
  // Any number that fits an int is accepted, also 0 and negative ones, which Store turns into 1.
  // Text that is no such number gets the message, and the focus returns to the field with its text
  // selected for retyping.
  if (ArdentaLib::CheckBoundedInteger(width->GetValue().utf8_string(), INT_MIN, INT_MAX, typedWidth) ==
      ArdentaLib::BoundedIntegerCheck::Accepted)
    return true;
  ArdentaLib::ShowMessage(LoadResourceString(IDS_GOTO_NOT_AN_INTEGER), ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
  width->SetFocus();
  width->SelectAll();
  return false;
}

void QuaskoMapLineStyleFields::Store(unsigned& lineColour, int& lineWidth, int& linePenStyle, int typedWidth) const
{
  const COLORREF chosen = colour->GetColour();
  // The colour button can be without a colour; the definition then gets 0, the same value as that
  // of the automatic button.
  lineColour = chosen == GvColourButton::kNoColour ? 0 : chosen;
  // Only the lower bound is enforced: -3 is stored as 1, while 25 stays 25 although the spin
  // button ends at 10.
  lineWidth = typedWidth > 0 ? typedWidth : 1;
  if (const int item = penStyle->GetSelection(); item != wxNOT_FOUND)
    linePenStyle = penStyle->GetPenStyle(static_cast<unsigned>(item));
}

void QuaskoMapLineStyleFields::AddRows(DialogFields& fields) const
{
  // The row of the width takes the panel, not the text field, so that the spin button comes with
  // it.
  fields.Add(IDS_MAP_LINE_COLOUR, colour);
  fields.Add(IDS_MAP_LINE_WIDTH, widthRow);
  fields.Add(IDS_MAP_PEN_STYLE, penStyle);
}

// ---- the region map editor -------------------------------------------------------------------

QuaskoEditRegionMap2Dialog::QuaskoEditRegionMap2Dialog(wxWindow* parent, QuaskoRegionMapDefinition& definition)
    : QuaskoEditRegionMap2Dialog(parent, definition, false)
{
}

QuaskoEditRegionMap2Dialog::QuaskoEditRegionMap2Dialog(wxWindow* parent, QuaskoRegionMapDefinition& definition,
                                                       bool withBorderShape)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_EDIT_REGION_MAP_TITLE)),
      m_Definition(definition)
{
  // The controls are made in the order of the rows, which is also the order in which the Tab key
  // visits them.
  m_Name = new wxTextCtrl(this, ID_MAP_NAME, wxString::FromUTF8(definition.GetName()));
  m_Raster = MakeFileField(this, ID_MAP_RASTER, definition.rasterPath, IDS_RASTER_FILE_FILTER);
  m_Table = MakeFileField(this, ID_MAP_TABLE, definition.tablePath, IDS_REGION_TABLE_FILE_FILTER);
  // The border shape field exists only when asked for; the layout below and TransferDataFromWindow
  // test the pointer for that reason.
  if (withBorderShape)
    m_BorderShape = MakeFileField(this, ID_MAP_SHAPE, definition.GetShape(), IDS_SHAPE_FILE_FILTER);
  m_IdField =
    new wxComboBox(this, ID_MAP_ID_FIELD, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  m_NameField =
    new wxComboBox(this, ID_MAP_NAME_FIELD, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  m_Style.Create(this, definition.lineColour, definition.lineWidth, definition.penStyle);

  DialogFields fields(this);
  fields.Add(IDS_MAP_NAME, m_Name);
  fields.Add(IDS_MAP_RASTER, m_Raster);
  fields.Add(IDS_MAP_TABLE, m_Table);
  fields.Add(IDS_MAP_ID_FIELD, m_IdField);
  fields.Add(IDS_MAP_NAME_FIELD, m_NameField);
  if (m_BorderShape)
    fields.Add(IDS_MAP_BORDER_SHAPE, m_BorderShape);
  m_Style.AddRows(fields);
  fields.Finish(wxOK | wxCANCEL, 360);

  // Recorded before the handlers are bound, so that merely moving through the dialog does not read
  // the table a second time. The result of the first fill is not needed: with an unreadable table
  // the dialog still opens, with empty field boxes.
  m_CheckedTable = definition.tablePath;
  FillFieldCombos(definition.tablePath);
  // A path being typed is read when the field is left (or at OK), not at
  // every keystroke, whose paths are mostly incomplete; one that changes
  // while the field has no focus (browsed, set by a program) at once.
  wxTextCtrl* edit = m_Table->GetEdit();
  // Text that changes while the field has the focus is being typed and waits for the focus handler
  // below; the rest is read at once.
  edit->Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) {
    if (!edit->HasFocus())
      CheckTablePath();
  });
  // Left: another field of the dialog takes the focus.
  Bind(wxEVT_CHILD_FOCUS, [this, edit](wxChildFocusEvent& event) {
    // Skipped so that the dialog's own handling of focus changes still runs.
    event.Skip();
    if (event.GetWindow() != edit && event.GetWindow() != m_Table)
      // After the focus has moved: a message box now would take it back.
      CallAfter([this] { CheckTablePath(); });
  });
}

bool QuaskoEditRegionMap2Dialog::CheckTablePath()
{
  const std::string path = m_Table->GetPath();
  if (path == m_CheckedTable)
    return true;
  // Recorded before the table is read, so an unreadable table is reported once and not at every
  // later change of focus. A second call with the same path answers true, whatever the first one
  // found.
  m_CheckedTable = path;
  return FillFieldCombos(path);
}

bool QuaskoEditRegionMap2Dialog::FillFieldCombos(const std::string& tablePath)
{
  // Emptied first, so that an empty path or a failure leaves no fields of the previous table to
  // choose from.
  m_IdField->Clear();
  m_NameField->Clear();
  if (tablePath.empty())
    return true;
  // The layer and field handles below belong to the data source and are valid only while source
  // lives; the names are copied into strings.
  OgrSource source{QuaskoPath(tablePath)};
  OGRLayerH layer = source.FirstLayer();
  OGRFeatureDefnH fields = layer ? OGR_L_GetLayerDefn(layer) : nullptr;
  if (!fields)
  {
    ShowResourceMessage(tablePath);
    return false;
  }
  for (int i = 0; i < OGR_FD_GetFieldCount(fields); ++i)
  {
    OGRFieldDefnH field = OGR_FD_GetFieldDefn(fields, i);
    const std::string name = OGR_Fld_GetNameRef(field);
    const wxString shown = wxString::FromUTF8(name);
    // A numeric field is offered in both boxes, any other only as the name field. With columns
    // CODE (integer) and TITLE (text), the id box holds CODE and the name box holds both.
    if (IsNumericFieldType(OGR_Fld_GetType(field)))
    {
      const int item = m_IdField->Append(shown);
      // Matched against the definition, which does not change before OK, and not against a choice
      // made meanwhile in the box. After a switch to another table the definition's field is
      // selected again if that table has it.
      if (EqualIgnoringCase(name, m_Definition.idField))
        m_IdField->SetSelection(item);
    }
    const int item = m_NameField->Append(shown);
    if (EqualIgnoringCase(name, m_Definition.nameField))
      m_NameField->SetSelection(item);
  }
  return true;
}

bool QuaskoEditRegionMap2Dialog::TransferDataFromWindow()
{
  // Both checks come before the first write, so a failed one leaves the definition as it was.
  // Answering false keeps the dialog open.
  int width = 0;
  if (!m_Style.ReadWidth(width))
    return false;
  // Needed here as well: when OK comes from the Enter key, the table field may still have the
  // focus, and its typed path has not been read yet.
  if (!CheckTablePath())
    return false;
  m_Definition.SetName(m_Name->GetValue().utf8_string());
  m_Definition.rasterPath = Trimmed(m_Raster->GetEdit()->GetValue());
  m_Definition.tablePath = Trimmed(m_Table->GetEdit()->GetValue());
  if (m_BorderShape)
    m_Definition.SetShape(Trimmed(m_BorderShape->GetEdit()->GetValue()));
  // Without a selection the definition keeps its field name, for example when the table could not
  // be read and the boxes are empty. The same holds for the name field.
  if (m_IdField->GetSelection() != wxNOT_FOUND)
    m_Definition.idField = m_IdField->GetStringSelection().utf8_string();
  if (m_NameField->GetSelection() != wxNOT_FOUND)
    m_Definition.nameField = m_NameField->GetStringSelection().utf8_string();
  m_Style.Store(m_Definition.lineColour, m_Definition.lineWidth, m_Definition.penStyle, width);
  return true;
}

// ---- the overlay map editor ------------------------------------------------------------------

QuaskoEditOverlayMapDialog::QuaskoEditOverlayMapDialog(wxWindow* parent, QuaskoOverlayMapDefinition& definition)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_EDIT_OVERLAY_MAP_TITLE)),
      m_Definition(definition)
{
  m_Name = new wxTextCtrl(this, ID_MAP_NAME, wxString::FromUTF8(definition.name));
  m_Shape = MakeFileField(this, ID_MAP_SHAPE, definition.shapePath, IDS_SHAPE_FILE_FILTER);
  m_Style.Create(this, definition.lineColour, definition.lineWidth, definition.penStyle);
  DialogFields fields(this);
  fields.Add(IDS_MAP_NAME, m_Name);
  fields.Add(IDS_MAP_SHAPE, m_Shape);
  m_Style.AddRows(fields);
  fields.Finish(wxOK | wxCANCEL, 360);
}

bool QuaskoEditOverlayMapDialog::TransferDataFromWindow()
{
  // The width is read before anything is stored, so text that is no number leaves the definition
  // unchanged and the dialog open.
  int width = 0;
  if (!m_Style.ReadWidth(width))
    return false;
  m_Definition.name = Trimmed(m_Name->GetValue());
  m_Definition.shapePath = Trimmed(m_Shape->GetEdit()->GetValue());
  m_Style.Store(m_Definition.lineColour, m_Definition.lineWidth, m_Definition.penStyle, width);
  return true;
}

// ---- the catalogue ---------------------------------------------------------------------------

QuaskoMapCatalogueDialog::QuaskoMapCatalogueDialog(wxWindow* parent, QuaskoRegionMapList& regionMaps,
                                                   QuaskoOverlayMapList& overlayMaps, bool editable)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_MAP_CATALOGUE_TITLE)),
      m_RegionMaps(regionMaps),
      m_OverlayMaps(overlayMaps),
      m_Editable(editable)
{
  // The tabs only choose the list; the list below them shows it.
  m_Tabs = new wxNotebook(this, ID_MAP_TABS);
  // The pages are empty panels of one pixel, there only because a notebook needs a page for each
  // tab.
  m_Tabs->AddPage(new wxPanel(m_Tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), ResourceText(IDS_REGION_MAPS_TAB),
                  true);
  m_Tabs->AddPage(new wxPanel(m_Tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), ResourceText(IDS_OVERLAY_MAPS_TAB));
  m_List = new wxListBox(this, ID_MAP_LIST, wxDefaultPosition, wxSize(260, 200));

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_Tabs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
  top->Add(ListWithButtons(this, m_List), 1, wxEXPAND | wxALL, 12);
  // There is no Cancel, since each accepted change has already reached the project's lists when
  // this dialog closes.
  top->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  CentreOnParent();
  // Disabling the buttons does not stop a double click on the list, which also calls Edit; that is
  // why Add, Edit and Remove test m_Editable themselves.
  if (!m_Editable)
    for (int id : {ID_MAP_ADD, ID_MAP_EDIT, ID_MAP_REMOVE})
      if (wxWindow* button = FindWindow(id))
        DisableForReadOnlyProject(button);

  // Bound only after the list box exists, because the handler fills it, and a page change while
  // the pages were being added would come too early.
  m_Tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    if (event.GetEventObject() == m_Tabs)
    {
      m_Tab = event.GetSelection();
      FillList();
    }
  });
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); }, ID_MAP_ADD);
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); }, ID_MAP_EDIT);
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); }, ID_MAP_REMOVE);
  m_List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Edit(); });
  FillList();
}

void QuaskoMapCatalogueDialog::SelectTab(int tab)
{
  // ChangeSelection sends no event.
  m_Tabs->ChangeSelection(tab);
  // Since no event comes, the tab and the list are brought into step by hand. They must change
  // together, as the item data is cast to the type that m_Tab names.
  m_Tab = tab;
  FillList();
}

void QuaskoMapCatalogueDialog::FillList(const void* selected)
{
  // Any tab other than the region maps' counts as the overlay maps'. Without an argument nothing
  // is selected afterwards.
  if (m_Tab == TAB_REGION_MAPS)
    FillNames(m_List, m_RegionMaps.Items(), selected, &RegionMapName);
  else
    FillNames(m_List, m_OverlayMaps.Items(), selected, &OverlayMapName);
}

void* QuaskoMapCatalogueDialog::SelectedDefinition() const
{
  // The pointer is a region map or an overlay map according to m_Tab, and the caller casts it
  // accordingly.
  return SelectedItemData(m_List);
}

void QuaskoMapCatalogueDialog::Add()
{
  if (!m_Editable)
    return;
  if (m_Tab == TAB_REGION_MAPS)
  {
    // The editor works on an object that is not in the list yet, so the list sees it only once it
    // has been accepted.
    std::unique_ptr<QuaskoRegionMapDefinition> map = NewRegionMap();
    QuaskoEditRegionMap2Dialog editor(this, *map);
    if (editor.ShowModal() != wxID_OK)
      return;
    // The unique_ptr is empty after the move; the pointer that Add returns is what selects the new
    // item in the refilled list.
    QuaskoRegionMapDefinition* added = m_RegionMaps.Add(std::move(map));
    FillList(added);
    m_RegionMaps.SetChanged(true);
  }
  else
  {
    std::unique_ptr<QuaskoOverlayMapDefinition> map = NewOverlayMap();
    QuaskoEditOverlayMapDialog editor(this, *map);
    if (editor.ShowModal() != wxID_OK)
      return;
    QuaskoOverlayMapDefinition* added = m_OverlayMaps.Add(std::move(map));
    FillList(added);
    m_OverlayMaps.SetChanged(true);
  }
}

void QuaskoMapCatalogueDialog::Edit()
{
  // Read before the editor opens; the list is not refilled until the editor has closed, so the
  // pointer stays that of the chosen item.
  void* selected = SelectedDefinition();
  if (!m_Editable || !selected)
    return;
  if (m_Tab == TAB_REGION_MAPS)
  {
    auto* map = static_cast<QuaskoRegionMapDefinition*>(selected);
    std::unique_ptr<QuaskoRegionMapDefinition> copy = CopyOf(*map);
    QuaskoEditRegionMap2Dialog editor(this, *copy);
    if (editor.ShowModal() != wxID_OK)
      return;
    // The values are written into the existing object instead of replacing it, so its address, and
    // with it the list's item data, stays the same.
    map->Assign(*copy);
    FillList(map);
    m_RegionMaps.SetChanged(true);
  }
  else
  {
    auto* map = static_cast<QuaskoOverlayMapDefinition*>(selected);
    std::unique_ptr<QuaskoOverlayMapDefinition> copy = CopyOf(*map);
    QuaskoEditOverlayMapDialog editor(this, *copy);
    if (editor.ShowModal() != wxID_OK)
      return;
    map->Assign(*copy);
    FillList(map);
    m_OverlayMaps.SetChanged(true);
  }
}

void QuaskoMapCatalogueDialog::Remove()
{
  void* selected = SelectedDefinition();
  if (!m_Editable || !selected)
    return;
  if (m_Tab == TAB_REGION_MAPS)
  {
    auto* map = static_cast<QuaskoRegionMapDefinition*>(selected);
    // Asked before anything is touched: a No leaves both the list and its changed mark alone.
    if (!AskToRemoveMap(map->GetName()))
      return;
    m_RegionMaps.Remove(map);
    // Refilled right after the removal, because the list box still holds the pointer of the
    // removed map. Nothing is selected then, so another click on Remove does nothing until the
    // user picks a map.
    FillList();
    m_RegionMaps.SetChanged(true);
  }
  else
  {
    auto* map = static_cast<QuaskoOverlayMapDefinition*>(selected);
    if (!AskToRemoveMap(map->name))
      return;
    m_OverlayMaps.Remove(map);
    FillList();
    m_OverlayMaps.SetChanged(true);
  }
}

// ---- the older list of region maps -----------------------------------------------------------

QuaskoRegionMapsDialog::QuaskoRegionMapsDialog(wxWindow* parent, QuaskoRegionMapList& regionMaps)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_REGION_MAPS_TAB)),
      m_RegionMaps(regionMaps)
{
  // This list shows region maps alone and has no read-only mode: its buttons work whenever it is
  // open.
  m_List = new wxListBox(this, ID_MAP_LIST, wxDefaultPosition, wxSize(260, 200));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(ListWithButtons(this, m_List), 1, wxEXPAND | wxALL, 12);
  top->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); }, ID_MAP_ADD);
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); }, ID_MAP_EDIT);
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); }, ID_MAP_REMOVE);
  FillList();
}

void QuaskoRegionMapsDialog::FillList(const QuaskoRegionMapDefinition* selected)
{
  FillNames(m_List, m_RegionMaps.Items(), selected, &RegionMapName);
}

void QuaskoRegionMapsDialog::Add()
{
  std::unique_ptr<QuaskoRegionMapDefinition> map = NewRegionMap();
  QuaskoEditRegionMapDialog editor(this, *map);
  if (editor.ShowModal() != wxID_OK)
    return;
  // Add runs first as the argument, so the refilled list already contains the new map and selects
  // it.
  FillList(m_RegionMaps.Add(std::move(map)));
  m_RegionMaps.SetChanged(true);
}

void QuaskoRegionMapsDialog::Edit()
{
  auto* map = static_cast<QuaskoRegionMapDefinition*>(SelectedItemData(m_List));
  if (!map)
    return;
  // As in the catalogue, the editor changes a copy, and the listed map takes the values over only
  // after OK.
  std::unique_ptr<QuaskoRegionMapDefinition> copy = CopyOf(*map);
  QuaskoEditRegionMapDialog editor(this, *copy);
  if (editor.ShowModal() != wxID_OK)
    return;
  map->Assign(*copy);
  FillList(map);
  m_RegionMaps.SetChanged(true);
}

void QuaskoRegionMapsDialog::Remove()
{
  auto* map = static_cast<QuaskoRegionMapDefinition*>(SelectedItemData(m_List));
  // The test for null comes first, so without a selection no name is read and no question is
  // asked.
  if (!map || !AskToRemoveMap(map->GetName()))
    return;
  m_RegionMaps.Remove(map);
  FillList();
  m_RegionMaps.SetChanged(true);
}
