// The explanatory-variable window under a virtual display over a copy of
// the demo project: a variable defined and computed with each algorithm's
// form, its grid saved, the project closed with and without saving; the
// commands' availability, deleting, a locked version, the resize rule of the
// forms and paths typed by hand.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include <gdal.h>
#include <ogr_api.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "algorithms/algorithmform.h"
#include "algorithms/quaskoalgorithm.h"
#include "app/core/commandids.h"
#include "app/core/modelgridreaders.h"
#include "app/docview/commandroute.h"
#include "app/docview/eevariableediting.h"
#include "app/shell/algorithmviews.h"
#include "app/shell/eevariablelistview.h"
#include "app/shell/eevariablesframe.h"
#include "app/shell/eevariableview.h"
#include "app/shell/mylayerwindow.h"
#include "app/ui/editbrowsectrl.h"
#include "app/ui/quaskostatusbar.h"
#include "framework/base/resourcetext.h"
#include "modelcore/grid.h"
#include "modelcore/gridaccess.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/tests/demoproject.h"
#include "project/treewalk.h"
#include "project/version.h"
#include "shelltesting.h"
#include "testsupport/studyareascopes.h"
#include "framework/ui/tests/pixels.h"
#include "mapwindowtesting.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvtoolbar.h"
#include "viewer/ui/gvtoolspages.h"

namespace fs = std::filesystem;
using List = QuaskoEEVariableListView;

namespace
{

// Inside the demo's study area (x 48000 to 108000, y 56000 to 140000): two
// roads with their traffic and two wells with their amounts.
void WriteFeatures(const std::string& path)
{
  GDALAllRegister();
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GPKG"), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  struct Layer
  {
    const char* name;
    OGRwkbGeometryType type;
    const char* field;
    std::vector<std::pair<const char*, double>> features;
  };
  const Layer layers[] = {
    {"roads",
     wkbLineString,
     "traffic",
     {{"LINESTRING (50000 60000,100000 130000)", 10}, {"LINESTRING (60000 100000,90000 100000)", 30}}},
    {"wells", wkbPoint, "amount", {{"POINT (60000 80000)", 5}, {"POINT (90000 120000)", 7}}},
  };
  for (const Layer& spec : layers)
  {
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, spec.name, nullptr, spec.type, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create(spec.field, OFTReal);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    for (const auto& [wkt, value] : spec.features)
    {
      OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      OGR_F_SetFieldDouble(feature, 0, value);
      char* text = const_cast<char*>(wkt);
      OGRGeometryH geometry = nullptr;
      OGR_G_CreateFromWkt(&text, nullptr, &geometry);
      OGR_F_SetGeometryDirectly(feature, geometry);
      EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(dataset);
}

void Send(wxWindow* control, wxEvent& event)
{
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

// Types a text into an edit (one change event) without leaving it.
void Type(wxTextCtrl* edit, const std::string& text)
{
  edit->SetValue(wxString::FromUTF8(text));
}

// The edit loses the focus.
void Leave(wxTextCtrl* edit)
{
  wxFocusEvent left(wxEVT_KILL_FOCUS, edit->GetId());
  Send(edit, left);
}

void Choose(wxChoice* choice, const std::string& item)
{
  const int index = choice->FindString(wxString::FromUTF8(item), true);
  ASSERT_NE(index, wxNOT_FOUND) << item;
  choice->SetSelection(index);
  wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
  chosen.SetInt(index);
  Send(choice, chosen);
}

std::vector<std::string> Items(const wxItemContainerImmutable* control)
{
  std::vector<std::string> items;
  for (unsigned i = 0; i < control->GetCount(); ++i)
    items.push_back(control->GetString(i).utf8_string());
  return items;
}

class EEVariablesTest : public ShellTest
{
protected:
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(m_Settings.empty());
    ASSERT_TRUE(m_App->InitInstance());
    Open();
  }

  void Open()
  {
    m_Doc = m_App->OpenDocumentFile(m_Settings);
    ASSERT_NE(m_Doc, nullptr) << m_Messages.Last().text;
    m_Frame = m_App->GetMainFrame();
    m_Window = dynamic_cast<CEEVariablesFrame*>(
      m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindEEVariables)));
    ASSERT_NE(m_Window, nullptr);
    m_List = m_Window->GetListView();
    m_View = m_Window->GetVariableView();
    PumpIdle();
  }

  // Closes the project, answering the save prompt (if one comes), and opens
  // it again with its window.
  void Reopen(int answer)
  {
    m_Messages.QueueAnswer(answer);
    ASSERT_TRUE(m_App->CloseOpenProject());
    Open();
  }

  // A button of the window's tool bar, clicked.
  void Click(int command)
  {
    wxCommandEvent click(wxEVT_TOOL, ToolkitId(command));
    Send(m_Window->GetToolBar(), click);
  }

  // A command from the program's menus, as the main frame routes it.
  void Command(int command)
  {
    wxCommandEvent chosen(wxEVT_MENU, ToolkitId(command));
    Send(m_Frame, chosen);
  }

  bool Available(int command) { return m_Frame->UpdateCommand(command).IsAvailable(); }

  void Select(const std::string& name)
  {
    wxListBox* list = m_List->GetList();
    const int index = list->FindString(wxString::FromUTF8(name), true);
    ASSERT_NE(index, wxNOT_FOUND) << name;
    list->SetSelection(index);
    wxCommandEvent selected(wxEVT_LISTBOX, List::kListId);
    selected.SetInt(index);
    Send(list, selected);
  }

  void ClickDimension(int dimension)
  {
    wxRadioButton* button = m_View->GetDimensionButton(dimension);
    button->SetValue(true);
    wxCommandEvent clicked(wxEVT_RADIOBUTTON, button->GetId());
    Send(button, clicked);
  }

  // The grid layer of the open map window of that name; null when none.
  GvGridLayer* MapLayer(const std::string& name) const { return MapLayerBelow(m_Frame->GetClientWindow(), name); }

  static GvGridLayer* MapLayerBelow(wxWindow* window, const std::string& name)
  {
    if (auto* map = dynamic_cast<MyLayerWindow*>(window); map && map->GetName() == name)
      return dynamic_cast<GvGridLayer*>(map->GetSelectedLayer());
    for (wxWindow* child : window->GetChildren())
      if (GvGridLayer* layer = MapLayerBelow(child, name))
        return layer;
    return nullptr;
  }

  QuaskoAlgorithmFormView* Form() const { return dynamic_cast<QuaskoAlgorithmFormView*>(m_View->GetPage()); }

  QuaskoEEVariable* Variable(const std::string& name)
  {
    return m_App->GetOpenDocument()->GetVariables().FindByName(name);
  }

  std::string m_Settings;
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
  QuaskoBaseDoc* m_Doc = nullptr;
  CMainFrame* m_Frame = nullptr;
  CEEVariablesFrame* m_Window = nullptr;
  QuaskoEEVariableListView* m_List = nullptr;
  QuaskoEEVariableView* m_View = nullptr;
};

// A variable defined with one algorithm's form: its path fields (texts
// typed, relative to the project's folder) and its list choices.
struct Definition
{
  const char* algorithm;
  int dimension;
  std::vector<std::pair<int, std::string>> paths;
  std::vector<std::pair<int, std::string>> choices;
};

} // namespace

