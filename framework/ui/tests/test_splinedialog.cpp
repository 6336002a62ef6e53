// The spline editor, its options dialog and the point dialog on the test
// display: a table read from a file, edited and written back.

#include "framework/base/stdiofile.h"
#include "framework/services/cspline.h"
#include "framework/ui/editpointdlg.h"
#include "framework/ui/marginsdlg.h"
#include "framework/ui/splinedialog.h"

#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"
#include "testsupport/tempfolder.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <stdexcept>

#include <gtest/gtest.h>

using ArdentaLib::CFile;
using ArdentaLib::CStdioFile;

namespace
{
// x 0 to 10, y 0 to 10, linear, two points.
const char kCompactTable[] = "v2\tload\t0\t10\t2\tL\nflow\t0\t10\nload\t0\t10\n";

CSpline ReadTable(const std::string& path)
{
  CSpline spline;
  CStdioFile file(path, CFile::modeRead);
  EXPECT_TRUE(spline.OnRead2(file));
  return spline;
}

void WriteTable(const std::string& path, const CSpline& spline)
{
  CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
  EXPECT_TRUE(spline.OnWrite2(file));
}

template <class T>
T& Control(wxWindow& dialog, int id)
{
  auto* control = dynamic_cast<T*>(dialog.FindWindow(id));
  EXPECT_TRUE(control) << "control " << id;
  return *control;
}

// Sends the command straight to the dialog's handler under the control's id, without a click on
// the control. ProcessEvent is synchronous, so the dialog's reaction is over when this returns.
// Host commands pass wxEVT_MENU as the type.
void Press(wxWindow& dialog, int id, wxEventType type = wxEVT_BUTTON)
{
  wxCommandEvent event(type, id);
  event.SetEventObject(&dialog);
  dialog.GetEventHandler()->ProcessEvent(event);
}

// A double click on the graph at a value of the table's range.
void DoubleClickAt(wxDialog& dialog, double x, double y, double maxX, double maxY)
{
  wxWindow& graph = Control<wxWindow>(dialog, CSplineDialog::IDC_GRAPH);
  const wxSize size = graph.GetClientSize();
  wxMouseEvent click(wxEVT_LEFT_DCLICK);
  // The plot is taken to lie 8 pixels inside the client area, with y growing upwards and both
  // ranges starting at 0. In a client area of 216 by 116, the value (5, 8) of a 10 by 10 range
  // falls on x 8 + 100 = 108 and y 8 + 20 = 28. Adding 0.5 rounds to the nearest pixel.
  click.SetPosition(wxPoint(8 + int(x / maxX * (size.x - 16) + 0.5), 8 + int((maxY - y) / maxY * (size.y - 16) + 0.5)));
  click.SetEventObject(&graph);
  graph.GetEventHandler()->ProcessEvent(click);
}

void SetFields(wxDialog& dialog, std::initializer_list<std::pair<int, const char*>> fields)
{
  for (const auto& field : fields)
    Control<wxTextCtrl>(dialog, field.first).SetValue(field.second);
}
} // namespace

TEST(SplineDialog, OkHandsTheEditedTableBackAndCancelKeepsIt)
{
  TempFolder folder;
  const std::string path = folder.Write("table.txt", kCompactTable);
  CSpline table = ReadTable(path);

  std::string title;
  bool ticksShown = true;
  unsigned listed = 0;
  // The action must be registered before DoModal, which blocks until the dialog closes. It runs
  // inside that call, so the locals captured by reference are filled in when DoModal returns.
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    title = dialog.GetTitle().utf8_string();
    ticksShown = Control<wxCheckBox>(dialog, CSplineDialog::IDC_TICKS).IsShown();
    DoubleClickAt(dialog, 5, 8, 10, 10);
    listed = Control<wxListBox>(dialog, CSplineDialog::IDC_VALUES).GetCount();
    Press(dialog, wxID_OK);
  });
  EXPECT_EQ(CSpline::DoModal(table, false, 0), ArdentaLib::IDOK);
  EXPECT_EQ(title, "load") << "the table's name";
  EXPECT_FALSE(ticksShown) << "no ticks for an x range other than 0 to 8";
  EXPECT_EQ(listed, 3u);
  ASSERT_EQ(table.GetSize(), 3u);
  // The point comes from a whole pixel and can miss the requested value by up to half a pixel's
  // share of the range, hence a tolerance instead of equality.
  EXPECT_NEAR(table.GetXAt(1), 5, 0.05);
  EXPECT_NEAR(table.GetYAt(1), 8, 0.1);

  WriteTable(path, table);
  const CSpline reread = ReadTable(path);
  ASSERT_EQ(reread.GetSize(), 3u) << "the edited table survives its file";
  // Compared with the edited table rather than with 5 and 8, because the file must keep the uneven
  // digits that the pixel rounding can produce.
  EXPECT_DOUBLE_EQ(reread.GetXAt(1), table.GetXAt(1));
  EXPECT_DOUBLE_EQ(reread.GetYAt(1), table.GetYAt(1));

  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    DoubleClickAt(dialog, 2, 2, 10, 10);
    Press(dialog, wxID_CANCEL);
  });
  const CSpline before = table;
  EXPECT_EQ(CSpline::DoModal(table, false, 0), ArdentaLib::IDCANCEL);
  EXPECT_EQ(table, before);
}

