// The property grid's further rows under a virtual display, each edited
// through the control the grid opens for it: a check box toggled by space,
// click and double click, a password typed but never shown, a slider moved,
// a height-and-width pair refused and accepted, icon and image options
// chosen from their lists, two buttons and a dialog button clicked, and the
// painted description area of an owner-drawn row.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/propgrid/editors.h>
#include <wx/textctrl.h>

#include "app/shell/customproperties.h"
#include "app/shell/propertygrid.h"
#include "platform/messageservice.h"

namespace
{
// Gives each test a shown frame with a property grid in it, and a recorder that stands in as the
// message service. The recorder is declared before the scope that refers to it, so it outlives
// that scope. The destructor's body runs before either ends, so messages raised while the frame
// goes are still recorded.
struct CustomRowsFixture
{
  CustomRowsFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "rows", wxDefaultPosition, wxSize(600, 400));
    manager = new QuaskoPropertyGrid(frame, 1004);
    grid = manager->GetGrid();
    frame->Show();
    // The size event and the pumped events lay the grid out before an editor opens, because the
    // click cases below compute their positions from the control's real size.
    frame->SendSizeEvent();
    wxYield();
    wxTheApp->ProcessIdle();
  }
  ~CustomRowsFixture()
  {
    // Destroy only schedules a top-level window for deletion, and the idle pass then deletes it.
    // Without that pass, frames would pile up over the cases of the loop below.
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }

  // Selects the row with its editor open; its main control.
  wxWindow* Edit(wxPGProperty* row)
  {
    // The second argument also gives the editor the focus. Buttons are not returned here: they sit
    // in the grid's secondary control, which the cases fetch themselves.
    grid->SelectProperty(row, true);
    return grid->GetEditorControl();
  }

  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope{messages};
  wxFrame* frame;
  QuaskoPropertyGrid* manager;
  wxPropertyGrid* grid;
};

// ProcessEvent runs the handlers before it returns, so a result can be checked on the next line
// without pumping events.
void Send(wxWindow* control, wxEvent& event)
{
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

// Setters such as SetSelection change a control without sending an event. A case therefore sets
// the new state first and then calls this, so the handler reads the new state.
void SendCommand(wxWindow* control, wxEventType type)
{
  wxCommandEvent event(type, control->GetId());
  Send(control, event);
}

// Types a text into the row's text editor and ends the edit.
void Type(wxPropertyGrid* grid, wxWindow* editor, const wxString& text)
{
  // A failed assertion leaves only this helper, and the caller goes on. SetValue, unlike
  // ChangeValue, sends a text event, so the grid knows of the edit before it is told to commit.
  auto* field = dynamic_cast<wxTextCtrl*>(editor);
  ASSERT_NE(field, nullptr);
  field->SetValue(text);
  grid->CommitChangesFromEditor();
}

wxBitmap Square(const wxColour& colour)
{
  wxBitmap bitmap(16, 16);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(colour));
  dc.Clear();
  return bitmap;
}

// The cases pick options by position: 0 is Red, 1 Green, 2 Blue.
std::vector<CImageOption> Options()
{
  return {{"Red", Square(*wxRED)}, {"Green", Square(*wxGREEN)}, {"Blue", Square(*wxBLUE)}};
}
} // namespace

