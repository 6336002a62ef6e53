// The sewage-system and runoff forms under a virtual display over a copy of
// the demo project: paths and a percentage typed and applied with the
// inputs built anew, refused texts kept in their fields, the grid buttons
// opening one map window each, and a locked version.

#include <filesystem>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "app/shell/gridbutton.h"
#include "app/shell/modelinputviews.h"
#include "app/shell/mylayerwindow.h"
#include "app/ui/editbrowsectrl.h"
#include "modelcore/grid.h"
#include "project/quaskodoc.h"
#include "project/version.h"
#include "shelltesting.h"

namespace fs = std::filesystem;

namespace
{

void Send(wxWindow* control, wxEvent& event)
{
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

// Types the text into the field (one change event) and, with leave, leaves
// the field.
void Type(wxTextCtrl* edit, const std::string& text, bool leave = true)
{
  ASSERT_NE(edit, nullptr);
  edit->SetValue(wxString::FromUTF8(text));
  if (!leave)
    return;
  wxFocusEvent left(wxEVT_KILL_FOCUS, edit->GetId());
  Send(edit, left);
}

void Click(wxWindow* button)
{
  ASSERT_NE(button, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  Send(button, click);
}

class ModelInputFormsTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    DemoShellTest::SetUp();
    m_Model = dynamic_cast<QuaskoDoc*>(m_Doc);
    ASSERT_NE(m_Model, nullptr);
  }

  QuaskoModelInputView* Show(int viewKind)
  {
    auto* frame = dynamic_cast<CChildFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(viewKind)));
    PumpIdle();
    return frame ? dynamic_cast<QuaskoModelInputView*>(frame->GetActiveView()) : nullptr;
  }

  std::string Path(const char* input)
  {
    return QuaskoParameter::GetPath(*m_Model->FindGlobalParameter(input)).string();
  }

  // The open map windows of that name.
  std::vector<MyLayerWindow*> Maps(const std::string& name) const
  {
    std::vector<MyLayerWindow*> maps;
    for (wxWindow* child : m_Frame->GetClientWindow()->GetChildren())
      FindMaps(child, name, maps);
    return maps;
  }

  static void FindMaps(wxWindow* window, const std::string& name, std::vector<MyLayerWindow*>& maps)
  {
    if (auto* map = dynamic_cast<MyLayerWindow*>(window); map && map->GetName() == name)
      maps.push_back(map);
    for (wxWindow* child : window->GetChildren())
      FindMaps(child, name, maps);
  }

  QuaskoDoc* m_Model = nullptr;
};

} // namespace

TEST_F(ModelInputFormsTest, ThePathsAndPercentagesOfTheSewageSystemAreAppliedWhenTheirFieldIsLeft)
{
  QuaskoModelInputView* view = Show(kViewKindSewageSystem);
  ASSERT_NE(view, nullptr);
  const std::string fraction = Path(kFractionConnectedRainInput);
  ASSERT_FALSE(fraction.empty());
  EXPECT_EQ(view->GetEdit(1082)->GetValue().utf8_string(), fraction);
  EXPECT_FALSE(view->GetPathField(1073)->IsEnabled()) << "the waste-water mask is shown only";
  EXPECT_TRUE(view->GetPathField(1082)->IsEnabled());
  EXPECT_TRUE(view->GetGridButton(1051)->IsEnabled());

  // Typing stores nothing; a path to no file is refused when the field is
  // left, and stays in the field.
  const std::string partial = (fs::path(m_Settings).parent_path() / "maps").string();
  Type(view->GetEdit(1082), partial, false);
  EXPECT_EQ(Path(kFractionConnectedRainInput), fraction);
  EXPECT_EQ(m_Messages.Count(), 0u);
  Type(view->GetEdit(1082), partial + "/nothing.asc");
  EXPECT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(Path(kFractionConnectedRainInput), fraction);
  EXPECT_EQ(view->GetEdit(1082)->GetValue().utf8_string(), partial + "/nothing.asc");
  EXPECT_FALSE(m_Doc->IsModified());

  // Cleared: stored, the input built anew without a grid.
  Type(view->GetEdit(1082), "");
  EXPECT_EQ(Path(kFractionConnectedRainInput), "");
  EXPECT_EQ(m_Model->GetModelInputs().fractionConnectedRain, nullptr);
  EXPECT_FALSE(view->GetGridButton(1051)->IsEnabled());
  EXPECT_TRUE(m_Doc->IsModified());

  // Picked with the browse button: applied at once.
  m_Files.answers.push_back(fraction);
  Click(view->GetPathField(1082)->GetBrowseButton());
  EXPECT_EQ(Path(kFractionConnectedRainInput), fraction);
  EXPECT_NE(m_Model->GetModelInputs().fractionConnectedRain, nullptr);
  EXPECT_TRUE(view->GetGridButton(1051)->IsEnabled());

  // A percentage: a number is loaded, anything else is refused.
  Type(view->GetEdit(1075), "12.5");
  EXPECT_DOUBLE_EQ(QuaskoParameter::GetDouble(*m_Model->FindGlobalParameter(kLossSewageSystemInput)), 12.5);
  Type(view->GetEdit(1080), "5");
  EXPECT_FLOAT_EQ(m_Model->GetModelInput().overflowFraction, 0.05f);
  Type(view->GetEdit(1080), "5x");
  EXPECT_EQ(m_Messages.Count(), 2u);
  EXPECT_FLOAT_EQ(m_Model->GetModelInput().overflowFraction, 0.05f);
  EXPECT_EQ(view->GetEdit(1080)->GetValue(), "5x");
  Type(view->GetEdit(1080), "5.000");
  EXPECT_EQ(view->GetEdit(1080)->GetValue(), "5") << "the field shows the percentage kept";
}