TEST(SplineDialog, OkEndsTheHistoryAndItsKnotGoesWhenTheCurveDoesNotNeedIt)
{
  TempFolder folder;
  CSpline table = ReadTable(folder.Write("table.txt", kCompactTable));
  std::vector<std::string> lines;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    for (const wxString& line : Control<wxListBox>(dialog, CSplineDialog::IDC_VALUES).GetStrings())
      lines.push_back(line.utf8_string());
    DoubleClickAt(dialog, 2, 5, 10, 10); // left of the history: refused
    Press(dialog, wxID_OK);
  });
  // The history ends at x 4, so the editor puts a knot there on the straight line from (0, 0) to
  // (10, 10) and lists the dashes after it. The refused click leaves the curve straight, so the
  // knot adds nothing and OK drops it: two points remain.
  EXPECT_EQ(CSpline::DoModal(table, true, 4), ArdentaLib::IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"0   0", "4   4", "--------", "10   10"}));
  EXPECT_EQ(table.GetSize(), 2u);
}

TEST(SplineDialog, NewMarginsAreCheckedAndAddEndPoints)
{
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  TempFolder folder;
  CSpline table = ReadTable(folder.Write("table.txt", kCompactTable));
  bool openAfterBadMargins = false;
  std::string minYShown;
  TulmorTesting::ActOnNextModal([&](wxDialog& editor) {
    // Registered from within the editor's own action, for the margins dialog that the options
    // command opens. The Press that opens it returns only after that dialog has closed, so the
    // editor's fields can be checked right behind it.
    TulmorTesting::ActOnNextModal([&](wxDialog& margins) {
      minYShown = Control<wxTextCtrl>(margins, CMarginsDlg::IDC_MIN_Y).GetValue().utf8_string();
      // Equal limits leave an empty x range. The dialog reports this and stays open, so the same
      // action can correct the fields and press OK again.
      SetFields(margins, {{CMarginsDlg::IDC_MIN_X, "5"}, {CMarginsDlg::IDC_MAX_X, "5"}});
      Press(margins, wxID_OK);
      openAfterBadMargins = margins.IsModal();
      SetFields(margins, {{CMarginsDlg::IDC_MIN_X, "-2"}, {CMarginsDlg::IDC_MAX_X, "12"}});
      Press(margins, wxID_OK);
    });
    Press(editor, CSplineDialog::IDC_OPTIONS);
    EXPECT_EQ(Control<wxTextCtrl>(editor, CSplineDialog::IDC_MIN_X).GetValue(), "-2");
    Press(editor, wxID_OK);
  });
  EXPECT_EQ(CSpline::DoModal(table, false, 0), ArdentaLib::IDOK);
  EXPECT_EQ(minYShown, "0");
  EXPECT_TRUE(openAfterBadMargins);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_NE(messages.Last().text.find("This doesn't hold for the margins of X."), std::string::npos)
    << messages.Last().text;
  // Widening 0 to 10 into -2 to 12 adds a point at each new end with the y of the old end: (-2,
  // 0), (0, 0), (10, 10), (12, 10).
  ASSERT_EQ(table.GetSize(), 4u);
  EXPECT_EQ(table.GetXAt(0), -2);
  EXPECT_EQ(table.GetYAt(0), 0);
  EXPECT_EQ(table.GetXAt(3), 12);
  EXPECT_EQ(table.GetYAt(3), 10);
  EXPECT_EQ(table.GetMinX(), -2);
  EXPECT_EQ(table.GetMaxX(), 12);
}

TEST(SplineDialog, AReadOnlyViewRefusesEditsAndNeverChangesTheTable)
{
  TempFolder folder;
  CSpline table = ReadTable(folder.Write("table.txt", kCompactTable));
  const CSpline before = table;
  unsigned listedAfterMargins = 0;
  TulmorTesting::ActOnNextModal([&](wxDialog& editor) {
    DoubleClickAt(editor, 5, 8, 10, 10);
    TulmorTesting::ActOnNextModal([&](wxDialog& margins) {
      SetFields(margins, {{CMarginsDlg::IDC_MIN_X, "-2"}});
      Press(margins, wxID_OK);
    });
    Press(editor, CSplineDialog::IDC_OPTIONS);
    // Three lines are the two original points and the new end point at -2; had the double click
    // been accepted, there would be four.
    listedAfterMargins = Control<wxListBox>(editor, CSplineDialog::IDC_VALUES).GetCount();
    Press(editor, wxID_OK);
  });
  EXPECT_EQ(CSpline::DoReadOnlyModal(table, false, 0), ArdentaLib::IDOK);
  EXPECT_EQ(listedAfterMargins, 3u) << "the options still act on the view's copy";
  EXPECT_EQ(table, before);
}

