/*
 * Builds the tools pages: panels whose controls act on the map window's tool mode, its selected
 * layer, its command history and files. A page finds the window by climbing its parents to the
 * bar, and looks the selected layer up when a control is used instead of keeping it, so a page
 * without a window or a fitting layer mostly does nothing. Handlers write to the layer or the
 * window; UpdatePage goes the other way and sets the controls from them. The setters it uses raise
 * no control events, so a refresh does not write back. Decisions about modes, names and lists are
 * left to the functions of GvToolsPages.
 */
#include "viewer/ui/gvtoolspages.h"

#include "platform/exception.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "viewer/animatedgif.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvgridlayer.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/gvpolygondata.h"
#include "viewer/gvpolygonlayer.h"
#include "viewer/toolspagerules.h"
#include "viewer/ui/folderdialog.h"
#include "viewer/ui/gvbarbase.h"
#include "viewer/ui/gvlayerviewbase.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvnewextensiondlg.h"
#include "viewer/ui/gvrollupctrl.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/wrapsizer.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>

namespace
{
// The program's strings are UTF-8. Text goes into the controls through here and comes back with
// utf8_string(), so names with accents survive the round trip. Bytes that are not valid UTF-8 give
// an empty string.
wxString Wx(const std::string& text)
{
  return wxString::FromUTF8(text);
}

// The zoom buttons' pictures, drawn here: a magnifier with a plus or a
// minus, a hand-like cross of arrows, a frame with corners and a dashed
// rectangle.
wxBitmap ZoomPicture(int which)
{
  wxBitmap bitmap(20, 20);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(*wxBLACK, 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // 0 is the plus, 1 the minus, 2 the arrows, 3 the frame; other numbers give the dashed
  // rectangle. Plus and minus share the lens, the handle and the horizontal stroke, and only 0
  // adds the vertical one.
  switch (which)
  {
  case 0:
  case 1:
    dc.DrawCircle(8, 8, 6);
    dc.DrawLine(12, 12, 18, 18);
    dc.DrawLine(5, 8, 12, 8);
    if (which == 0)
      dc.DrawLine(8, 5, 8, 12);
    break;
  case 2:
    dc.DrawLine(10, 2, 10, 18);
    dc.DrawLine(2, 10, 18, 10);
    dc.DrawLine(10, 2, 7, 5);
    dc.DrawLine(10, 2, 13, 5);
    dc.DrawLine(10, 18, 7, 15);
    dc.DrawLine(10, 18, 13, 15);
    break;
  case 3:
    dc.DrawRectangle(3, 3, 14, 14);
    dc.DrawLine(6, 6, 14, 14);
    break;
  default:
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SHORT_DASH));
    dc.DrawRectangle(3, 5, 14, 10);
    break;
  }
  // The bitmap has to be out of the memory DC before it is used anywhere else, such as on a
  // button.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// Replaces the whole list. A negative list.selected leaves nothing chosen, and choosing an entry
// here raises no choice event, so the layer's property is not touched.
void FillChoice(wxChoice* choice, const GvToolsPages::MasterFieldList& list)
{
  choice->Clear();
  for (const std::string& entry : list.entries)
    choice->Append(Wx(entry));
  if (list.selected >= 0)
    choice->SetSelection(list.selected);
}

// A kind that is not in the map is an error and throws; it is not treated as an empty set. The
// answer refers into the map passed in, so that map must outlive it.
const std::set<std::string>& LegendFieldSet(const std::map<int, std::set<std::string>>& sets, int kind)
{
  const auto found = sets.find(kind);
  if (found == sets.end())
    throw ArdentaLib::LogicException("Unknown legend type");
  return found->second;
}

// One saver for the whole program, shared by the grid pages and made on first use. It is empty
// until SetGridSaver installs one, and SaveGrid tests for that.
GvToolsGridLayerDlg::GridSaver& InstalledGridSaver()
{
  static GvToolsGridLayerDlg::GridSaver saver;
  return saver;
}
} // namespace

// ---- base ------------------------------------------------------------------------------------