TEST(CustomPropertyRows, EachRowIsEditedThroughItsOwnControl)
{
  struct Case
  {
    const char* name;
    // A function rather than a ready row, so that each row and its bitmaps are built only when its
    // case runs. The row is never deleted here, since an appended property belongs to the grid.
    std::function<wxPGProperty*()> make;
    // Edits through the open editor (its main control given).
    std::function<void(CustomRowsFixture&, wxPGProperty*, wxWindow*)> edit;
    const char* value;    // the row's value afterwards
    const char* message;  // the last message, "" for none
  };
  // The pair rows take height, width, height range and width range, so they start as "20, 5".
  // "250, 5" breaks the height limit of 200. In "30,-1" the height is fine but the width is below
  // 0, and the whole pair is refused: the value stays "20, 5", not "30, 5". " 200 ,50" shows that
  // both upper limits are allowed, that stray spaces are ignored and that the value is written
  // back as "200, 50".
  const Case cases[] = {
    {"check box, space bar", [] { return new CCheckBoxProp("Visible", false); },
     [](CustomRowsFixture&, wxPGProperty*, wxWindow* box) {
       wxKeyEvent space(wxEVT_KEY_DOWN);
       space.m_keyCode = WXK_SPACE;
       Send(box, space);
     },
     "True", ""},
    {"check box, click on the box", [] { return new CCheckBoxProp("Visible", true); },
     [](CustomRowsFixture&, wxPGProperty*, wxWindow* box) {
       wxMouseEvent click(wxEVT_LEFT_DOWN);
       // Both coordinates come from the height, which keeps the point near the left end however
       // wide the control is: a height of 20 gives (11, 10).
       click.SetPosition(wxPoint(box->GetClientSize().y / 2 + 1, box->GetClientSize().y / 2));
       Send(box, click);
     },
     "False", ""},
    {"check box, double click", [] { return new CCheckBoxProp("Visible", false); },
     [](CustomRowsFixture&, wxPGProperty*, wxWindow* box) {
       // Sent without a single click before it, so one toggle is expected, from False to True.
       wxMouseEvent click(wxEVT_LEFT_DCLICK);
       click.SetPosition(wxPoint(box->GetClientSize().y / 2 + 1, box->GetClientSize().y / 2));
       Send(box, click);
     },
     "True", ""},
    {"slider", [] { return new CSliderProp("Level", 10, 0, 50); },
     [](CustomRowsFixture&, wxPGProperty*, wxWindow* control) {
       auto* slider = dynamic_cast<CPropSliderCtrl*>(control);
       ASSERT_NE(slider, nullptr);
       // The range and the start position must have reached the control from the row before it is
       // moved.
       EXPECT_EQ(slider->GetMax(), 50);
       EXPECT_EQ(slider->GetValue(), 10);
       slider->SetValue(37);
       SendCommand(slider, wxEVT_SLIDER);
     },
     "37", ""},
    {"pair, height too large", [] { return new CBoundedNumberPairProp("Size", 20, 5, {10, 200}, {0, 50}); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow* editor) { Type(f.grid, editor, "250, 5"); }, "20, 5",
     "Height value must be between 10 and 200."},
    {"pair, width too small", [] { return new CBoundedNumberPairProp("Size", 20, 5, {10, 200}, {0, 50}); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow* editor) { Type(f.grid, editor, "30,-1"); }, "20, 5",
     "Width value must be between 0 and 50."},
    {"pair, no pair", [] { return new CBoundedNumberPairProp("Size", 20, 5, {10, 200}, {0, 50}); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow* editor) { Type(f.grid, editor, "30"); }, "20, 5",
     "Enter two whole numbers separated by a comma."},
    {"pair, accepted", [] { return new CBoundedNumberPairProp("Size", 20, 5, {10, 200}, {0, 50}); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow* editor) { Type(f.grid, editor, " 200 ,50"); }, "200, 50",
     ""},
    {"icon list", [] { return new CIconListProp("Symbol", Options(), 0); },
     [](CustomRowsFixture&, wxPGProperty*, wxWindow* control) {
       auto* list = dynamic_cast<CIconCombo*>(control);
       ASSERT_NE(list, nullptr);
       EXPECT_EQ(list->GetCount(), 3u);
       EXPECT_TRUE(list->HasFlag(wxCB_READONLY)) << "no text field";
       EXPECT_TRUE(list->GetOption(2).image.IsOk());
       list->SetSelection(2);
       SendCommand(list, wxEVT_COMBOBOX);
     },
     "Blue", ""},
    {"extended combo box", [] { return new CComboBoxExProp("Colour", Options()); },
     [](CustomRowsFixture&, wxPGProperty*, wxWindow* control) {
       auto* box = dynamic_cast<wxBitmapComboBox*>(control);
       ASSERT_NE(box, nullptr);
       // This row is made without a starting choice, unlike the icon list, which is given 0.
       EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
       EXPECT_TRUE(box->GetItemBitmap(1).IsOk());
       box->SetSelection(1);
       SendCommand(box, wxEVT_COMBOBOX);
     },
     "Green", ""},
    {"two buttons, left", [] { return new CTwoButtonsProp("Both", "text"); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow*) {
       // The count is asserted before a button is fetched by index. The clicks leave the row's
       // text as it was and show only in the message.
       auto* buttons = dynamic_cast<wxPGMultiButton*>(f.grid->GetEditorControlSecondary());
       ASSERT_NE(buttons, nullptr);
       ASSERT_EQ(buttons->GetCount(), 2u);
       SendCommand(buttons->GetButton(0), wxEVT_BUTTON);
     },
     "text", "Left button clicked"},
    {"two buttons, right", [] { return new CTwoButtonsProp("Both", "text"); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow*) {
       auto* buttons = dynamic_cast<wxPGMultiButton*>(f.grid->GetEditorControlSecondary());
       ASSERT_NE(buttons, nullptr);
       SendCommand(buttons->GetButton(1), wxEVT_BUTTON);
     },
     "text", "Right button clicked"},
    {"custom dialog", [] { return new CCustomDlgProp("Dialog", "Old value"); },
     [](CustomRowsFixture& f, wxPGProperty*, wxWindow*) {
       // With one button, the secondary control is the button itself. Its click both changes the
       // value and leaves a message.
       wxWindow* button = f.grid->GetEditorControlSecondary();
       ASSERT_NE(button, nullptr);
       SendCommand(button, wxEVT_BUTTON);
     },
     "New value", "Show your dialog here..."},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new fixture for each case starts the recorder at no messages, which the count below relies
    // on.
    CustomRowsFixture fixture;
    wxPGProperty* row = fixture.manager->Append(c.make());
    wxWindow* editor = fixture.Edit(row);
    ASSERT_NE(editor, nullptr);
    // An assertion that fails inside the edit returns only from that function, so the expectations
    // below still run and report under the same case name.
    c.edit(fixture, row, editor);
    EXPECT_EQ(row->GetValueAsString().utf8_string(), c.value);
    EXPECT_EQ(fixture.messages.Last().text, c.message);
    EXPECT_LE(fixture.messages.Count(), 1u) << "told once";
  }
}

