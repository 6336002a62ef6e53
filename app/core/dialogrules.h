#pragma once
// The rules of the shell's small dialogs, apart from their windows: what the
// go-to dialog accepts and remembers, the name the emission-loads export
// completes, the checks of the new-project dialog, and the creation date as
// the user's locale writes it.
//
// @warning No wx header here: the rules are tested without a display.

#include <ctime>
#include <string>

#include "framework/base/cnumbers.h"

struct StudyAreaExtent;

// ---- the go-to dialog ----------------------------------------------------------

// Inclusive bounds of a point.
struct GotoBounds
{
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
};

// The study area's extent, each end truncated toward zero: x from the
// lower-left x to it plus columns times cell size, y likewise with rows.
GotoBounds StudyAreaGotoBounds(const StudyAreaExtent& extent);

// A typed coordinate is read as a bounded whole number.
using ArdentaLib::BoundedIntegerCheck;
using ArdentaLib::CheckBoundedInteger;

// ---- the emission-loads export -------------------------------------------------

// The typed file name with ".csv" appended when it holds no full stop
// anywhere, its folders included.
std::string WithCsvExtensionWhenBare(const std::string& fileName);

// ---- the new-project dialog ----------------------------------------------------

struct NewProjectFields
{
  std::string name;
  std::string folder;
  std::string description;
  unsigned rows = 0;
  unsigned columns = 0;
  unsigned cellSize = 0;
  int lowerLeftX = 0;
  int lowerLeftY = 0;
};

// The first field that the dialog refuses, in the dialog's order.
enum class NewProjectProblem
{
  None,
  EmptyName,    // message 20548, focus on the name
  EmptyFolder,  // message 20550, focus on the folder
  ZeroRows,     // message 20549, focus on the rows
  ZeroColumns,  // message 20549, focus on the columns
  ZeroCellSize, // message 20549, focus on the cell size
};

// Trims name, folder and description (an empty description becomes
// defaultDescription) and answers the first problem; the lower-left corner
// is not checked. The fields are trimmed whatever the answer.
NewProjectProblem CheckNewProjectFields(NewProjectFields& fields, const std::string& defaultDescription);

// ---- dates ---------------------------------------------------------------------

// The date and time in the short date and time format of the user's locale
// (LC_ALL, LC_TIME or LANG of the environment), whatever locale the program
// set for itself.
std::string FormatUserDateTime(const std::tm& time);