GvToolsDlgBase::GvToolsDlgBase(wxWindow* container) : wxPanel(container, wxID_ANY)
{
  // Set here so that the constructors of the derived pages can add their rows and lists to
  // GetSizer() at once.
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

namespace
{
// The nearest window of that class that holds the window, below its top
// window.
template <class Holder>
Holder* FindHolder(const wxWindow* window)
{
  // The search starts at the parent and stops at the first top-level window, which is not itself
  // examined. A page outside such a holder gets null, and the callers allow for that.
  for (wxWindow* parent = window->GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent())
    if (auto* holder = dynamic_cast<Holder*>(parent))
      return holder;
  return nullptr;
}
} // namespace

GvBarBase* GvToolsDlgBase::GetBar() const
{
  return FindHolder<GvBarBase>(this);
}

GvRollupCtrl* GvToolsDlgBase::GetContainer() const
{
  return FindHolder<GvRollupCtrl>(this);
}

wxSizer* GvToolsDlgBase::AddButtonRow()
{
  // A wrapping row: buttons that do not fit the width of the bar go on to a further line instead
  // of being cut off.
  auto* row = new wxWrapSizer(wxHORIZONTAL);
  GetSizer()->Add(row, 0, wxEXPAND);
  return row;
}

// For a page whose contents have changed height. The stored best size is dropped first, since the
// layout would otherwise use the old one. The container then lays out the titles and pages
// together, because those below have to move; a page outside a container only arranges itself.
void GvToolsDlgBase::FitToContainer()
{
  InvalidateBestSize();
  if (GvRollupCtrl* container = GetContainer())
    container->RecalcLayout();
  else
    Layout();
}

GvLayerWindow* GvToolsDlgBase::GetLayerWindow() const
{
  GvBarBase* bar = GetBar();
  return bar ? bar->GetLayerWindow() : nullptr;
}

GvLayer* GvToolsDlgBase::GetSelectedLayer() const
{
  GvLayerWindow* window = GetLayerWindow();
  return window ? window->GetSelectedLayer() : nullptr;
}

int GvToolsDlgBase::GetToolMode() const
{
  GvLayerWindow* window = GetLayerWindow();
  // Without a window the mode reads as none, so the pages can show their buttons without asking
  // whether there is a window.
  return window ? window->GetToolMode() : GvToolsPages::kToolModeNone;
}

void GvToolsDlgBase::SetToolMode(int mode)
{
  if (GvLayerWindow* window = GetLayerWindow())
    window->SetToolMode(mode);
}

// Reloads the pages of the whole bar and not just this one, because the tool mode shows on
// several: pressing Info on the grid page must release a zoom button.
void GvToolsDlgBase::RefreshBar()
{
  if (GvBarBase* bar = GetBar())
    bar->RefreshBar();
}

// ---- zoom ------------------------------------------------------------------------------------

GvToolsZoomDlg::GvToolsZoomDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  wxSizer* row = AddButtonRow();
  const struct
  {
    int id;
    int mode;
    const char* tip;
  } kButtons[] = {{ID_ZOOM_IN, 1, "Zoom in"},
                  {ID_ZOOM_OUT, 2, "Zoom out"},
                  {ID_PAN, 3, "Pan (move view)"},
                  {ID_AREA_ZOOM, 4, "Select area to zoom in on"}};
  // Counts the buttons made so far and also picks the picture. The buttons take pictures 0, 1, 2
  // and 4, because 3 belongs to the fit button.
  int picture = 0;
  for (const auto& button : kButtons)
  {
    auto* toggle = new wxBitmapToggleButton(this, button.id, ZoomPicture(picture == 3 ? 4 : picture));
    toggle->SetToolTip(button.tip);
    // Copied so that the handler holds its own value: kButtons is gone once the constructor
    // returns.
    const int mode = button.mode;
    toggle->Bind(wxEVT_TOGGLEBUTTON, [this, mode](wxCommandEvent&) { OnModeButton(mode); });
    row->Add(toggle, 0, wxALL, 1);
    // The order matters: UpdatePage takes the button at place k to stand for mode k + 1.
    m_Buttons.push_back(toggle);
    // True once, after the pan button, which puts the fit button between pan and area zoom.
    // Fitting is a single action and not a mode, so it is a plain button and stays out of
    // m_Buttons.
    if (++picture == 3)
    {
      m_Fit = new wxBitmapButton(this, ID_FIT, ZoomPicture(3));
      m_Fit->SetToolTip("Fit whole map in window");
      m_Fit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (GvLayerWindow* window = GetLayerWindow())
          window->Zoom(4, 0, 0);
      });
      row->Add(m_Fit, 0, wxALL, 1);
    }
  }
  auto* redraw = new wxButton(this, ID_REDRAW, "Redraw", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  redraw->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (GvLayerWindow* window = GetLayerWindow())
      window->Redraw();
  });
  row->Add(redraw, 0, wxALL, 1);
  m_Extents = new wxChoice(this, ID_EXTENTS);
  m_Extents->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (GvLayerWindow* window = GetLayerWindow())
      window->ZoomToNamedExtent(m_Extents->GetStringSelection().utf8_string());
  });
  GetSizer()->Add(m_Extents, 0, wxEXPAND | wxALL, 1);
  FillNamedExtents();
}

void GvToolsZoomDlg::OnModeButton(int mode)
{
  // The pressed button has already flipped by itself when this runs. The mode that counts is
  // worked out from the current mode and the button's own, and the refresh then sets the buttons
  // from it, so that no more than one stays down.
  SetToolMode(GvToolsPages::ZoomButtonMode(GetToolMode(), mode));
  RefreshBar();
}

void GvToolsZoomDlg::FillNamedExtents()
{
  m_Extents->Enable();
  m_Extents->Clear();
  GvLayerWindow* window = GetLayerWindow();
  if (!window)
    return;
  for (const NamedExtent& extent : window->GetNamedExtents())
    m_Extents->Append(Wx(extent.name));
  // Choosing the first entry only shows its name: no event is raised, so the map does not zoom.
  // Each refresh of the page goes back to this first entry.
  if (m_Extents->IsEmpty())
    m_Extents->Disable();
  else
    m_Extents->SetSelection(0);
}

void GvToolsZoomDlg::UpdatePage()
{
  const bool window = GetLayerWindow() != nullptr;
  for (wxBitmapToggleButton* button : m_Buttons)
    button->Enable(window);
  m_Fit->Enable(window);
  FillNamedExtents();
  const int mode = GetToolMode();
  // With mode 3 only the button at place 2, pan, is down. A mode outside 1 to 4 leaves them all
  // up.
  for (std::size_t k = 0; k < m_Buttons.size(); ++k)
    m_Buttons[k]->SetValue(mode == static_cast<int>(k) + 1);
}

// ---- grid layer ------------------------------------------------------------------------------

void GvToolsGridLayerDlg::SetGridSaver(GridSaver saver)
{
  // Replaces the saver used by the grid pages. Installing an empty one makes SaveGrid answer
  // false.
  InstalledGridSaver() = std::move(saver);
}

GvToolsGridLayerDlg::GvToolsGridLayerDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  wxSizer* row = AddButtonRow();
  // The tool numbers have a gap (0, 1, 3, 4), so a button's place does not tell its tool;
  // m_ToolButtons therefore keeps each button with its number.
  const struct
  {
    int id;
    int tool;
    const char* label;
  } kTools[] = {{ID_PEN, 0, "Pen"}, {ID_FLOOD_FILL, 1, "Fill"}, {ID_TOOL_3, 3, "Tool 3"}, {ID_TOOL_4, 4, "Tool 4"}};
  for (const auto& tool : kTools)
  {
    auto* button = new wxToggleButton(this, tool.id, tool.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const int number = tool.tool;
    button->Bind(wxEVT_TOGGLEBUTTON, [this, number](wxCommandEvent&) { OnToolButton(number); });
    row->Add(button, 0, wxALL, 1);
    m_ToolButtons.emplace_back(button, tool.tool);
  }
  m_Info = new wxToggleButton(this, ID_INFO, "Info", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  // Works without a grid layer too: the rule then starts from "no tool" and only the window's mode
  // is set. With a layer, both the tool and the mode are written back before the refresh reads
  // them again.
  m_Info->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
    GvGridLayer* layer = SelectedGridLayer();
    int tool = layer ? layer->GetEditTool() : GvToolsPages::kGridToolNone;
    int mode = GetToolMode();
    GvToolsPages::GridInfoButton(tool, mode);
    SetToolMode(mode);
    if (layer)
      layer->SetEditTool(tool);
    RefreshBar();
  });
  row->Add(m_Info, 0, wxALL, 1);
  auto* save = new wxButton(this, ID_SAVE, "Save grid...");
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!SelectedGridLayer())
      return;
    // The order of the filters is part of the contract with GridSaveName, which gets the index: 0
    // for any supported file, 1 for Arc-ASCII, 2 for Idrisi.
    wxFileDialog dialog(this, "Save grid", wxEmptyString, wxEmptyString,
                        "Supported raster map files (*.asc, *.img, *.rst)|*.asc;*.img;*.rst|Arc-ASCII maps "
                        "(*.asc)|*.asc|Idrisi maps (*.img, *.rst)|*.img;*.rst",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
      SaveGrid(dialog.GetPath().utf8_string(), dialog.GetFilterIndex());
  });
  GetSizer()->Add(save, 0, wxALL, 1);
}