TEST_F(EEVariablesTest, AVariableIsDefinedComputedAndSavedWithEachAlgorithmsForm)
{
  const fs::path project = fs::path(m_Settings).parent_path();
  m_Folder.Write("demo/maps/weights.csvt", "Integer,Real\n");
  m_Folder.Write("demo/maps/weights.csv", "CLASS,WEIGHT\n1,1\n2,3\n3,2\n");
  WriteFeatures((project / "features.gpkg").string());
  const std::vector<std::pair<int, std::string>> zones = {{1029, "maps/cantons.asc"}, {1030, "maps\\cantons.csv"}};
  const std::vector<std::pair<int, std::string>> zoneFields = {{1027, "ID"}, {1028, "POP"}};
  auto with = [](std::vector<std::pair<int, std::string>> a, const std::vector<std::pair<int, std::string>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto landUse =
    std::vector<std::pair<int, std::string>>{{1025, "maps/districts.asc"}, {1026, "maps/weights.csv"}};
  const auto weights = std::vector<std::pair<int, std::string>>{{1022, "CLASS"}, {1023, "WEIGHT"}};
  const Definition definitions[] = {
    {"Read raster", 2, {{1020, "maps/elevation.asc"}}, {}},
    {"Areal weighted distribution", 2, zones, zoneFields},
    {"Dasymetric mapping", 2, with(landUse, zones), with(weights, zoneFields)},
    {"Multi-resolution dasymetric mapping", 2, with(landUse, zones), with(weights, zoneFields)},
    {"Multi-resolution fixed-weight dasymetric mapping", 2, with(landUse, zones), with(weights, zoneFields)},
    {"Multi-resolution selection", 2, landUse, weights},
    {"Proportional distribution", 1, {{1020, "features.gpkg"}}, {{1021, "roads"}, {1022, "traffic"}}},
    {"Add point values", 0, {{1020, "features.gpkg"}}, {{1021, "wells"}, {1022, "amount"}}},
    {"Linear distribution", 1, with({{1025, "features.gpkg"}}, zones), with({{1022, "roads"}}, zoneFields)},
  };
  EXPECT_FALSE(m_Doc->IsModified());
  for (const Definition& definition : definitions)
  {
    SCOPED_TRACE(definition.algorithm);
    Click(List::kCommandNew);
    QuaskoEEVariable* variable = m_List->GetCurrentVariable();
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(m_View->GetShownVariable(), variable);
    EXPECT_EQ(m_View->GetNameEdit()->GetValue(), kNewEEVariableName);
    const std::string name = std::string("By ") + definition.algorithm;
    Type(m_View->GetNameEdit(), name);
    Leave(m_View->GetNameEdit());
    EXPECT_EQ(variable->GetName(), name);
    EXPECT_EQ(m_List->GetList()->GetStringSelection().utf8_string(), name);

    ClickDimension(definition.dimension);
    Choose(m_View->GetAlgorithmChoice(), definition.algorithm);
    QuaskoAlgorithmFormView* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(typeid(*form), typeid(*AlgorithmViewClass(definition.algorithm)(m_View->GetTab(), {})))
      << "the algorithm's own form";
    EXPECT_EQ(form->GetAlgorithm(), variable->GetAlgorithm());
    for (const auto& [id, text] : definition.paths)
    {
      wxTextCtrl* edit = form->GetPathField(id)->GetEdit();
      Type(edit, text);
      Leave(edit);
      std::string native = text;
      std::replace(native.begin(), native.end(), '\\', '/');
      EXPECT_EQ(edit->GetValue().utf8_string(), (project / native).string()) << "shown as the full path it stands for";
    }
    for (const auto& [id, item] : definition.choices)
      Choose(form->GetChoice(id), item);

    ASSERT_TRUE(Available(List::kCommandCompute));
    EXPECT_FALSE(Available(List::kCommandSaveGrid)) << "nothing computed yet";
    Click(List::kCommandCompute);
    EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
    ASSERT_NE(variable->GetGridIfComputed(), nullptr);

    ASSERT_TRUE(Available(List::kCommandShowMap));
    Click(List::kCommandShowMap);
    GvGridLayer* layer = MapLayer(name);
    ASSERT_NE(layer, nullptr) << "a map window named after the variable";
    EXPECT_EQ(layer->GetGrid()->GetRows(), variable->GetGridIfComputed()->Rows());
    m_Window->ActivateFrame();

    const std::string saved = (m_Folder.Path() / (name + ".asc")).string();
    m_Files.answers.push_back(saved);
    ASSERT_TRUE(Available(List::kCommandSaveGrid));
    Command(List::kCommandSaveGrid);
    EXPECT_EQ(m_Files.choices.back().initialName, name);
    EXPECT_EQ(m_Files.choices.back().defaultExtension, "asc");
    std::ifstream grid(saved);
    std::string key, columns;
    grid >> key >> columns;
    EXPECT_EQ(key, "ncols");
    EXPECT_EQ(columns, "120");
  }
  EXPECT_TRUE(m_Doc->IsModified()) << "closing must ask to save the new variables";

  // Saved and opened again, every variable keeps its algorithm and the
  // paths relative to the project's folder.
  Command(kCommandFileSave);
  EXPECT_FALSE(m_App->GetOpenDocument()->IsModified());
  Reopen(ArdentaLib::IDNO);
  EXPECT_EQ(m_Messages.Count(), 0u) << "a saved project closes without a question";
  EXPECT_EQ(m_List->GetList()->GetCount(), 3u + std::size(definitions));
  QuaskoEEVariable* line = Variable("By Linear distribution");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->GetAlgorithm(), nullptr);
  EXPECT_EQ(line->GetAlgorithm()->FindParameter("ZonePath")->WriteText(), ".\\maps\\cantons.asc");
  EXPECT_EQ(QuaskoParameter::GetString(*line->GetAlgorithm()->FindParameter("LayerName")), "roads");
  Select("By Linear distribution");
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(Items(Form()->GetChoice(1022)), (std::vector<std::string>{"roads"}));
  EXPECT_EQ(Form()->GetChoice(1028)->GetStringSelection(), "POP");
  EXPECT_EQ(m_View->GetDimensionButton(1)->GetValue(), true);
}

