// The rules of the shell's small dialogs: the go-to dialog's bounds and
// coordinates, the name the emission-loads export completes, and the order in
// which the new-project dialog refuses its fields.

#include "app/core/dialogrules.h"

#include <gtest/gtest.h>

#include <string>

#include "algorithms/studyarea.h"

// The numbers tell truncation from its neighbours: rounding down would turn -10.7 into -11 and
// -0.7 into -1, and rounding to the nearest would turn 5.9 into 6.
TEST(GotoRules, TheStudyAreaBoundsAreTruncatedTowardZero)
{
  StudyAreaExtent extent;
  // Rows and columns differ so that mixing them up shows: the x end would be -10.7 + 3 * 2.5 =
  // -3.2 instead of -0.7.
  extent.rows = 3;
  extent.columns = 4;
  extent.xll = -10.7;
  extent.yll = 5.9;
  extent.cellSize = 2.5;
  const GotoBounds bounds = StudyAreaGotoBounds(extent);
  EXPECT_EQ(bounds.minX, -10);
  EXPECT_EQ(bounds.maxX, 0) << "-10.7 + 4 * 2.5 = -0.7";
  EXPECT_EQ(bounds.minY, 5);
  EXPECT_EQ(bounds.maxY, 13) << "5.9 + 3 * 2.5 = 13.4";
}

// Blanks around the number are dropped, but one inside it ("1 5") makes it no integer. "-15" is
// read as a number and only then found out of range.
TEST(GotoRules, ACoordinateIsAWholeNumberWithinTheBoundsBothIncluded)
{
  const struct
  {
    const char* text;
    BoundedIntegerCheck check;
    int value;
  } cases[] = {
    {"10", BoundedIntegerCheck::Accepted, 10},      {"20", BoundedIntegerCheck::Accepted, 20},
    {" \t15 ", BoundedIntegerCheck::Accepted, 15},  {"+12", BoundedIntegerCheck::Accepted, 12},
    {"9", BoundedIntegerCheck::OutOfRange, 0},      {"21", BoundedIntegerCheck::OutOfRange, 0},
    {"-15", BoundedIntegerCheck::OutOfRange, 0},    {"", BoundedIntegerCheck::NotAnInteger, 0},
    {"15.5", BoundedIntegerCheck::NotAnInteger, 0}, {"1 5", BoundedIntegerCheck::NotAnInteger, 0},
    {"x15", BoundedIntegerCheck::NotAnInteger, 0},  {"-", BoundedIntegerCheck::NotAnInteger, 0},
    {"--15", BoundedIntegerCheck::NotAnInteger, 0}, {"99999999999", BoundedIntegerCheck::NotAnInteger, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // Set anew for each row, so a refused 9 or 21 that was stored all the same would show against
    // the expected 0.
    int value = 0;
    EXPECT_EQ(CheckBoundedInteger(c.text, 10, 20, value), c.check);
    EXPECT_EQ(value, c.value) << "a refused text leaves the value";
  }
  int value = 0;
  // A range wholly below zero, which the table's bounds of 10 and 20 do not cover.
  EXPECT_EQ(CheckBoundedInteger("-5", -10, -1, value), BoundedIntegerCheck::Accepted);
  EXPECT_EQ(value, -5);
}

// The full stop is looked for in the whole path, not just in the last part, and an empty name
// still gets the extension.
TEST(ExportLoadsRules, CsvIsAppendedOnlyToANameWithoutAnyFullStop)
{
  EXPECT_EQ(WithCsvExtensionWhenBare("/data/loads"), "/data/loads.csv");
  EXPECT_EQ(WithCsvExtensionWhenBare("/data/loads.txt"), "/data/loads.txt");
  EXPECT_EQ(WithCsvExtensionWhenBare("/data/v1.2/loads"), "/data/v1.2/loads") << "the folder holds a full stop";
  EXPECT_EQ(WithCsvExtensionWhenBare(""), ".csv");
}

// Rows with two faults fix the order: a blank name wins over an empty folder, and zero rows win
// over zero columns.
TEST(NewProjectRules, TheFieldsAreRefusedInTheDialogsOrderAfterTrimming)
{
  // Passes only if the blanks around name and folder are no fault; the blank description is there
  // to be replaced by the default.
  const NewProjectFields valid{" Rhine ", " /projects ", "  ", 10, 20, 100, -5, 0};
  const struct
  {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(NewProjectFields&);
    NewProjectProblem problem;
  } cases[] = {
    {"nothing", [](NewProjectFields&) {}, NewProjectProblem::None},
    {"blank name and folder",
     [](NewProjectFields& f) {
       f.name = " \t";
       f.folder = "";
     },
     NewProjectProblem::EmptyName},
    {"blank folder", [](NewProjectFields& f) { f.folder = "  "; }, NewProjectProblem::EmptyFolder},
    {"no rows nor columns",
     [](NewProjectFields& f) {
       f.rows = 0;
       f.columns = 0;
     },
     NewProjectProblem::ZeroRows},
    {"no columns", [](NewProjectFields& f) { f.columns = 0; }, NewProjectProblem::ZeroColumns},
    {"no cell size", [](NewProjectFields& f) { f.cellSize = 0; }, NewProjectProblem::ZeroCellSize},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A fresh copy for each row, since the check writes trimmed texts and the default description
    // back into the fields.
    NewProjectFields fields = valid;
    c.spoil(fields);
    EXPECT_EQ(CheckNewProjectFields(fields, "New project"), c.problem);
    // Checked for the refused rows too: the description is filled in whatever problem is found.
    EXPECT_EQ(fields.description, "New project") << "an empty description takes the default";
  }
  NewProjectFields fields = valid;
  fields.description = " Delta ";
  // The answer is ignored here; what counts is the trimmed text left in the fields.
  CheckNewProjectFields(fields, "New project");
  EXPECT_EQ(fields.name, "Rhine");
  EXPECT_EQ(fields.folder, "/projects");
  EXPECT_EQ(fields.description, "Delta");
}