// Null when there is no window, no selected layer or a layer of another type: the cast passes a
// null on as null, so callers need one test.
GvGridLayer* GvToolsGridLayerDlg::SelectedGridLayer() const
{
  return dynamic_cast<GvGridLayer*>(GetSelectedLayer());
}

void GvToolsGridLayerDlg::OnToolButton(int tool)
{
  GvGridLayer* layer = SelectedGridLayer();
  if (!layer)
    return;
  // The rule gets the layer's edit tool and the window's mode together and may change either, so
  // both are written back before the bar is refreshed from them.
  int editTool = layer->GetEditTool();
  int mode = GetToolMode();
  GvToolsPages::GridToolButton(tool, editTool, mode);
  layer->SetEditTool(editTool);
  SetToolMode(mode);
  RefreshBar();
}

bool GvToolsGridLayerDlg::SaveGrid(const std::string& typed, int filterIndex)
{
  GvGridLayer* layer = SelectedGridLayer();
  // Three things have to be there: a grid layer, its grid and an installed saver. Otherwise
  // nothing is written and the answer is false; after that the answer is the saver's own.
  if (!layer || !layer->GetGrid() || !InstalledGridSaver())
    return false;
  return InstalledGridSaver()(*layer, GvToolsPages::GridSaveName(typed, filterIndex));
}

void GvToolsGridLayerDlg::UpdatePage()
{
  GvGridLayer* layer = SelectedGridLayer();
  // Properties are text, and only the exact word "true" allows editing. A missing layer or another
  // value disables the tool buttons.
  const bool editable = layer && layer->GetProperty("editable") == "true";
  const int tool = layer ? layer->GetEditTool() : GvToolsPages::kGridToolNone;
  for (const auto& [button, number] : m_ToolButtons)
  {
    button->Enable(editable);
    button->SetValue(tool == number);
  }
  // Info does not depend on the layer being editable, nor on there being a grid layer at all.
  m_Info->Enable();
  m_Info->SetValue(GetToolMode() == GvToolsPages::kToolModeInfo);
}

// ---- network layer ---------------------------------------------------------------------------

GvToolsNetworkLayerDlg::GvToolsNetworkLayerDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  wxSizer* row = AddButtonRow();
  // Makes one of the three edit mode buttons and returns it, so that ShowEditMode can later set
  // its state. The number passed is the layer's EditMode the button stands for.
  const auto modeButton = [this, row](int id, const char* label, int mode) {
    auto* button = new wxToggleButton(this, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->Bind(wxEVT_TOGGLEBUTTON, [this, mode](wxCommandEvent&) { OnModeButton(mode); });
    row->Add(button, 0, wxALL, 1);
    return button;
  };
  m_Select = modeButton(ID_SELECT, "Select", 0);
  m_AddNodes = modeButton(ID_ADD_NODES, "Add nodes", 1);
  m_AddLinks = modeButton(ID_ADD_LINKS, "Add links", 2);
  m_ShowNodes = new wxCheckBox(this, ID_SHOW_NODES, "Show nodes");
  m_ShowLinks = new wxCheckBox(this, ID_SHOW_LINKS, "Show links");
  m_ShowNodes->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowToggle("shownodes", m_ShowNodes); });
  m_ShowLinks->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowToggle("showlinks", m_ShowLinks); });
  GetSizer()->Add(m_ShowNodes, 0, wxALL, 1);
  GetSizer()->Add(m_ShowLinks, 0, wxALL, 1);
  m_ColourField = new wxChoice(this, ID_COLOUR_FIELD);
  m_WidthField = new wxChoice(this, ID_WIDTH_FIELD);
  for (auto [choice, key] : {std::pair<wxChoice*, const char*>{m_ColourField, "colormasterfield"},
                             std::pair<wxChoice*, const char*>{m_WidthField, "widthmasterfield"}})
  {
    // The names are captured by initialisers because they come from a structured binding, which a
    // lambda cannot capture directly before C++20. The key points at a string literal, so it stays
    // valid as long as the handler.
    choice->Bind(wxEVT_CHOICE, [this, choice = choice, key = key](wxCommandEvent&) {
      if (auto* layer = dynamic_cast<GvNetworkLayer*>(GetSelectedLayer()))
        layer->SetProperty(key, choice->GetStringSelection().utf8_string());
    });
    GetSizer()->Add(choice, 0, wxEXPAND | wxALL, 1);
  }
}

void GvToolsNetworkLayerDlg::OnModeButton(int mode)
{
  auto* layer = dynamic_cast<GvNetworkLayer*>(GetSelectedLayer());
  if (!layer)
  {
    // The toggle has flipped itself although there is no network layer to edit; this releases it
    // again.
    ShowEditMode();
    return;
  }
  SetToolMode(GvToolsPages::kToolModeNone);
  // Select always gives mode 0. The other two go through the rule, which also sees the current
  // mode and so can tell a first press from a second one.
  layer->EditMode = mode == 0 ? 0 : GvToolsPages::NetworkModeButton(layer->EditMode, mode);
  ShowEditMode();
}