TEST(CustomPropertyRows, APasswordIsTypedAndKeptButShownOnlyAsAsterisks)
{
  CustomRowsFixture fixture;
  auto* row = new CPasswordProp("Password", "old", "The database password");
  fixture.manager->Append(row);
  auto* field = dynamic_cast<wxTextCtrl*>(fixture.Edit(row));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->HasFlag(wxTE_PASSWORD)) << "the field masks what is typed";
  EXPECT_FALSE(row->IsPasswordReadOnly());
  // Seven characters are typed, so both shown forms are seven asterisks; only GetPassword gives
  // the text itself.
  Type(fixture.grid, field, "s3cret!");
  EXPECT_EQ(row->GetPassword(), "s3cret!");
  EXPECT_EQ(row->GetValueAsString(), "*******");
  EXPECT_EQ(row->GetDisplayedString(), "*******");
  EXPECT_EQ(fixture.messages.Count(), 0u);

  // A read-only or disabled row opens no field to change it.
  fixture.grid->ClearSelection();
  // The selection is cleared first so that the next Edit builds a new editor under the changed
  // flag instead of keeping the open one.
  row->ChangeFlag(wxPG_PROP_READONLY, true);
  EXPECT_TRUE(row->IsPasswordReadOnly());
  auto* readOnly = dynamic_cast<wxTextCtrl*>(fixture.Edit(row));
  // Either outcome is accepted: no text field at all, or one that can't be edited.
  EXPECT_TRUE(!readOnly || !readOnly->IsEditable());
  // With the flag taken back, the last check depends on the disabled state alone.
  row->ChangeFlag(wxPG_PROP_READONLY, false);
  fixture.manager->EnableRow(row, false);
  EXPECT_TRUE(row->IsPasswordReadOnly());
}

