/*
 * Drives the dialogs that generate class bounds, labels and colours the way a user would, and
 * checks both their result and what they remember for the next run. A test registers a callback
 * with EndNextModal or ActOnNextModal and then calls ShowModal; the callback works on the controls
 * while the modal loop runs, so it has to be registered first. With ActOnNextModal the callback
 * itself clicks OK to end the loop, while EndNextModal is given the result to end with. The
 * remembered settings outlive a dialog and are shared by the tests, so the fixture resets them
 * around each one.
 */
#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"
#include "viewer/legenddataanalyser.h"
#include "viewer/legenddataprovider.h"
#include "viewer/tests/vectorprovider.h"
#include "viewer/ui/gvgenerateclassboundsdlg.h"
#include "viewer/ui/gvgeneratecolorsdlg.h"
#include "viewer/ui/gvgeneratelabelsdlg.h"
#include "viewer/ui/gvgradienteditorctrl.h"
#include "viewer/ui/gvgradientlistbox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Throws instead of asserting because it returns a reference, and the ASSERT macros work only in
// functions that return void. A missing id and a control of another class both give a null cast,
// and so the same exception.
template <class Control>
Control& Find(wxWindow& dialog, int id)
{
  auto* control = dynamic_cast<Control*>(dialog.FindWindow(id));
  if (!control)
    throw std::runtime_error("no control " + std::to_string(id));
  return *control;
}

// A click on a button of the dialog, as the user makes it.
void Click(wxWindow& dialog, int id)
{
  wxWindow* button = dialog.FindWindow(id);
  // A failed ASSERT leaves this helper only; the calling test goes on after it.
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  // ProcessEvent runs the handler before it returns, so a caller can check right after Click
  // whether the dialog is still modal.
  button->GetEventHandler()->ProcessEvent(click);
}

// A numeric legend of three classes from 0 to 30, as the legend editor
// hands it over.
GvMapLegend ThreeClasses()
{
  GvMapLegend legend;
  // Each upper bound is the next class's lower bound, so the classes adjoin without a gap: 0 to
  // 10, 10 to 20, 20 to 30.
  legend.SetClasses(GvMapLegend::NUMERIC, {0, 0, 0}, {"a", "b", "c"}, {0, 10, 20}, {10, 20, 30});
  return legend;
}

// Puts the remembered settings of every dialog back as at program start.
class GenerateDialogTest : public testing::Test
{
protected:
  // Reset runs on both sides of a test: before it, against settings left by other tests in the
  // process, and after it, so that its own do not leak.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    // The functions return references to the stored settings, so assigning a default object
    // replaces what the next dialog will read.
    RememberedClassBoundsSettings() = GvClassBoundsSettings();
    RememberedLabelSettings() = GvLabelSettings();
    RememberedColorSettings() = GvColorSettings();
  }

  ArdentaLib::RecordingMessageService m_Messages;
  // Must stay below m_Messages: members are destroyed in reverse order, so the scope ends while
  // the recorder it was given still exists.
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};
} // namespace