// The layer's property decides, not the box: "true" becomes "false", and anything else, an unset
// property included, becomes "true". The box is then set to match, so it cannot drift from the
// layer even if it was out of step before the click.
void GvToolsNetworkLayerDlg::OnShowToggle(const char* key, wxCheckBox* check)
{
  auto* layer = dynamic_cast<GvNetworkLayer*>(GetSelectedLayer());
  if (!layer)
    return;
  const bool show = layer->GetProperty(key) != "true";
  layer->SetProperty(key, show ? "true" : "false");
  check->SetValue(show);
  if (GvLayerWindow* window = GetLayerWindow())
    window->Redraw();
}

void GvToolsNetworkLayerDlg::ShowEditMode()
{
  auto* layer = dynamic_cast<GvNetworkLayer*>(GetSelectedLayer());
  // Without a network layer the mode is -1, which matches no button, so all three are up.
  const int mode = layer ? layer->EditMode : -1;
  m_Select->SetValue(mode == 0);
  m_AddNodes->SetValue(mode == 1);
  m_AddLinks->SetValue(mode == 2);
}

// The argument is not used: the boxes are set from the layer selected now. When that is not a
// network layer they keep their state.
void GvToolsNetworkLayerDlg::OnLayerChanged(GvLayer*)
{
  if (auto* layer = dynamic_cast<GvNetworkLayer*>(GetSelectedLayer()))
  {
    m_ShowNodes->SetValue(layer->GetProperty("shownodes") == "true");
    m_ShowLinks->SetValue(layer->GetProperty("showlinks") == "true");
  }
}

void GvToolsNetworkLayerDlg::UpdatePage()
{
  auto* layer = dynamic_cast<GvNetworkLayer*>(GetSelectedLayer());
  // With another kind of layer selected the page keeps what it last showed.
  if (!layer)
    return;
  ShowEditMode();
  const GvToolsPages::NetworkAddButtons buttons = GvToolsPages::NetworkAddButtonsFor(
    layer->GetProperty("editable"), layer->GetProperty("addnodesallowed"), layer->GetProperty("addlinksallowed"));
  m_AddLinks->Enable(buttons.addLinks);
  m_AddNodes->Enable(buttons.addNodes);
  OnLayerChanged(layer);
  // Stands in for the names when the layer has no network. It is a named local because names is a
  // reference and needs something that lives to the end of the method.
  const std::vector<std::string> noNames;
  const std::vector<std::string>& names = layer->GetNetwork() ? layer->GetNetwork()->GetLinkPropertyNames() : noNames;
  const auto& sets = layer->GetLegendFieldSets();
  // In a network layer legend kind 0 is the colour and kind 1 the width. A layer without a set for
  // one of them makes LegendFieldSet throw.
  FillChoice(m_ColourField,
             GvToolsPages::NetworkMasterFields(names, LegendFieldSet(sets, 0), layer->GetProperty("colormasterfield")));
  FillChoice(m_WidthField,
             GvToolsPages::NetworkMasterFields(names, LegendFieldSet(sets, 1), layer->GetProperty("widthmasterfield")));
  // A list without entries offers nothing to choose, so it is disabled.
  m_ColourField->Enable(!m_ColourField->IsEmpty());
  m_WidthField->Enable(!m_WidthField->IsEmpty());
}

// ---- TIN layer -------------------------------------------------------------------------------

GvToolsTINLayerDlg::GvToolsTINLayerDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  // The rows stand in the order shown on the page, which is not the order of the ids: the length
  // field (1093) comes before the angle field (1092).
  const struct
  {
    int id;
    const char* key;
  } kFields[] = {
    {1090, "trianglemasterfield"}, {1091, "vectorcolorfield"}, {1093, "vectorlengthfield"}, {1092, "vectoranglefield"}};
  for (const auto& field : kFields)
  {
    auto* choice = new wxChoice(this, field.id);
    const char* key = field.key;
    choice->Bind(wxEVT_CHOICE, [this, choice, key](wxCommandEvent&) {
      if (GvLayer* layer = SelectedTINLayer())
        layer->SetProperty(key, choice->GetStringSelection().utf8_string());
    });
    GetSizer()->Add(choice, 0, wxEXPAND | wxALL, 1);
    // Keeps each list with the property it edits, so that UpdatePage can fill and select all four
    // in one loop.
    m_FieldChoices.emplace_back(choice, field.key);
  }
  m_Choice = new wxChoice(this, 1103);
  m_Choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    GvLayer* layer = SelectedTINLayer();
    // The choices belong to the layer's data interface, reached by a cast from the layer. A null
    // layer gives null data, so the one test covers both. The choice is not a layer property, so
    // the change is announced here explicitly.
    if (auto* data = dynamic_cast<GvTINLayerData*>(layer))
    {
      data->SetCurrentChoice(m_Choice->GetStringSelection().utf8_string());
      layer->EmitChanged();
    }
  });
  GetSizer()->Add(m_Choice, 0, wxEXPAND | wxALL, 1);
  // wxRB_GROUP starts a group, and the next radio button, made without it, joins: choosing one
  // releases the other. Each handler therefore only has to write its own value.
  m_Triangles = new wxRadioButton(this, 1087, "Triangles", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_Vectors = new wxRadioButton(this, 1088, "Vectors");
  m_Borders = new wxCheckBox(this, 1089, "Triangle borders");
  m_Triangles->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    if (GvLayer* layer = SelectedTINLayer())
      layer->SetProperty("showastriangle", "true");
  });
  m_Vectors->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    if (GvLayer* layer = SelectedTINLayer())
      layer->SetProperty("showastriangle", "false");
  });
  m_Borders->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (GvLayer* layer = SelectedTINLayer())
      layer->SetProperty("drawtriangleborders", m_Borders->GetValue() ? "true" : "false");
  });
  for (wxWindow* control : std::initializer_list<wxWindow*>{m_Triangles, m_Vectors, m_Borders})
    GetSizer()->Add(control, 0, wxALL, 1);
}

// The layer is recognised by its type name and returned as a plain GvLayer, which is enough for
// the properties. Users of the field names and choices cast to GvTINLayerData and test the result.
GvLayer* GvToolsTINLayerDlg::SelectedTINLayer() const
{
  GvLayer* layer = GetSelectedLayer();
  return layer && layer->GetTypeName() == "GvTINLayer" ? layer : nullptr;
}

