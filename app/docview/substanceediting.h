#pragma once
// What the substances window does to the project, without a window: the
// rows of its grid, the units its unit lists offer, which of its commands
// are available, and the edits of groups and substances.
//
// Every edit checks that the project is editable at that moment
// (IsCurrentVersionEditable: the data version may have been locked since
// the window opened), changes the value
// only when it differs, sets the object's changed flag, marks the document
// modified and emits one of the substance container's signals: the list
// signal after an added or removed group or substance and after a changed
// group name, symbol, long name or unit (the views that list substances by
// name or convert by unit follow it), the changed signal after a changed
// SUM flag, external id, CAS number or list flag.
//
// @warning No wx header here.

#include <string>
#include <vector>

#include "project/unit.h"

class QuaskoBaseDoc;
class QuaskoSubstance;
class QuaskoSubstanceContainer;
class QuaskoSubstanceGroup;

// The texts a new group and a new substance start with; a new substance's
// symbol is the first of "?", "?2", "?3", ... that no substance has.
inline constexpr const char* kNewSubstanceGroupName = "new group";
inline constexpr const char* kNewSubstanceName = "new substance";
inline constexpr const char* kNewSubstanceSymbol = "?";

// ---- the grid's rows ------------------------------------------------------------------

// One row of the grid: every group has one row per substance, or one row of
// its own when it has none. The first row of a group carries the group's
// cells, so the first row of a non-empty group stands for both the group
// and its first substance.
struct QuaskoSubstanceRow
{
  // The group of the row.
  QuaskoSubstanceGroup* group = nullptr;
  // The row's substance; null on the row of an empty group.
  QuaskoSubstance* substance = nullptr;
  // On a group's first row the number of the group's rows (at least 1); 0 on
  // its other rows.
  int groupRows = 0;

  bool IsGroupRow() const { return groupRows > 0; }
};

// The rows of the groups in order, each group's substances in order.
std::vector<QuaskoSubstanceRow> BuildSubstanceRows(const QuaskoSubstanceContainer& substances);

// The units a substance may be given: the symbols in ascending order of
// their value; of units with the same value only the first in symbol order.
std::vector<std::string> SubstanceUnitChoices(const QuaskoUnitTable& units);

// ---- command availability -------------------------------------------------------------

// Editable, and fewer groups than a data version loads (project limits):
// a further group would be stored and then never loaded again.
bool CanAddSubstanceGroup(QuaskoBaseDoc& document);
// Editable, a group, and fewer substances in it than a data version loads.
bool CanAddSubstance(const QuaskoBaseDoc& document, const QuaskoSubstanceGroup* group);
// Editable, and the row is a substance's row whose substance is not in use
// (its in-use flag as last marked), or the row of an empty group.
bool CanDeleteSubstanceRow(const QuaskoBaseDoc& document, const QuaskoSubstanceRow& row);

// ---- adding and deleting ----------------------------------------------------------------

// A new group named kNewSubstanceGroupName, appended last; null when it may
// not be added. Emits the list signal.
QuaskoSubstanceGroup* AddSubstanceGroup(QuaskoBaseDoc& document);
// A new substance appended to the group: a free symbol (FreeSubstanceSymbol),
// kNewSubstanceName, unit "g"; null when it may not be added. Emits the list
// signal.
QuaskoSubstance* AddSubstance(QuaskoBaseDoc& document, QuaskoSubstanceGroup* group);
// "?" when no substance has it, else the first of "?2", "?3", ... that none
// has.
std::string FreeSubstanceSymbol(const QuaskoSubstanceContainer& substances);

// The question before a delete: the substance's (by its long name) or the
// group's.
std::string DeleteSubstanceQuestion(const QuaskoSubstance& substance);
std::string DeleteSubstanceGroupQuestion(const QuaskoSubstanceGroup& group);
// Deletes the row's substance, or on the row of an empty group the group,
// after the user answered Yes to its question. The in-use flags are marked
// anew first, so a substance that some source uses is never deleted. True
// when something was deleted (the list signal was emitted).
bool DeleteSubstanceRow(QuaskoBaseDoc& document, const QuaskoSubstanceRow& row);

// ---- edits: each answers whether it changed the project --------------------------------

// The name, trimmed of surrounding white space.
bool RenameSubstanceGroup(QuaskoBaseDoc& document, QuaskoSubstanceGroup* group, const std::string& text);
// A click on a check box gives the flag its other value.
bool ToggleSubstanceGroupSum(QuaskoBaseDoc& document, QuaskoSubstanceGroup* group);
// The symbol as typed (blanks stay). The symbol names the substance's output
// folder, so a symbol that another substance has (blanks around either
// aside, since a load trims them) is refused with a message.
bool SetSubstanceSymbol(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text);
// The long name, trimmed.
bool SetSubstanceLongName(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text);
// A unit of the unit table.
bool SetSubstanceUnit(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& unit);
// Digits only (an empty text is 0), up to the largest int the id is stored
// as; any other text changes nothing and is refused with a message.
bool SetSubstanceExternalId(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text);
// Whether the external id's field takes the key: a digit, Delete (127) or
// Backspace (8).
bool IsExternalIdKey(int key);
// The text as typed.
bool SetSubstanceCasNumber(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text);

// The substance's three list flags, as the grid's check-box columns show
// them.
enum class QuaskoSubstanceFlag
{
  Eprtr,
  WfdPriority,
  WfdPriorityHazardous,
};
bool GetSubstanceFlag(const QuaskoSubstance& substance, QuaskoSubstanceFlag flag);
// A click on a check box gives the flag its other value.
bool ToggleSubstanceFlag(QuaskoBaseDoc& document, QuaskoSubstance* substance, QuaskoSubstanceFlag flag);