TEST_F(EEVariablesTest, ClosingAsksToSaveEditsAndSavingStoresANameStillBeingTyped)
{
  Select("Land area");
  ClickDimension(2);
  Type(m_View->GetUnitEdit(), "ha");
  Leave(m_View->GetUnitEdit());
  EXPECT_TRUE(m_Doc->IsModified());

  // Not saved: the edit is gone.
  Reopen(ArdentaLib::IDNO);
  ASSERT_EQ(m_Messages.Count(), 1u) << "the close asks";
  EXPECT_EQ(Variable("Land area")->GetUnit(), "km2");

  // Saved from the prompt, with the name still in its field: the close
  // asks for it.
  Select("Land area");
  Type(m_View->GetNameEdit(), "  Surface ");
  EXPECT_EQ(Variable("Surface"), nullptr) << "not stored while typed";
  Reopen(ArdentaLib::IDYES);
  EXPECT_EQ(m_Messages.Count(), 2u) << "the name being typed is an edit";
  ASSERT_NE(Variable("Surface"), nullptr) << "stored by the save, trimmed";
  EXPECT_EQ(Variable("Land area"), nullptr);

  // Saved by the command, with the unit still in its field.
  Select("Surface");
  Type(m_View->GetUnitEdit(), "ha");
  Command(kCommandFileSave);
  Reopen(ArdentaLib::IDNO);
  EXPECT_EQ(m_Messages.Count(), 2u) << "saved: no question";
  EXPECT_EQ(Variable("Surface")->GetUnit(), "ha");
}

