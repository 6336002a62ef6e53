// The source view's property grid on its own: option rows keep the chosen
// index, real rows read any text, per-substance rows read only whole
// numbers, the 0..100 rows refuse other values with their message, and a
// disabled page disables every row.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "app/shell/propertygrid.h"
#include "platform/messageservice.h"

namespace
{
// Hosts a QuaskoPropertyGrid in a shown frame with a recording message service in place, so a test
// can count and read the refusals. Each test appends the rows it needs and keeps plain pointers to
// them, then changes values through the row or through the inner wxPropertyGrid and checks what
// the row holds.
struct PropertyGridFixture
{
  PropertyGridFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(600, 400));
    grid = new QuaskoPropertyGrid(frame, 1004);
    frame->Show();
  }
  ~PropertyGridFixture()
  {
    // The rows belong to the grid: nothing of the test outlives the frame.
    frame->Destroy();
    // Carries out the deletion queued by Destroy while messages and scope still exist, since
    // members are destroyed only after this body.
    wxTheApp->ProcessIdle();
  }

  // Must stay declared before scope, which is built from it: members are constructed in this order
  // and destroyed in reverse.
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope{messages};
  wxFrame* frame;
  QuaskoPropertyGrid* grid;
};

std::string Text(wxPGProperty* row)
{
  return row->GetValueAsString().utf8_string();
}
} // namespace

TEST(QuaskoPropertyGrid, AnOptionRowKeepsTheChosenIndexAndNoneOutOfRange)
{
  PropertyGridFixture fixture;
  auto* row = new CMyPropertyGridOptionsProperty(20512);
  fixture.grid->Append(row);
  // Options 0 and 2 share a text, so finding the choice by its text could not tell them apart.
  row->SetOptions({"Points", "Lines", "Points"});
  EXPECT_EQ(row->GetSelectedOption(), -1);
  row->SelectOption(2);
  EXPECT_EQ(row->GetSelectedOption(), 2) << "a repeated text is its own option";
  EXPECT_EQ(Text(row), "Points");
  for (int outside : {-1, 3, 10})
  {
    // Goes back to a valid choice first, so each outside index has to clear it rather than find -1
    // left by the round before. With three options, 3 is the first index past the end.
    row->SelectOption(1);
    row->SelectOption(outside);
    EXPECT_EQ(row->GetSelectedOption(), -1) << outside;
    EXPECT_EQ(Text(row), "") << outside;
  }
  fixture.grid->GetGrid()->ChangePropertyValue(row, wxVariant(1L));
  EXPECT_EQ(row->GetSelectedOption(), 1) << "a choice in the list";
}

TEST(QuaskoPropertyGrid, RealRowsReadAnyTextAndSubstanceRowsOnlyWholeNumbers)
{
  PropertyGridFixture fixture;
  auto* share = new CBoundedNumberSubProp(1.0 / 3.0, 20502);
  fixture.grid->Append(share);
  EXPECT_EQ(Text(share), "0.333333333333333");
  struct Case
  {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"abc", 0.0}, Case{"", 0.0}, Case{" 12.5 ", 12.5}, Case{"7kg", 7.0}})
  {
    wxVariant value = share->GetValue();
    // Converts into a local variant, so the row keeps its own value. Text with no leading number
    // gives 0, and "7kg" gives the 7 it starts with.
    share->StringToValue(value, c.text);
    EXPECT_EQ(value.GetDouble(), c.value) << "'" << c.text << "'";
  }

  auto* efficiency = new CRendementIWWTProp("N", "Nitrogen", " 40 ", nullptr, "Base");
  fixture.grid->Append(efficiency);
  double value = 0.0;
  EXPECT_TRUE(efficiency->GetValueAsDouble(value));
  EXPECT_EQ(value, 40.0);
  // Here the whole text must be a number, apart from spaces around it: " 40 " reads as 40, "12abc"
  // fails, yet the row still keeps the text.
  efficiency->SetValue(wxString("12abc"));
  EXPECT_FALSE(efficiency->GetValueAsDouble(value));
  EXPECT_EQ(efficiency->GetValueAsText(), "12abc");
}

TEST(QuaskoPropertyGrid, PercentRowsRefuseValuesOutsideZeroToHundred)
{
  PropertyGridFixture fixture;
  wxPropertyGrid* grid = fixture.grid->GetGrid();
  auto* share = new CBoundedNumberSubProp(10.0, 20502);
  auto* rain = new CRainSensitivityProp("N", "Nitrogen", "100", nullptr, "Base");
  fixture.grid->Append(share);
  fixture.grid->Append(rain);

  struct Case
  {
    wxPGProperty* row;
    wxVariant value;
    bool accepted;
  };
  // The bound itself is allowed, so 100 passes while "100.5" does not. "12abc" is accepted by the
  // rain row although it is no number in the range.
  const Case cases[] = {
    {share, wxVariant(150.0), false}, {share, wxVariant(-0.5), false},  {share, wxVariant(100.0), true},
    {rain, wxVariant("101"), false},  {rain, wxVariant("-0.5"), false}, {rain, wxVariant("100.5"), false},
    {rain, wxVariant("12abc"), true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.value.MakeString().utf8_string());
    // Text and message count are taken anew for each case, because the cases share the rows and
    // the message service and an accepted value stays in its row.
    const std::string before = Text(c.row);
    const std::size_t boxes = fixture.messages.Count();
    EXPECT_EQ(grid->ChangePropertyValue(c.row, c.value), c.accepted);
    if (c.accepted)
      continue;
    EXPECT_EQ(Text(c.row), before);
    ASSERT_EQ(fixture.messages.Count(), boxes + 1);
    EXPECT_EQ(fixture.messages.Last().text, "Value must be between 0 and 100.");
  }
}

TEST(QuaskoPropertyGrid, DisablingThePageDisablesEverySubRowAndRowsAreFoundByNumber)
{
  PropertyGridFixture fixture;
  auto* path = new CMyPropertyGridGroupProperty(20501);
  fixture.grid->Append(path);
  wxPGProperty* share = fixture.grid->AppendIn(path, new CBoundedNumberSubProp(0.0, 20503));
  wxPGProperty* sub = fixture.grid->AppendIn(path, new CMyPropertyGridGroupProperty(wxString("Nutrients")));
  // Sits two levels below the top row, so the checks on it show that EnableAll reaches nested rows
  // and not just direct children.
  wxPGProperty* factor = fixture.grid->AppendIn(sub, new CEmissionFactorProp("N", "Nitrogen", "'kg'", "", nullptr, ""));
  EXPECT_EQ(fixture.grid->FindByItemNumber(20503), share);
  EXPECT_EQ(fixture.grid->FindByItemNumber(20509), nullptr);
  fixture.grid->EnableAll(false);
  // The cast gives the braced list one element type; path is a pointer to a derived class, and the
  // list could not be deduced from mixed types.
  for (wxPGProperty* row : {static_cast<wxPGProperty*>(path), share, sub, factor})
    EXPECT_FALSE(row->IsEnabled()) << row->GetLabel();
  fixture.grid->EnableAll(true);
  EXPECT_TRUE(factor->IsEnabled());
}