TEST_F(GenerateDialogTest, ClassBoundsWithoutDataOfferFiveMethodsAndNoFit)
{
  // Without data the choice has the entries 0 to 4, so a remembered 6 has no entry to select and
  // the dialog falls back to 0.
  RememberedClassBoundsSettings().method = 6;
  RememberedClassBoundsSettings().maximum = 30;
  GvGenerateClassBoundsDlg dialog(nullptr);
  dialog.m_Legend = ThreeClasses();
  TulmorTesting::EndNextModal(wxID_CANCEL, [](wxDialog& shown) {
    EXPECT_EQ(Find<wxChoice>(shown, GvGenerateClassBoundsDlg::ID_METHOD).GetCount(), 5u);
    EXPECT_EQ(Find<wxChoice>(shown, GvGenerateClassBoundsDlg::ID_METHOD).GetSelection(), 0)
      << "a remembered method that needs data starts as Linear";
    EXPECT_EQ(Find<wxTextCtrl>(shown, GvGenerateClassBoundsDlg::ID_FIT).GetValue(), "n.a.");
    EXPECT_FALSE(Find<wxButton>(shown, GvGenerateClassBoundsDlg::ID_BEST_METHOD).IsEnabled());
    EXPECT_FALSE(Find<wxCheckBox>(shown, GvGenerateClassBoundsDlg::ID_DATA_RANGE).IsEnabled());
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(RememberedClassBoundsSettings().method, 6) << "a cancelled run remembers nothing";
}

TEST_F(GenerateDialogTest, ClassBoundsOverTheDataRangeAreRememberedOnOK)
{
  std::vector<double> values(100);
  std::iota(values.begin(), values.end(), 0.0);
  VectorProvider provider(values);
  GvLegendDataAnalyser analyser(provider);
  GvGenerateClassBoundsDlg dialog(nullptr);
  dialog.m_Legend = ThreeClasses();
  // With an analyser the choice grows from five to nine methods. Provider and analyser are
  // declared before the dialog and so are destroyed after it.
  dialog.m_Analyser = &analyser;
  TulmorTesting::ActOnNextModal([](wxDialog& shown) {
    auto& bounds = static_cast<GvGenerateClassBoundsDlg&>(shown);
    EXPECT_EQ(Find<wxChoice>(shown, GvGenerateClassBoundsDlg::ID_METHOD).GetCount(), 9u);
    Find<wxCheckBox>(shown, GvGenerateClassBoundsDlg::ID_DATA_RANGE).SetValue(true);
    // SetValue on a check box sends no event, so the handler is called by hand.
    bounds.OnDataRange();
    EXPECT_EQ(Find<wxTextCtrl>(shown, GvGenerateClassBoundsDlg::ID_MINIMUM).GetValue(), "0");
    // iota filled the values with 0 to 99, which are therefore the limits of the data.
    EXPECT_EQ(Find<wxTextCtrl>(shown, GvGenerateClassBoundsDlg::ID_MAXIMUM).GetValue(), "99");
    EXPECT_FALSE(Find<wxTextCtrl>(shown, GvGenerateClassBoundsDlg::ID_MINIMUM).IsEnabled());
    Find<wxChoice>(shown, GvGenerateClassBoundsDlg::ID_METHOD).SetSelection(GvLegendDataAnalyser::QUANTILES);
    // SetSelection is silent as well; ApplyStep does what a choice by the user would set off.
    bounds.ApplyStep();
    EXPECT_NE(Find<wxTextCtrl>(shown, GvGenerateClassBoundsDlg::ID_FIT).GetValue().Find(" %"), wxNOT_FOUND);
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_FALSE(dialog.m_Legend.GetStateLinearScale());
  EXPECT_EQ(dialog.m_Legend.GetLo(0), 0);
  // The outer bounds, GetLo(0) and GetHi(2), now span the data's 0 to 99 instead of the legend's
  // former 0 to 30.
  EXPECT_EQ(dialog.m_Legend.GetHi(2), 99);
  const GvClassBoundsSettings remembered = RememberedClassBoundsSettings();
  EXPECT_TRUE(remembered.dataRange);
  EXPECT_EQ(remembered.method, GvLegendDataAnalyser::QUANTILES);
  EXPECT_EQ(remembered.maximum, 99);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(GenerateDialogTest, AFailingMethodGoesBackToThePreviousOne)
{
  VectorProvider provider({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  GvLegendDataAnalyser analyser(provider);
  // The interval 100 to 200 lies wholly outside the data of 1 to 10. Quantiles find no points
  // there, while an arithmetic scale needs just the two limits.
  RememberedClassBoundsSettings().minimum = 100;
  RememberedClassBoundsSettings().maximum = 200;
  GvGenerateClassBoundsDlg dialog(nullptr);
  dialog.m_Legend = ThreeClasses();
  dialog.m_Analyser = &analyser;
  TulmorTesting::EndNextModal(wxID_CANCEL, [this](wxDialog& shown) {
    auto& method = Find<wxChoice>(shown, GvGenerateClassBoundsDlg::ID_METHOD);
    method.SetSelection(GvLegendDataAnalyser::ARITHMETIC);
    // This step succeeds and so gives the dialog a method to go back to when the next one fails.
    static_cast<GvGenerateClassBoundsDlg&>(shown).ApplyStep();
    method.SetSelection(GvLegendDataAnalyser::QUANTILES);
    static_cast<GvGenerateClassBoundsDlg&>(shown).ApplyStep();
    EXPECT_EQ(m_Messages.Last().text, "The specified interval does not contain enough data points for this scale.");
    EXPECT_EQ(method.GetSelection(), GvLegendDataAnalyser::ARITHMETIC);
  });
  dialog.ShowModal();
  // With widths growing as 1, 2, 3, six parts share the range of 100, so the second class starts
  // at 100 + 100 / 6, about 116.67. The legend keeps these bounds although the dialog was
  // cancelled.
  EXPECT_EQ(dialog.m_Legend.GetLo(1), 100 + 100.0 / 6) << "the bounds of the method gone back to";
}

TEST_F(GenerateDialogTest, LabelsDialogChecksItsDecimalsAndRemembersItsChoice)
{
  GvGenerateLabelsDlg dialog(nullptr);
  dialog.m_Legend = ThreeClasses();
  TulmorTesting::ActOnNextModal([this](wxDialog& shown) {
    auto& unit = Find<wxTextCtrl>(shown, GvGenerateLabelsDlg::ID_UNIT);
    EXPECT_FALSE(unit.IsEnabled()) << "the unit is not shown";
    // ChangeValue sends no text event, so the value is judged when OK is clicked.
    Find<wxTextCtrl>(shown, GvGenerateLabelsDlg::ID_DECIMALS).ChangeValue("16");
    Click(shown, wxID_OK);
    EXPECT_TRUE(shown.IsModal()) << "16 decimals refused";
    EXPECT_EQ(m_Messages.Count(), 1u);
    Find<wxTextCtrl>(shown, GvGenerateLabelsDlg::ID_DECIMALS).ChangeValue("1");
    Find<wxCheckBox>(shown, GvGenerateLabelsDlg::ID_SHOW_UNIT).SetValue(true);
    wxCommandEvent checked(wxEVT_CHECKBOX, GvGenerateLabelsDlg::ID_SHOW_UNIT);
    // The box was set silently above; this event runs the handler that enables the unit field.
    Find<wxCheckBox>(shown, GvGenerateLabelsDlg::ID_SHOW_UNIT).GetEventHandler()->ProcessEvent(checked);
    EXPECT_TRUE(unit.IsEnabled());
    unit.ChangeValue("mg/l");
    Find<wxChoice>(shown, GvGenerateLabelsDlg::ID_PATTERN).SetSelection(1);
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  // Index 1 is the class from 10 to 20: its lower bound with one decimal gives 10.0, followed by
  // the unit.
  EXPECT_EQ(dialog.m_Legend.GetNameItems()[1], "10.0 [mg/l] or higher");
  EXPECT_EQ(RememberedLabelSettings().unit, "mg/l");

  // A second dialog within the same test sees what the first one remembered, as Reset runs only
  // between tests.
  GvGenerateLabelsDlg again(nullptr);
  again.m_Legend = ThreeClasses();
  TulmorTesting::EndNextModal(wxID_CANCEL, [](wxDialog& shown) {
    EXPECT_EQ(Find<wxTextCtrl>(shown, GvGenerateLabelsDlg::ID_DECIMALS).GetValue(), "1");
    EXPECT_EQ(Find<wxChoice>(shown, GvGenerateLabelsDlg::ID_PATTERN).GetSelection(), 1);
    EXPECT_TRUE(Find<wxTextCtrl>(shown, GvGenerateLabelsDlg::ID_UNIT).IsEnabled());
  });
  again.ShowModal();
}

TEST_F(GenerateDialogTest, ColoursFromTheListOrTheOwnGradient)
{
  GvGenerateColorsDlg dialog(5, nullptr);
  EXPECT_EQ(dialog.GetResultGradient(), GvColorGradient(0x000000, 0xFFFFFF)) << "until OK";
  TulmorTesting::ActOnNextModal([](wxDialog& shown) {
    auto& colours = static_cast<GvGenerateColorsDlg&>(shown);
    EXPECT_EQ(colours.GetEditor()->GetTicks(), 5);
    EXPECT_EQ(colours.GetList()->GetSelection(), 0) << "White-Black";
    // Selecting the entry is enough without an event: OK takes the gradient at the list's current
    // index.
    colours.GetList()->SetSelection(6);
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(dialog.GetResultGradient(), PredefinedGradients()[6].gradient);
  EXPECT_EQ(RememberedColorSettings().listIndex, 6);

  GvGenerateColorsDlg own(3, nullptr);
  TulmorTesting::ActOnNextModal([](wxDialog& shown) {
    auto& colours = static_cast<GvGenerateColorsDlg&>(shown);
    EXPECT_EQ(colours.GetList()->GetSelection(), 6) << "remembered";
    GvColorGradient drawn(RGB(1, 2, 3), RGB(4, 5, 6));
    colours.GetEditor()->SetGradient(drawn);
    // The editor tells its parent when the user turns to it.
    wxCommandEvent notify(GV_EVT_GRADIENT_EDITOR, GvGenerateColorsDlg::ID_EDITOR);
    notify.SetInt(kGradientEditorNotifyCode);
    colours.GetEditor()->GetEventHandler()->ProcessEvent(notify);
    // The notification alone switches the dialog from the list to the editor, so OK returns the
    // drawn gradient and not entry 6.
    EXPECT_EQ(colours.GetChoice(), 1);
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(own.ShowModal(), wxID_OK);
  EXPECT_EQ(own.GetResultGradient(), GvColorGradient(RGB(1, 2, 3), RGB(4, 5, 6)));
  EXPECT_EQ(RememberedColorSettings().choice, 1);
  EXPECT_EQ(RememberedColorSettings().ownGradient, GvColorGradient(RGB(1, 2, 3), RGB(4, 5, 6)));
}