TEST(CustomPropertyRows, TheSliderTakesTheGridsBackground)
{
  CustomRowsFixture fixture;
  fixture.grid->SetCellBackgroundColour(wxColour(250, 240, 200));
  // The position 80 lies outside the range 0 to 50 and is expected to be cut to 50.
  auto* row = new CSliderProp("Level", 80, 0, 50);
  fixture.manager->Append(row);
  EXPECT_EQ(row->GetPosition(), 50) << "a position past the end is the end";
  auto* slider = dynamic_cast<CPropSliderCtrl*>(fixture.Edit(row));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetBackgroundColour(), wxColour(250, 240, 200));
}

TEST(CustomPropertyRows, AnOwnerDrawnRowsDescriptionIsPaintedWhileItIsSelected)
{
  CustomRowsFixture fixture;
  auto* plain = new CTwoButtonsProp("Plain", "a", "Plain description");
  auto* drawn = new COwnerDrawDescrProp("Drawn", "b");
  fixture.manager->Append(plain);
  fixture.manager->Append(drawn);
  wxYield();
  wxTheApp->ProcessIdle();
  ASSERT_TRUE(fixture.manager->HasFlag(wxPG_DESCRIPTION));

  fixture.grid->SelectProperty(drawn);
  wxTheApp->ProcessIdle();
  // The same pointer is checked again after the other row is selected, so the painter must be
  // hidden then, not destroyed.
  wxWindow* painter = fixture.manager->GetDescriptionPainter();
  ASSERT_NE(painter, nullptr);
  EXPECT_TRUE(painter->IsShown());
  const wxRect area = painter->GetRect();
  EXPECT_GT(area.GetTop(), fixture.grid->GetRect().GetTop());
  // GetBottom names the last row inside the rectangle, hence the 1 taken off: a client height of
  // 400 ends at 399.
  EXPECT_EQ(area.GetBottom(), fixture.manager->GetClientSize().y - 1) << "down to the bottom";
  EXPECT_EQ(area.GetWidth(), fixture.manager->GetClientSize().x);
  // Another row chosen by the program: gone when the grid is idle.
  fixture.grid->SelectProperty(plain);
  wxTheApp->ProcessIdle();
  EXPECT_FALSE(painter->IsShown());

  // The painting: a gradient from the top-left to the bottom-right corner
  // and white text in the middle.
  wxBitmap picture(300, 60);
  {
    // The inner block ends the device context, which releases the bitmap before it is converted to
    // an image.
    wxMemoryDC dc(picture);
    COwnerDrawDescrProp::DrawDescription(dc, wxRect(0, 0, 300, 60));
  }
  const wxImage image = picture.ConvertToImage();
  // Compares points one pixel in from opposite corners; the top-left must be the lighter in blue
  // and green together.
  EXPECT_GT(image.GetBlue(1, 1) + image.GetGreen(1, 1), image.GetBlue(298, 58) + image.GetGreen(298, 58));
  // Counts nearly white pixels in the middle 100 by 20 of the picture, 2000 in all. The limit of
  // 240 lets slightly blended letter edges count, and more than 10 hits are enough, so the test
  // doesn't hang on a font.
  int white = 0;
  for (int x = 100; x < 200; ++x)
    for (int y = 20; y < 40; ++y)
      white += image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240;
  EXPECT_GT(white, 10) << "\"Custom Text\"";
}