TEST_F(EEVariablesTest, CommandsFollowTheSelectionAndAVariableInUseCannotBeDeleted)
{
  EXPECT_EQ(Items(m_List->GetList()), (std::vector<std::string>{"Inhabitants", "Land area", "Land elevation"}));
  EXPECT_EQ(m_List->GetCurrentVariable(), nullptr);
  EXPECT_TRUE(Available(List::kCommandNew));
  for (int command : {List::kCommandDelete, List::kCommandCompute, List::kCommandShowMap, List::kCommandSaveGrid})
    EXPECT_FALSE(Available(command)) << command;
  EXPECT_FALSE(m_View->GetNameEdit()->IsEnabled());
  wxToolBar* tools = m_Window->GetToolBar();
  tools->UpdateWindowUI();
  EXPECT_TRUE(tools->GetToolEnabled(ToolkitId(List::kCommandNew)));
  EXPECT_FALSE(tools->GetToolEnabled(ToolkitId(List::kCommandDelete))) << "the tool bar asks the list";
  EXPECT_EQ(tools->FindById(ToolkitId(List::kCommandShowMap))->GetLabel(), LoadResourceString(20587));

  // The demo's diffuse sources use every one of its variables.
  Select("Inhabitants");
  EXPECT_TRUE(m_View->GetNameEdit()->IsEnabled());
  EXPECT_EQ(m_View->GetAlgorithmChoice()->GetStringSelection(), "Areal weighted distribution");
  EXPECT_NE(dynamic_cast<QuaskoArealWeightedDistributionView*>(m_View->GetPage()), nullptr);
  EXPECT_EQ(Form()->GetPathField(1029)->GetPath(), (fs::path(m_Settings).parent_path() / "maps/cantons.asc").string());
  EXPECT_EQ(Items(Form()->GetChoice(1027)), (std::vector<std::string>{"ID", "DISTRICT", "AREA", "POP"}));
  EXPECT_EQ(Form()->GetChoice(1028)->GetStringSelection(), "POP");
  EXPECT_TRUE(Available(List::kCommandCompute));
  EXPECT_FALSE(Available(List::kCommandDelete));
  EXPECT_FALSE(m_View->GetDimensionButton(0)->IsEnabled());
  Click(List::kCommandDelete);
  EXPECT_EQ(m_Doc->GetVariables().Size(), 3u);

  // Choosing the algorithm already set keeps the page.
  QuaskoFormView* page = m_View->GetPage();
  Choose(m_View->GetAlgorithmChoice(), "Areal weighted distribution");
  EXPECT_EQ(m_View->GetPage(), page);
  EXPECT_FALSE(m_Doc->IsModified());

  // A new variable is used by nothing: it can be deleted, also while a
  // path of its algorithm is being typed (the variable and its algorithm go
  // at once, never having been stored).
  Click(List::kCommandNew);
  EXPECT_EQ(Items(m_List->GetList()).size(), 4u);
  EXPECT_FALSE(Available(List::kCommandCompute)) << "no algorithm yet";
  ASSERT_TRUE(Available(List::kCommandDelete));
  EXPECT_TRUE(m_View->GetDimensionButton(0)->IsEnabled());
  ClickDimension(2);
  Choose(m_View->GetAlgorithmChoice(), "Read raster");
  Type(Form()->GetPathField(1020)->GetEdit(), "maps/elevation.asc");
  Click(List::kCommandDelete);
  Command(kCommandFileSave);
  EXPECT_EQ(m_Doc->GetVariables().Size(), 3u);
  EXPECT_EQ(Items(m_List->GetList()).size(), 3u);
  EXPECT_EQ(m_List->GetList()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(m_View->GetShownVariable(), nullptr);
  EXPECT_EQ(m_View->GetNameEdit()->GetValue(), "");
  EXPECT_FALSE(m_View->GetNameEdit()->IsEnabled());
  EXPECT_NE(dynamic_cast<QuaskoEmptyView*>(m_View->GetPage()), nullptr);
  for (int command : {List::kCommandDelete, List::kCommandCompute, List::kCommandShowMap, List::kCommandSaveGrid})
    EXPECT_FALSE(Available(command)) << command;

  // Another algorithm replaces the page with an empty form of its kind;
  // another dimension keeps algorithm and page but offers its own list.
  Select("Land area");
  Choose(m_View->GetAlgorithmChoice(), "Read raster");
  ASSERT_NE(dynamic_cast<QuaskoReadRasterView*>(m_View->GetPage()), nullptr);
  EXPECT_EQ(Form()->GetPathField(1020)->GetPath(), "");
  Click(List::kCommandNew);
  ClickDimension(2);
  Choose(m_View->GetAlgorithmChoice(), "Read raster");
  page = m_View->GetPage();
  ClickDimension(1);
  EXPECT_EQ(Items(m_View->GetAlgorithmChoice()),
            (std::vector<std::string>{"Proportional distribution", "Linear distribution"}));
  EXPECT_EQ(m_View->GetAlgorithmChoice()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(m_View->GetPage(), page);
  EXPECT_EQ(m_List->GetCurrentVariable()->GetAlgorithmName(), "Read raster");
}

TEST_F(EEVariablesTest, ALockedVersionOffersOnlyComputingAndRefusesEditsMadeAfterItWasLocked)
{
  Select("Land elevation");
  // Locked while the window is open (by the data-version dialog).
  m_Doc->GetCurrentVersion()->SetLocked(true);
  Type(m_View->GetNameEdit(), "Height");
  Leave(m_View->GetNameEdit());
  QuaskoEditBrowseCtrl* path = Form()->GetPathField(1020);
  const std::string elevation = path->GetPath();
  Type(path->GetEdit(), "maps/cantons.asc");
  Leave(path->GetEdit());
  EXPECT_EQ(path->GetPath(), elevation) << "the field shows the path kept";
  EXPECT_EQ(Variable("Height"), nullptr);
  EXPECT_FALSE(m_Doc->IsModified());
  EXPECT_FALSE(Available(List::kCommandNew));
  EXPECT_FALSE(Available(List::kCommandDelete));
  Click(List::kCommandCompute);
  EXPECT_TRUE(Available(List::kCommandSaveGrid));
  EXPECT_TRUE(Available(List::kCommandShowMap));

  // A window opened on a locked version is disabled.
  m_Messages.QueueAnswer(ArdentaLib::IDNO);
  ASSERT_TRUE(CloseAndWait(m_Window));
  m_Window =
    dynamic_cast<CEEVariablesFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindEEVariables)));
  ASSERT_NE(m_Window, nullptr);
  EXPECT_FALSE(m_Window->GetVariableView()->IsEnabled());
}