void GvToolsTINLayerDlg::UpdatePage()
{
  GvLayer* layer = SelectedTINLayer();
  if (!layer)
    return;
  // One property feeds two buttons: "true" presses Triangles, and any other value, an unset one
  // included, presses Vectors.
  const bool triangles = layer->GetProperty("showastriangle") == "true";
  m_Triangles->SetValue(triangles);
  m_Vectors->SetValue(!triangles);
  m_Borders->SetValue(layer->GetProperty("drawtriangleborders") == "true");
  auto* data = dynamic_cast<GvTINLayerData*>(layer);
  if (!data)
    return;
  m_Choice->Clear();
  for (const std::string& name : data->GetChoiceNames())
    m_Choice->Append(Wx(name));
  // Selected by text after the refill. A current choice that is not among the names leaves the
  // list without a selection; the field lists below behave the same.
  m_Choice->SetStringSelection(Wx(data->GetCurrentChoice()));
  for (const auto& [choice, key] : m_FieldChoices)
  {
    choice->Clear();
    for (const std::string& name : data->GetFieldNames())
      choice->Append(Wx(name));
    choice->SetStringSelection(Wx(layer->GetProperty(key)));
  }
}

// ---- polygon layer ---------------------------------------------------------------------------

GvToolsPolygonLayerDlg::GvToolsPolygonLayerDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  m_Edit = new wxToggleButton(this, ID_EDIT, "Edit", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_Edit->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { SetToolMode(GvToolsPages::kToolModeNone); });
  GetSizer()->Add(m_Edit, 0, wxALL, 1);
  m_LineField = new wxChoice(this, ID_LINE_FIELD);
  m_FillField = new wxChoice(this, ID_FILL_FIELD);
  m_LineField->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    auto* layer = dynamic_cast<GvPolygonLayer*>(GetSelectedLayer());
    // Without a selection there is no field name, and an empty one must not overwrite the layer's
    // property.
    if (!layer || m_LineField->GetSelection() < 0)
      return;
    const std::string field = m_LineField->GetStringSelection().utf8_string();
    layer->SetProperty("linemasterfield", field);
    // Sent after the property is set, so a listener that reads the layer finds the new field there
    // already.
    layer->LineMasterFieldChanged.emit(field);
  });
  m_FillField->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    auto* layer = dynamic_cast<GvPolygonLayer*>(GetSelectedLayer());
    if (!layer || m_FillField->GetSelection() < 0)
      return;
    const std::string field = m_FillField->GetStringSelection().utf8_string();
    layer->SetProperty("fillmasterfield", field);
    layer->FillMasterFieldChanged.emit(field);
  });
  // The lists take 95 % of the page's width.
  GetSizer()->Add(m_LineField, 0, wxALL, 1);
  GetSizer()->Add(m_FillField, 0, wxALL, 1);
  // Sets how far the lists reach: on a page 201 pixels wide, 0.95 * 201 = 190.95 rounds up to 191,
  // and a list starting at x = 1 gets 190. The lower bound of 0 matters on very narrow pages,
  // where a negative width could be read as "no minimum". Skipping the event lets the panel's
  // normal layout follow, which uses the new minimum sizes.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    const int width = static_cast<int>(std::ceil(0.95 * GetClientSize().GetWidth()));
    for (wxChoice* choice : {m_LineField, m_FillField})
      choice->SetMinSize(wxSize(std::max(0, width - choice->GetPosition().x), -1));
    event.Skip();
  });
}

void GvToolsPolygonLayerDlg::UpdatePage()
{
  auto* layer = dynamic_cast<GvPolygonLayer*>(GetSelectedLayer());
  if (!layer)
  {
    m_Edit->Disable();
    m_LineField->Disable();
    m_FillField->Disable();
    return;
  }
  const std::string editable = layer->GetProperty("editable");
  // Only the two exact words change the button. With any other value it stays as it was.
  if (editable == "false")
    m_Edit->Disable();
  else if (editable == "true")
    m_Edit->Enable();
  // In a polygon layer legend kind 1 is the fill and kind 0 the line. The sets are copied, as they
  // are needed again at the end to enable the lists.
  const std::set<std::string> fillSet = LegendFieldSet(layer->GetLegendFieldSets(), 1);
  const std::set<std::string> lineSet = LegendFieldSet(layer->GetLegendFieldSets(), 0);
  std::vector<std::string> names;
  if (const GvPolygonData* data = layer->GetData())
    for (const auto& definition : data->definitions)
      names.push_back(definition.name);
  FillChoice(m_LineField, GvToolsPages::PolygonMasterFields(names, lineSet, layer->GetProperty("linemasterfield")));
  FillChoice(m_FillField, GvToolsPages::PolygonMasterFields(names, fillSet, layer->GetProperty("fillmasterfield")));
  // Here the legend's field set decides whether a list can be used, and not the number of entries
  // as on the network page.
  m_LineField->Enable(!lineSet.empty());
  m_FillField->Enable(!fillSet.empty());
}

// ---- commands --------------------------------------------------------------------------------

GvToolsCommandsDlg::GvToolsCommandsDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  // The group edits on one row, the recording on the next.
  wxSizer* row = AddButtonRow();
  // Makes a button in the given row that calls a method of this page. The pointer to the method is
  // captured by value, so it is still there when the button is pressed.
  const auto button = [this](wxSizer* into, int id, const char* label, void (GvToolsCommandsDlg::*handler)()) {
    auto* made = new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    made->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    into->Add(made, 0, wxALL, 1);
    return made;
  };
  m_GroupEdits.push_back(button(row, ID_NEW_GROUP, "New", &GvToolsCommandsDlg::NewGroup));
  m_GroupEdits.push_back(button(row, ID_REMOVE_GROUP, "Remove", &GvToolsCommandsDlg::RemoveGroup));
  auto* load = new wxButton(this, ID_LOAD, "Load...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxFileDialog dialog(nullptr, "Load command file", wxEmptyString, wxEmptyString, "*", wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
      LoadCommandFile(dialog.GetPath().utf8_string());
  });
  row->Add(load, 0, wxALL, 1);
  // The buttons in m_GroupEdits change the set of groups, and UpdateButtons enables or disables
  // them together according to the recording state.
  m_GroupEdits.push_back(load);
  auto* save = new wxButton(this, ID_SAVE, "Save", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  save->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ArdentaLib::ShowMessage("Not implemented.", "", ArdentaLib::MB_OK); });
  row->Add(save, 0, wxALL, 1);
  wxSizer* recordRow = AddButtonRow();
  button(recordRow, ID_RUN, "Run", &GvToolsCommandsDlg::RunGroup);
  m_Record = button(recordRow, ID_RECORD, "Record", &GvToolsCommandsDlg::Record);
  m_Stop = button(recordRow, ID_STOP, "Stop", &GvToolsCommandsDlg::Stop);
  m_Cancel = button(recordRow, ID_CANCEL, "Cancel", &GvToolsCommandsDlg::Cancel);
  m_Groups = new wxChoice(this, ID_GROUPS);
  m_Groups->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RefreshCommandList(); });
  GetSizer()->Add(m_Groups, 0, wxEXPAND | wxALL, 1);
  m_Commands = new wxListBox(this, ID_COMMANDS, wxDefaultPosition, wxSize(-1, 100), 0, nullptr, wxLB_EXTENDED);
  GetSizer()->Add(m_Commands, 0, wxEXPAND | wxALL, 1);
}