TEST_F(ModelInputFormsTest, AGridButtonOpensOneMapWindowAndAfterItWasClosedANewOne)
{
  QuaskoModelInputView* view = Show(kViewKindRunoff);
  ASSERT_NE(view, nullptr);
  QuaskoGridButtonBase* button = view->GetGridButton(1041);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsEnabled());
  const std::string name = "River ids";
  const std::string ids = Path(kRunoffRiverIdInput);
  Click(button);
  ASSERT_EQ(Maps(name).size(), 1u);
  MyLayerWindow* first = Maps(name).front();
  ASSERT_NE(first->GetSelectedLayer(), nullptr);
  EXPECT_EQ(m_Frame->GetActiveChild(), first);

  // The form is brought forward; the button brings the same window back.
  dynamic_cast<CChildFrame*>(view->GetParentFrame())->ActivateFrame();
  Click(button);
  EXPECT_EQ(Maps(name).size(), 1u);
  EXPECT_EQ(m_Frame->GetActiveChild(), first);

  // The input built anew frees the grid the window was made from; the
  // window keeps its copy and draws.
  Type(view->GetEdit(1030), "");
  EXPECT_FALSE(button->IsEnabled());
  first->Refresh();
  first->Update();
  PumpIdle();

  ASSERT_TRUE(CloseAndWait(first));
  EXPECT_TRUE(Maps(name).empty());
  Type(view->GetEdit(1030), ids);
  ASSERT_TRUE(button->IsEnabled());
  Click(button);
  EXPECT_EQ(Maps(name).size(), 1u) << "a new window";
}

TEST_F(ModelInputFormsTest, OnALockedVersionTheFieldsAreDisabledAndTheGridsStillShow)
{
  m_Doc->GetCurrentVersion()->SetLocked(true);
  QuaskoModelInputView* view = Show(kViewKindSewageSystem);
  ASSERT_NE(view, nullptr);
  for (int control : {1071, 1074, 1072, 1070, 1082, 1083, 1067, 1068, 1069})
    EXPECT_FALSE(view->GetPathField(control)->IsEnabled()) << control;
  for (int control : {1075, 1076, 1080})
    EXPECT_FALSE(view->GetEdit(control)->IsEnabled()) << control;
  // Its dialog changes nothing, so a locked version leaves it as it is.
  auto* sewerData = dynamic_cast<wxButton*>(view->FindWindow(QuaskoSewageSystemView::kSewerDataId));
  ASSERT_NE(sewerData, nullptr);
  EXPECT_TRUE(sewerData->IsEnabled());
  EXPECT_TRUE(sewerData->GetToolTipText().empty()) << sewerData->GetToolTipText();
  QuaskoGridButtonBase* button = view->GetGridButton(1047);
  ASSERT_TRUE(button->IsEnabled());
  Click(button);
  EXPECT_EQ(Maps("Connected fraction of waste water").size(), 1u);
}