TEST_F(EEVariablesTest, APathTypedByHandIsOpenedOnlyWhenItsFieldIsLeft)
{
  Select("Inhabitants");
  QuaskoEditBrowseCtrl* table = Form()->GetPathField(1030);
  QuaskoParameter* parameter = Variable("Inhabitants")->GetAlgorithm()->FindParameter("VariablePath");
  const QuaskoPath stored = QuaskoParameter::GetPath(*parameter);
  std::string typed;
  for (char c : std::string("/home"))
    Type(table->GetEdit(), typed += c);
  EXPECT_EQ(QuaskoParameter::GetPath(*parameter), stored);
  EXPECT_FALSE(m_Doc->IsModified());
  Leave(table->GetEdit());
  EXPECT_EQ(m_Messages.Count(), 1u) << "the folder is no table: one message, on leaving";
  EXPECT_EQ(QuaskoParameter::GetPath(*parameter), "/home");
  EXPECT_TRUE(m_Doc->IsModified());
  EXPECT_EQ(Items(Form()->GetChoice(1027)), (std::vector<std::string>{"ID", "DISTRICT", "AREA", "POP"}))
    << "kept after the message";

  // A table chosen with the browse button is stored at once, lists refilled.
  const std::string districts = (fs::path(m_Settings).parent_path() / "maps/districts.csv").string();
  m_Files.answers.push_back(districts);
  wxCommandEvent browse(wxEVT_BUTTON, table->GetBrowseButton()->GetId());
  Send(table->GetBrowseButton(), browse);
  EXPECT_EQ(m_Files.choices.back().wildcard, LoadResourceString(kTableFileFilterId));
  EXPECT_EQ(QuaskoParameter::GetPath(*parameter), districts);
  EXPECT_EQ(Items(Form()->GetChoice(1028)), (std::vector<std::string>{"ID", "AREA", "POP"}));
  EXPECT_EQ(Form()->GetChoice(1028)->GetStringSelection(), "POP");
}