GvToolsCommandsDlg::~GvToolsCommandsDlg()
{
  // The groups outlive the page: they must not call it any more.
  if (GvLayerWindow* window = GetLayerWindow())
  {
    GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
    // m_Observed may name a group the history has removed since, so it is only called once its
    // address turns up among the groups still there.
    for (int i = 0; i < history.GetCommandGroupCount(); ++i)
      if (&history.GetCommandGroup(i) == m_Observed)
        m_Observed->SetObserver(nullptr);
  }
}

// The place in the list is taken as the group's index in the history, so the list has to be
// refilled whenever groups are added or removed. Null without a window, without a selection, or
// when the history has fewer groups than the list.
GvCommandGroup* GvToolsCommandsDlg::ChosenGroup() const
{
  GvLayerWindow* window = GetLayerWindow();
  const int index = m_Groups->GetSelection();
  if (!window || index < 0)
    return nullptr;
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  return index < history.GetCommandGroupCount() ? &history.GetCommandGroup(index) : nullptr;
}

void GvToolsCommandsDlg::UpdatePage()
{
  GvLayerWindow* window = GetLayerWindow();
  // The selection is remembered by place, because clearing the list loses it. If that place no
  // longer exists, nothing is selected and the command list ends up empty.
  const int selected = m_Groups->GetSelection();
  m_Groups->Clear();
  if (window)
  {
    GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
    for (int i = 0; i < history.GetCommandGroupCount(); ++i)
      m_Groups->Append(Wx(history.GetCommandGroup(i).GetName()));
  }
  if (selected >= 0 && selected < static_cast<int>(m_Groups->GetCount()))
    m_Groups->SetSelection(selected);
  RefreshCommandList();
  UpdateButtons();
}

void GvToolsCommandsDlg::UpdateButtons()
{
  GvLayerWindow* window = GetLayerWindow();
  const int state = window ? window->GetLayerCollection().GetCommandHistory().GetRecordingState() : 0;
  const GvToolsPages::CommandsButtons buttons = GvToolsPages::CommandsButtonsFor(state);
  // A recording state the rules do not know leaves the controls as they are.
  if (!buttons.valid)
    return;
  m_Record->Enable(buttons.record);
  m_Stop->Enable(buttons.stopAndCancel);
  m_Cancel->Enable(buttons.stopAndCancel);
  m_Groups->Enable(buttons.groupList);
  for (wxButton* button : m_GroupEdits)
    button->Enable(buttons.groupEdits);
}

void GvToolsCommandsDlg::RefreshCommandList()
{
  m_Commands->Clear();
  GvCommandGroup* group = ChosenGroup();
  if (!group)
    return;
  // Makes this page the one the group reports to, and remembers the group so that the destructor
  // can undo it.
  group->SetObserver(this);
  m_Observed = group;
  // In one call: the list box looks at its whole selection for every call
  // (it may hold several), so that a group read from a file of 300,000
  // commands, appended one by one, took hours.
  wxArrayString descriptions;
  descriptions.reserve(group->GetCommands().size());
  for (const GvCommand* command : group->GetCommands())
    descriptions.push_back(Wx(command->GetDescription()));
  m_Commands->Append(descriptions);
}

void GvToolsCommandsDlg::NewGroup()
{
  GvLayerWindow* window = GetLayerWindow();
  if (!window)
    return;
  window->GetLayerCollection().GetCommandHistory().AppendCommandGroup();
  UpdatePage();
  // A new group is appended, so after the refill it is the last entry. Setting the selection
  // raises no event, which is why the command list is refreshed by hand.
  m_Groups->SetSelection(static_cast<int>(m_Groups->GetCount()) - 1);
  RefreshCommandList();
}

void GvToolsCommandsDlg::RemoveGroup()
{
  GvLayerWindow* window = GetLayerWindow();
  const int index = m_Groups->GetSelection();
  if (!window || !ChosenGroup())
    return;
  // Forgotten before the history removes it, so that the page keeps no pointer to a group that is
  // gone.
  if (m_Observed == ChosenGroup())
    m_Observed = nullptr;
  window->GetLayerCollection().GetCommandHistory().RemoveCommandGroup(index);
  UpdatePage();
  // Goes to the group before the removed one: removing place 2 selects place 1. Removing place 0
  // gives -1, which clears the selection, and the command list is then emptied.
  m_Groups->SetSelection(index - 1);
  RefreshCommandList();
}