TEST(SplineDialog, HostCommandsSwitchTheMethodAndThinOut)
{
  // The y values run 0, 1, 2, 3 and then stay at 3, so two straight pieces describe all nine
  // points and thinning out needs only x 0, 3 and 8.
  CSpline table;
  for (int x = 0; x <= 8; ++x)
    table.Add(x, x < 4 ? x : 3);
  table.SetMaxX(8);
  table.SetMaxY(4);
  table.SetMinY(0);
  bool ticksShown = false;
  TulmorTesting::ActOnNextModal([&](wxDialog& editor) {
    ticksShown = Control<wxCheckBox>(editor, CSplineDialog::IDC_TICKS).IsShown();
    Press(editor, CSplineDialog::IDC_SPLINE, wxEVT_MENU);
    Press(editor, CSplineDialog::ID_THIN_OUT, wxEVT_MENU);
    Press(editor, wxID_OK);
  });
  EXPECT_EQ(CSpline::DoModal(table, false, 0), ArdentaLib::IDOK);
  EXPECT_TRUE(ticksShown);
  EXPECT_TRUE(table.GetTableLinear()) << "thinning out makes the table linear";
  std::vector<double> xs;
  for (unsigned i = 0; i < table.GetSize(); ++i)
    xs.push_back(table.GetXAt(i));
  EXPECT_EQ(xs, (std::vector<double>{0, 3, 8}));
}

TEST(SplineDialog, AnExceptionWhileItRunsAnswersCancelAndKeepsTheTable)
{
  TempFolder folder;
  CSpline table = ReadTable(folder.Write("table.txt", kCompactTable));
  const CSpline before = table;
  // A handler of the editor throws while the event loop handles its event.
  TulmorTesting::ActOnNextModal([](wxDialog& editor) {
    DoubleClickAt(editor, 5, 8, 10, 10);
    editor.Bind(
      wxEVT_MENU, [](wxCommandEvent&) { throw std::runtime_error("lost"); }, wxID_HIGHEST + 1);
    wxCommandEvent event(wxEVT_MENU, wxID_HIGHEST + 1);
    // SafelyProcessEvent catches what a handler throws and passes it to wx's exception handling,
    // whereas ProcessEvent would let it escape through this action.
    editor.GetEventHandler()->SafelyProcessEvent(event);
  });
  EXPECT_EQ(CSpline::DoModal(table, false, 0), ArdentaLib::IDCANCEL);
  EXPECT_EQ(table, before);
  EXPECT_EQ(TulmorTesting::FindModalDialog(), nullptr);
}

TEST(EditPointDlg, RefusesAnXOutsideItsLimitsAndFixesTheXOfAnEndPoint)
{
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  bool openAfterRefusal = false;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Edit point");
    SetFields(dialog, {{CEditPointDlg::IDC_X, "2.1"}, {CEditPointDlg::IDC_Y, "7"}});
    Press(dialog, wxID_OK);
    openAfterRefusal = dialog.IsModal();
    // Beyond the limit of 2 by half a millionth, yet accepted: the limits have a small tolerance.
    // Floats just above 2 are about 0.00000024 apart, so this text becomes a value two steps above
    // 2, and the exact comparison below would notice if it were clamped to 2.
    SetFields(dialog, {{CEditPointDlg::IDC_X, "2.0000005"}});
    Press(dialog, wxID_OK);
  });
  float x = 1.5f, y = 3;
  EXPECT_TRUE(EditSplinePoint(x, y, 1, 2));
  EXPECT_TRUE(openAfterRefusal);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Last().text, "N.B.: X between 1 and 2");
  EXPECT_EQ(x, 2.0000005f);
  EXPECT_EQ(y, 7);

  // Equal limits, 2 and 2, stand for an end point: x cannot be edited and the note about the
  // allowed range stays empty.
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    EXPECT_FALSE(Control<wxTextCtrl>(dialog, CEditPointDlg::IDC_X).IsEditable());
    EXPECT_EQ(Control<wxWindow>(dialog, CEditPointDlg::IDC_NOTE).GetLabel(), "");
    SetFields(dialog, {{CEditPointDlg::IDC_Y, "not a number"}});
    Press(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal()) << "a field that is no number keeps the dialog open";
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(EditSplinePoint(x, y, 2, 2));
  EXPECT_EQ(messages.Last().text, "Please enter a number.");
  EXPECT_EQ(y, 7);
}