TEST_F(EEVariablesTest, FormsWidenTheirFieldsWithTheViewBeyondTheirFirstSizeOnly)
{
  // A form alone in a window: made without a size, it is laid out for the
  // least size its fields need, then widened to the window's.
  auto* window = new wxFrame(m_Frame, wxID_ANY, "forms", wxDefaultPosition, wxSize(1000, 800));
  auto* form = new QuaskoDasMapView(window, {});
  window->Show();
  PumpIdle();
  const wxSize shown = form->GetSize() - form->GetWindowBorderSize();
  const wxSize design = form->GetDesignSize();
  ASSERT_LT(design.x, shown.x);
  const int border = form->GetWindowBorderSize().x;
  auto widths = [form] {
    std::vector<int> all;
    for (int id : {1025, 1026, 1029, 1030})
      all.push_back(form->GetPathField(id)->GetSize().x);
    for (int id : {1022, 1023, 1027, 1028})
      all.push_back(form->GetChoice(id)->GetSize().x);
    return all;
  };
  const std::vector<int> wide = widths();
  auto plus = [&wide](int extra) {
    std::vector<int> all = wide;
    for (int& width : all)
      width += extra;
    return all;
  };
  const int height = form->GetSize().y;
  form->SetSize(shown.x + border + 100, height);
  PumpIdle();
  EXPECT_EQ(widths(), plus(100));
  form->SetSize(design.x + border - 60, height);
  PumpIdle();
  const std::vector<int> laidOut = plus(design.x - shown.x);
  EXPECT_EQ(widths(), laidOut) << "never narrower than laid out";
  form->SetSize(design.x + border + 30, height);
  PumpIdle();
  EXPECT_EQ(widths(), plus(design.x - shown.x + 30)) << "only the part beyond the design size";
  EXPECT_GT(laidOut.front(), 100);
  form->Destroy();

  // The variable view widens its name field and algorithm list, and its tab
  // in both directions; the unit field stays.
  auto* view = new QuaskoEEVariableView(window, {});
  view->OnInitialUpdate();
  window->SendSizeEvent();
  PumpIdle();
  const wxSize size = view->GetSize();
  const int name = view->GetNameEdit()->GetSize().x;
  const int unit = view->GetUnitEdit()->GetSize().x;
  const int algorithm = view->GetAlgorithmChoice()->GetSize().x;
  const wxSize tab = view->GetTab()->GetSize();
  view->SetSize(size + wxSize(80, 40));
  PumpIdle();
  EXPECT_EQ(view->GetNameEdit()->GetSize().x, name + 80);
  EXPECT_EQ(view->GetAlgorithmChoice()->GetSize().x, algorithm + 80);
  EXPECT_EQ(view->GetUnitEdit()->GetSize().x, unit);
  EXPECT_EQ(view->GetTab()->GetSize(), tab + wxSize(80, 40));
  window->Destroy();
}

TEST_F(EEVariablesTest, AnImportThatReplacesTheShownAlgorithmShowsTheNewOnesForm)
{
  Select("Land elevation");
  QuaskoEEVariable* variable = m_View->GetShownVariable();
  ASSERT_NE(dynamic_cast<QuaskoReadRasterView*>(m_View->GetPage()), nullptr);
  // As the import of variable definitions does: the old algorithm goes.
  std::unique_ptr<QuaskoAlgorithm> imported = CreateAlgorithm("Areal weighted distribution");
  QuaskoParameter::SetPath(*imported->FindParameter("ZonePath"),
                           fs::path(m_Settings).parent_path() / "maps/cantons.asc");
  variable->SetAlgorithm(std::move(imported));
  m_Doc->GetVariables().SignalVariableListChanged().emit(nullptr);
  EXPECT_EQ(m_List->GetCurrentVariable(), variable);
  EXPECT_EQ(m_List->GetList()->GetStringSelection(), "Land elevation");
  ASSERT_NE(dynamic_cast<QuaskoArealWeightedDistributionView*>(m_View->GetPage()), nullptr);
  EXPECT_EQ(Form()->GetAlgorithm(), variable->GetAlgorithm());
  EXPECT_EQ(Form()->GetPathField(1029)->GetPath(), (fs::path(m_Settings).parent_path() / "maps/cantons.asc").string());
}

TEST_F(EEVariablesTest, AVariablesMapShowsItsGridOnceAndKeepsItWhenTheVariableIsComputedAgain)
{
  Select("Land elevation");
  EXPECT_FALSE(Available(List::kCommandShowMap)) << "not computed";
  Click(List::kCommandCompute);
  QuaskoEEVariable* variable = m_List->GetCurrentVariable();
  const quasko::Grid<float>* grid = variable->GetGridIfComputed();
  ASSERT_NE(grid, nullptr);
  Click(List::kCommandShowMap);
  GvGridLayer* layer = MapLayer("Land elevation");
  ASSERT_NE(layer, nullptr);
  const auto& shown = dynamic_cast<const GvGrid<float>&>(*layer->GetGrid());
  int compared = 0;
  quasko::ForEachDataCell(
    *grid, [&](int row, int column, float value) { compared += shown.m_Rows[row][column] == value ? 1 : 0; });
  EXPECT_GT(compared, 1000);
  // The map holds the cells once, in its layer: its reader read the
  // variable's grid and holds no copy of it.
  const auto* reader = dynamic_cast<const DataReaderFromQuaskoGrid<float>*>(layer->GetReader());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetModelGrid(), nullptr);
  EXPECT_TRUE(fs::exists(fs::path(m_Settings).parent_path() / "Legends" / "Land elevation.txt"));
  wxWindow* map = m_Frame->GetActiveChild();
  const size_t windows = m_Frame->GetClientWindow()->GetChildren().size();

  // Shown again: the open window comes forward, with no second layer.
  m_Window->ActivateFrame();
  Click(List::kCommandShowMap);
  EXPECT_EQ(m_Frame->GetActiveChild(), map);
  EXPECT_EQ(m_Frame->GetClientWindow()->GetChildren().size(), windows);
  EXPECT_EQ(MapLayer("Land elevation"), layer);

  // Computing again frees the grid the layer was made from; the map keeps
  // its own and still saves it.
  m_Window->ActivateFrame();
  Click(List::kCommandCompute);
  EXPECT_NE(variable->GetGridIfComputed(), nullptr);
  dynamic_cast<MyLayerWindow*>(map)->ActivateFrame();
  const std::string saved = (m_Folder.Path() / "map.asc").string();
  m_Files.answers.push_back(saved);
  Command(kCommandSaveGridLayer);
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

  // A grid that cannot be written says so, naming the file and the reason.
  m_Window->ActivateFrame();
  m_Files.answers.push_back("/dev/full");
  Command(List::kCommandSaveGrid);
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().caption, "Error: Cannot create file");
  EXPECT_NE(m_Messages.Last().text.find("/dev/full"), std::string::npos);
  EXPECT_NE(m_Messages.Last().text.find(std::strerror(ENOSPC)), std::string::npos) << m_Messages.Last().text;
}