void GvToolsCommandsDlg::LoadCommandFile(const std::string& path)
{
  GvLayerWindow* window = GetLayerWindow();
  if (!window)
    return;
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  // The number of groups before reading is also the place of the first group the file adds: with 2
  // groups present, the new ones start at place 2, which is selected below.
  const int before = history.GetCommandGroupCount();
  try
  {
    history.ReadCommandFile(window->GetSelectedLayer(), path);
  }
  catch (const ArdentaLib::Exception& error)
  {
    ArdentaLib::ShowMessage(error.what(), "", ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
    return;
  }
  UpdatePage();
  m_Groups->SetSelection(before);
  RefreshCommandList();
  window->Redraw();
}

void GvToolsCommandsDlg::RunGroup()
{
  if (GvCommandGroup* group = ChosenGroup())
  {
    // A group that fails has put back what it did: only the message is left.
    try
    {
      group->Do();
    }
    catch (const ArdentaLib::Exception& error)
    {
      ArdentaLib::ShowMessage(error.what(), "", ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
    }
    // Redrawn whether the group succeeded or failed, since either way the layers may have been
    // changed in between.
    if (GvLayerWindow* window = GetLayerWindow())
      window->Redraw();
  }
}

void GvToolsCommandsDlg::Record()
{
  GvLayerWindow* window = GetLayerWindow();
  GvCommandGroup* group = ChosenGroup();
  if (!window || !group)
    return;
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  // The recording states set on this page are 1 while recording, 2 after Stop and 0 after Cancel.
  // Recording needs a chosen group, which becomes the open one; UpdateButtons then follows the new
  // state.
  history.SetRecordingState(1);
  history.SetOpenGroup(group);
  UpdateButtons();
}

void GvToolsCommandsDlg::Stop()
{
  if (GvLayerWindow* window = GetLayerWindow())
  {
    GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
    history.SetRecordingState(2);
    // The group is closed but nothing is undone: this is what sets Stop apart from Cancel.
    history.SetOpenGroup(nullptr);
  }
  UpdateButtons();
}

void GvToolsCommandsDlg::Cancel()
{
  if (GvLayerWindow* window = GetLayerWindow())
  {
    GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
    history.SetRecordingState(0);
    // The open group is fetched before it is cleared, because it is still needed for the undo.
    // Recording is ended and the group closed first, so the undo runs with recording off. A
    // failing undo shows its message, and the map and the buttons are still refreshed.
    GvCommandGroup* open = history.GetOpenGroup();
    history.SetOpenGroup(nullptr);
    try
    {
      if (open)
        open->Undo();
    }
    catch (const ArdentaLib::Exception& error)
    {
      ArdentaLib::ShowMessage(error.what(), "", ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
    }
    window->Redraw();
  }
  UpdateButtons();
}

// ---- file explorer ---------------------------------------------------------------------------

GvToolsFileExplorerDlg::GvToolsFileExplorerDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  wxSizer* row = AddButtonRow();
  // The handler is copied into the button's event binding, so it outlives this constructor. The
  // buttons are not kept in members; UpdateButtons finds them by their ids.
  const auto button = [this, row](int id, const char* label, std::function<void()> handler) {
    auto* made = new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    made->Bind(wxEVT_BUTTON, [handler](wxCommandEvent&) { handler(); });
    row->Add(made, 0, wxALL, 1);
  };
  button(ID_ADD_FOLDER, "Folder...", [this] {
    CFolderDialog dialog(this);
    if (dialog.DoModal() == ArdentaLib::IDOK)
      AddFolder(dialog.GetFolderPath());
  });
  button(ID_REMOVE_FOLDER, "Remove folder", [this] { RemoveFolder(); });
  button(ID_ADD_EXTENSION, "Extension...", [this] {
    GvNewExtensionDlg dialog(this);
    if (dialog.ShowModal() == wxID_OK)
      AddExtension(dialog.m_Extension);
  });
  button(ID_REMOVE_EXTENSION, "Remove extension", [this] { RemoveExtension(); });
  button(ID_OPEN, "Open", [this] { OpenSelectedFile(); });
  m_FolderChoice = new wxChoice(this, ID_FOLDERS);
  m_FolderChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    RefreshFileList();
    UpdateButtons();
  });
  m_ExtensionList = new wxListBox(this, ID_EXTENSIONS);
  m_ExtensionList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
  m_ExtensionList->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // Put off until the size event is done: refitting changes the list's minimum size and lays out
    // the container, which can bring further size events.
    CallAfter([this] { FitExtensionList(); });
  });
  m_FileList = new wxListBox(this, ID_FILES, wxDefaultPosition, wxSize(-1, 120));
  m_FileList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OpenSelectedFile(); });
  for (wxWindow* control : std::initializer_list<wxWindow*>{m_FolderChoice, m_ExtensionList, m_FileList})
    GetSizer()->Add(control, 0, wxEXPAND | wxALL, 1);
  // These two read the folder and extension lists, so they come after the controls are made.
  FitExtensionList();
  UpdateButtons();
}

void GvToolsFileExplorerDlg::FitExtensionList()
{
  // The toolkit's rows are higher than the text (and than the list's own
  // best size assumes): once shown, where the second row starts gives
  // their height. It only grows, so refitting on a size change comes to
  // rest.
  wxListBox& list = *m_ExtensionList;
  // An estimate, used until the list is on the screen with at least two entries and can be
  // measured.
  int row = list.GetCharHeight() + 4;
  if (list.IsShownOnScreen() && list.GetCount() >= 2)
    for (int y = 1; y <= 4 * row; ++y)
      if (list.HitTest(wxPoint(2, y)) == 1)
      {
        // Rows start at whole pixels of a height that may not be whole.
        row = y + 1;
        break;
      }
  m_ExtensionRowHeight = std::max(m_ExtensionRowHeight, row);
  // The list shows 3 to 10 rows: one extension still gets room for 3, and 14 get 10 and scroll.
  // The difference between outer and client size adds the border: 5 rows of 26 pixels with 4
  // pixels of border make 134.
  const int rows = std::clamp(static_cast<int>(list.GetCount()), 3, 10);
  const int height = m_ExtensionRowHeight * rows + std::max(0, list.GetSize().y - list.GetClientSize().y);
  // This ends the cycle of refitting: the layout below can resize the list, which calls this
  // method again, and the second time the height is already right.
  if (list.GetMinSize().y == height)
    return;
  list.SetMinSize(wxSize(-1, height));
  list.InvalidateBestSize();
  FitToContainer();
}

void GvToolsFileExplorerDlg::AddFolder(const std::string& folder)
{
  // The new folder is listed but not selected, so the file list stays as it is until the user
  // chooses the folder.
  m_Folders.push_back(folder);
  m_FolderChoice->Append(Wx(folder));
}

