// The edit rule of the property dialog without a display: a numeric value
// takes only a text that is wholly a number, and the factory the UI
// library installs.

#include "viewer/gvpropertiesdlgbase.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PropertyText, ANumericValueTakesOnlyAWholeNumber)
{
  struct Case
  {
    std::string text;
    bool staysNumber;
    double number;
  };
  for (const Case& c : std::vector<Case>{{"12.5", true, 12.5},
                                         {" -3e2\t", true, -300},
                                         {"+4", true, 4},
                                         {"12.5 kg", false, 0},
                                         {"", false, 0},
                                         {"1,5", false, 0},
                                         {"inf", false, 0},
                                         {"+-1", false, 0}})
  {
    GvAttributeValue value = GvAttributeValue::Number(1);
    ApplyPropertyText(value, c.text);
    EXPECT_EQ(value.isNumber, c.staysNumber) << c.text;
    if (c.staysNumber)
      EXPECT_EQ(value.number, c.number) << c.text;
    else
      EXPECT_EQ(value.text, c.text);
  }
  GvAttributeValue text = GvAttributeValue::Text("a");
  ApplyPropertyText(text, "5");
  EXPECT_FALSE(text.isNumber) << "a text value stays a text";
  EXPECT_EQ(text.text, "5");
}

TEST(GvPropertiesDlgBase, MakesNothingWithoutAnInstalledFactory)
{
  GvPropertiesDlgBase::Factory previous = GvPropertiesDlgBase::SetFactory(nullptr);
  EXPECT_EQ(GvPropertiesDlgBase::Create(), nullptr);
  GvPropertiesDlgBase::SetFactory(previous);
}