// The demo's "Land elevation" (500 m cells, 60 × 84 km) joined through the
// file explorer by a grid of 42 m cells from its lower-left corner past its
// right edge: their common cell size of 2 m would make a picture of 42,000
// pixels a side, so the cells are drawn at 42 m, both grids shown, and the
// status bar says so.
TEST_F(EEVariablesTest, AVariablesMapJoinedByAGridOfOtherCellsShowsBothAndSaysSo)
{
  Select("Land elevation");
  Click(List::kCommandCompute);
  Click(List::kCommandShowMap);
  auto* map = dynamic_cast<MyLayerWindow*>(m_Frame->GetActiveChild());
  ASSERT_NE(map, nullptr);
  GvGridLayer* elevation = MapLayer("Land elevation");
  ASSERT_NE(elevation, nullptr);
  ASSERT_EQ(elevation->GetGrid()->m_CellSize, 500);
  auto* view = dynamic_cast<GvLayerView*>(map->GetLayerView());
  ASSERT_NE(view, nullptr);
  ViewPicture(*view);

  // 1500 × 100 cells: 63 × 4.2 km, three values in bands of 30 columns.
  const fs::path own = m_Folder.Path() / "own";
  fs::create_directories(own);
  {
    std::ofstream out(own / "fine.asc");
    out << "ncols 1500\nnrows 100\nxllcorner " << StudyArea.xll << "\nyllcorner " << StudyArea.yll
        << "\ncellsize 42\nNODATA_value -9999\n";
    for (int row = 0; row < 100; ++row)
      for (int column = 0; column < 1500; ++column)
        out << (column / 30) % 3 * 100 << (column + 1 < 1500 ? " " : "\n");
  }
  wxCommandEvent all(wxEVT_MENU, MyLayerView::ID_ALL_TOOLS_PAGES);
  view->ProcessWindowEvent(all);
  auto* explorer =
    dynamic_cast<GvToolsFileExplorerDlg*>(map->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_FILE_EXPLORER));
  ASSERT_NE(explorer, nullptr);
  explorer->AddFolder(own.string());
  static_cast<wxChoice*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FOLDERS))->SetSelection(0);
  explorer->AddExtension("asc");
  ASSERT_EQ(explorer->GetFileNames(), std::vector<std::string>{"fine.asc"});
  static_cast<wxListBox*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FILES))->SetSelection(0);
  explorer->OpenSelectedFile();
  auto* fine = dynamic_cast<GvGridLayer*>(map->GetSelectedLayer());
  ASSERT_NE(fine, nullptr) << m_Messages.Last().text;
  ASSERT_EQ(fine->GetGrid()->m_CellSize, 42);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

  // Each grid's cells in their own colours, the whole map in view and the
  // borders laid over it hidden: the 500 m cells at their middles, the 42 m
  // ones in the middles of their bands right of the 500 m grid (the
  // elevation grid lies on top where both are).
  for (GvLayer* layer : map->GetLayerCollection().GetLayers())
    if (!dynamic_cast<GvGridLayer*>(layer))
      layer->SetProperty("visible", "false");
  view->ZoomToWorldRect(map->GetWorldRect());
  const wxImage picture = ViewPicture(*view);
  const Pixel2WorldConv& conversion = view->GetConversion();
  const auto shown = [&](double x, double y) {
    return PixelTesting::PixelOf(picture, int(conversion.WorldToPixelX(x)), int(conversion.WorldToPixelY(y)));
  };
  const auto colourAt = [](GvGridLayer& layer, double x, double y) {
    GvCellLocation cell;
    EXPECT_TRUE(layer.WorldToCell(x, y, cell) && layer.IsInGrid(cell));
    const COLORREF colour = layer.GetCellColorAt(cell);
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  };
  const WorldRect grid = elevation->GetWorldRect();
  int cells = 0;
  int coloured = 0;
  int wrong = 0;
  for (double x = grid.xMin + 250; x < grid.xMax; x += 2000)
    for (double y = grid.yMin + 250; y < grid.yMax; y += 2000, ++cells)
    {
      const wxColour expected = colourAt(*elevation, x, y);
      coloured += expected != *wxWHITE;
      wrong += shown(x, y) != expected;
    }
  EXPECT_EQ(wrong, 0) << "of " << cells << " cells of 500 m";
  EXPECT_GT(coloured, cells / 3) << "the elevation's cells, not its no-data cells";
  int bands = 0;
  const double band = 30 * 42;
  for (double x = StudyArea.xll + std::ceil((grid.xMax - StudyArea.xll) / band) * band + band / 2;
       x < StudyArea.xll + 63000; x += band, ++bands)
  {
    const double y = StudyArea.yll + 2100;
    EXPECT_EQ(shown(x, y), colourAt(*fine, x, y)) << x;
    EXPECT_NE(shown(x, y), *wxWHITE) << x;
  }
  EXPECT_EQ(bands, 2);
  const std::string status = m_Frame->GetQuaskoStatusBar()->GetStatusText(0).utf8_string();
  EXPECT_NE(status.find("The map's cells are drawn at a cell size of 42 ("), std::string::npos) << status;
  EXPECT_NE(status.find("common cell size of 2 their picture would have"), std::string::npos) << status;
}