void GvToolsFileExplorerDlg::RemoveFolder()
{
  const int index = m_FolderChoice->GetSelection();
  if (index < 0)
    return;
  const std::string folder = m_FolderChoice->GetString(static_cast<unsigned>(index)).utf8_string();
  // Found by its text, so of two equal folders the first one goes; as they are equal, the
  // remaining names are the same.
  const auto found = std::find(m_Folders.begin(), m_Folders.end(), folder);
  if (found != m_Folders.end())
    m_Folders.erase(found);
  m_FolderChoice->Delete(static_cast<unsigned>(index));
  if (!m_FolderChoice->IsEmpty())
    m_FolderChoice->SetSelection(0);
  UpdateButtons();
}

void GvToolsFileExplorerDlg::AddExtension(const std::string& extension)
{
  m_Extensions.push_back(extension);
  m_ExtensionList->Append(Wx(extension));
  FitExtensionList();
  // Another extension can let more files through for the chosen folder. Without a chosen folder
  // this does nothing.
  RefreshFileList();
}

void GvToolsFileExplorerDlg::RemoveExtension()
{
  const int index = m_ExtensionList->GetSelection();
  if (index < 0)
    return;
  const std::string extension = m_ExtensionList->GetString(static_cast<unsigned>(index)).utf8_string();
  const auto found = std::find(m_Extensions.begin(), m_Extensions.end(), extension);
  if (found != m_Extensions.end())
    m_Extensions.erase(found);
  m_ExtensionList->Delete(static_cast<unsigned>(index));
  // Fewer entries may need fewer rows, so the list is refitted before the selection goes to the
  // first one left.
  FitExtensionList();
  if (!m_ExtensionList->IsEmpty())
    m_ExtensionList->SetSelection(0);
  RefreshFileList();
  UpdateButtons();
}

void GvToolsFileExplorerDlg::RefreshFileList()
{
  const int folder = m_FolderChoice->GetSelection();
  // Without a chosen folder the names already shown stay.
  if (folder < 0)
    return;
  m_FileNames = GvToolsPages::FilesWithExtensions(
    m_FolderChoice->GetString(static_cast<unsigned>(folder)).utf8_string(), m_Extensions);
  m_FileList->Clear();
  for (const std::string& name : m_FileNames)
    m_FileList->Append(Wx(name));
}

void GvToolsFileExplorerDlg::UpdateButtons()
{
  const bool folder = m_FolderChoice->GetSelection() >= 0;
  const bool extension = m_ExtensionList->GetSelection() >= 0;
  // The buttons are looked up by id among the page's children, so the constructor must have made
  // them before this is called.
  FindWindow(ID_REMOVE_FOLDER)->Enable(folder);
  FindWindow(ID_REMOVE_EXTENSION)->Enable(extension);
  FindWindow(ID_OPEN)->Enable(folder || extension);
}

// A folder or file that is not chosen goes in as an empty string; how the two are joined is left
// to FileExplorerPath.
std::string GvToolsFileExplorerDlg::GetSelectedPath() const
{
  const int folder = m_FolderChoice->GetSelection();
  const int file = m_FileList->GetSelection();
  return GvToolsPages::FileExplorerPath(
    folder >= 0 ? m_FolderChoice->GetString(static_cast<unsigned>(folder)).utf8_string() : std::string(),
    file >= 0 ? m_FileList->GetString(static_cast<unsigned>(file)).utf8_string() : std::string());
}

void GvToolsFileExplorerDlg::OpenSelectedFile()
{
  GvLayerWindow* window = GetLayerWindow();
  if (!window)
    return;
  GvLayer* layer = nullptr;
  try
  {
    layer = window->CreateLayerForFile(GetSelectedPath());
  }
  catch (const ArdentaLib::Exception& refusal)
  {
    // A file of a known kind that its reader refuses: the reader's words.
    ArdentaLib::ShowMessage(refusal.what(), "", ArdentaLib::MB_OK);
    return;
  }
  // No layer and no exception means that the kind of file is not known. A known kind that cannot
  // be read has come through the exception above, with a message of its own.
  if (!layer)
  {
    ArdentaLib::ShowMessage("Unrecognized file type\n", "", ArdentaLib::MB_OK);
    return;
  }
  window->AddLayer(layer);
  // The window holds its own reference now.
  layer->Release();
}

// ---- animation -------------------------------------------------------------------------------

GvToolsAnimationDlg::GvToolsAnimationDlg(wxWindow* container) : GvToolsDlgBase(container)
{
  GetSizer()->Add(new wxStaticText(this, 1108, "Animation file"), 0, wxALL, 1);
  // Read-only: the path changes only through SetAnimationFile, so the text, m_Path and the
  // window's file are set together.
  m_PathText = new wxTextCtrl(this, ID_PATH, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  GetSizer()->Add(m_PathText, 0, wxEXPAND | wxALL, 1);
  wxSizer* row = AddButtonRow();
  auto* choose = new wxButton(this, ID_CHOOSE, "File...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // A missing file starts a new animation and an existing one gets the
    // frames appended: the dialog takes a new name, and an existing file
    // without asking to replace it.
    ArdentaLib::FileChoice choice;
    choice.save = true;
    choice.confirmOverwrite = false;
    choice.title = "Animation file";
    std::string chosen;
    if (!ArdentaLib::GetFileChooser().ChooseFile(choice, chosen))
      return;
    // Nothing asked before an existing file was taken: one that holds no
    // animation would be lost to the first frame unless the user agrees.
    if (AnimationFrameReplacesFile(chosen) &&
        ArdentaLib::ShowMessage("The file \"" + chosen +
                                  "\" holds no animation: the first frame added replaces what it holds. Use it?",
                                "", ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION) != ArdentaLib::IDYES)
      return;
    SetAnimationFile(chosen);
  });
  auto* frame = new wxButton(this, ID_SAVE_FRAME, "Add frame", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (GvLayerWindow* window = GetLayerWindow())
      window->SaveAnimationFrame();
  });
  row->Add(choose, 0, wxALL, 1);
  row->Add(frame, 0, wxALL, 1);
}

// The page keeps the path even without a window; with one, the window is told too, as it is the
// window that adds the frames. ChangeValue sets the text without raising a text event, which
// SetValue would do.
void GvToolsAnimationDlg::SetAnimationFile(const std::string& path)
{
  m_Path = path;
  m_PathText->ChangeValue(Wx(path));
  if (GvLayerWindow* window = GetLayerWindow())
    window->SetAnimationFile(path);
}