TEST_F(EEVariablesTest, AMapSavedWhereItCannotBeWrittenSaysSoAndItsProposedNameHasNoFolders)
{
  Select("Land elevation");
  Type(m_View->GetNameEdit(), "N/P ratio");
  Leave(m_View->GetNameEdit());
  Click(List::kCommandCompute);
  Click(List::kCommandShowMap);
  ASSERT_NE(MapLayer("N/P ratio"), nullptr);
  ASSERT_TRUE(Available(kCommandSaveGridLayer));

  // Each format the suffix chooses, into a folder that does not exist.
  const fs::path missing = m_Folder.Path() / "none";
  for (const char* name : {"map.asc", "map", "map.img"})
  {
    SCOPED_TRACE(name);
    const size_t shown = m_Messages.Count();
    m_Files.answers.push_back((missing / name).string());
    Command(kCommandSaveGridLayer);
    EXPECT_EQ(m_Files.choices.back().initialName, "N_P ratio") << "the title's slash would name a folder";
    ASSERT_EQ(m_Messages.Count(), shown + 1) << "a failed save is not silent";
    EXPECT_EQ(m_Messages.Last().caption, "Error: Cannot create file");
    EXPECT_NE(m_Messages.Last().text.find((missing / name).string()), std::string::npos) << m_Messages.Last().text;
    EXPECT_NE(m_Messages.Last().text.find(std::strerror(ENOENT)), std::string::npos) << m_Messages.Last().text;
  }

  // An unknown suffix has its own box, and no second one.
  const size_t shown = m_Messages.Count();
  m_Files.answers.push_back((m_Folder.Path() / "map.tif").string());
  Command(kCommandSaveGridLayer);
  ASSERT_EQ(m_Messages.Count(), shown + 1);
  EXPECT_EQ(m_Messages.Last().caption, "WriteIdrisiOrArcAsciiFile: Unknown suffix");
}

TEST_F(EEVariablesTest, AVariableViewNarrowerThanItsFormScrollsWithoutToolkitComplaints)
{
  // The toolkit complains (and fails the test) when a scroll moves a
  // hidden child of the view.
  m_Frame->SetSize(700, 600);
  PumpIdle();
  Select("Land elevation");
  PumpIdle();
  ASSERT_LT(m_View->GetClientSize().x, m_View->GetVirtualSize().x) << "the form is wider than its pane";
  m_View->Scroll(10, 0);
  PumpIdle();
  int x = 0, y = 0;
  m_View->GetViewStart(&x, &y);
  EXPECT_GT(x, 0);
}

TEST_F(EEVariablesTest, TheVariableFormFitsItsPaneAtTheProgramsDefaultSize)
{
  // The main frame's inside at its default size under a window manager.
  m_Frame->SetClientSize(1022, 695);
  PumpIdle();
  Select("Land elevation");
  PumpIdle();
  const int width = m_View->GetClientSize().x;
  ASSERT_GT(width, 0);
  EXPECT_LE(m_View->GetVirtualSize().x, width) << "no sideways scrolling needed";
  // Every field and button shown, down to the browse buttons of the
  // algorithm's form, ends inside the pane.
  std::function<void(wxWindow*)> check = [&](wxWindow* window) {
    for (wxWindow* child : window->GetChildren())
    {
      if (!child->IsShown() || child->IsTopLevel())
        continue;
      const wxRect rect = child->GetScreenRect();
      const int right = m_View->ScreenToClient(rect.GetBottomRight()).x;
      EXPECT_LE(right, width) << child->GetClassInfo()->GetClassName() << " " << child->GetId() << " "
                              << child->GetLabel();
      check(child);
    }
  };
  check(m_View);
}
