/*
 * Carries out the commands and cell edits of a substance grid on the project document, and
 * supplies the rows and unit choices that grid shows. An edit passes through a guard that returns
 * false or null before anything is touched, then a setter on the object, then the shared helper
 * that marks it changed and emits one signal. Deletion takes its own path, since the object is
 * gone from the container when views are told. The symbol lookup serves both new substances and
 * typed symbols, so the two follow one rule of uniqueness.
 */
#include "app/docview/substanceediting.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/docview/sourceediting.h"
#include "app/docview/versionmanagement.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/projectlimits.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "resources/tulmorresource.h"

namespace
{
// Chooses the one signal an edit emits: List for what other views show or convert by, Values for
// what they need not rebuild their lists for.
enum class Announce
{
  List,
  Values,
};

// Marks the object and the document changed and tells the views.
void Changed(QuaskoBaseDoc& document, QuaskoStoredRow& object, Announce announce)
{
  // Both flags are set before the signal goes out, so a handler that asks whether the document is
  // modified already gets the new answer.
  object.SetModified(true);
  document.SetModifiedFlag(true);
  QuaskoSubstanceContainer& substances = document.GetSubstances();
  if (announce == Announce::List)
    substances.SignalSubstanceListChanged().emit();
  else
    substances.SignalSubstanceChanged().emit();
}

// Searches the substances of all groups, not just one, because a symbol must be unique in the
// whole project. Pass the substance being edited as the exception so that it doesn't clash with
// itself; null compares against all.
bool HasSymbol(const QuaskoSubstanceContainer& substances, const std::string& symbol, const QuaskoSubstance* except)
{
  const std::string wanted = TrimName(symbol);
  for (const QuaskoSubstanceGroup* group : substances.GetGroups())
    for (const QuaskoSubstance* substance : group->GetSubstances())
      if (substance != except && TrimName(substance->GetSymbol()) == wanted)
        return true;
  return false;
}

// Any result other than Yes, such as a closed box, counts as No.
bool AskYesNo(const std::string& question)
{
  return ArdentaLib::ShowMessage(question, ArdentaLib::ApplicationCaption(),
                                 ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION) == ArdentaLib::IDYES;
}
} // namespace

// ---- rows and units ----------------------------------------------------------------------

std::vector<QuaskoSubstanceRow> BuildSubstanceRows(const QuaskoSubstanceContainer& substances)
{
  // A group of three substances gives rows with counts 3, 0, 0; an empty group gives a single row
  // with count 1 and no substance.
  std::vector<QuaskoSubstanceRow> rows;
  for (QuaskoSubstanceGroup* group : substances.GetGroups())
  {
    const auto members = group->GetSubstances();
    if (members.empty())
    {
      rows.push_back({group, nullptr, 1});
      continue;
    }
    int groupRows = static_cast<int>(members.size());
    for (QuaskoSubstance* substance : members)
    {
      rows.push_back({group, substance, groupRows});
      // Only the first row may carry the count, since a count above 0 is what marks a group row.
      groupRows = 0;
    }
  }
  return rows;
}

std::vector<std::string> SubstanceUnitChoices(const QuaskoUnitTable& units)
{
  std::vector<std::string> choices;
  const QuaskoUnit* previous = nullptr;
  for (const QuaskoUnit* unit : ListUnitsByFactor(units))
  {
    // Dropping duplicates relies on equal values being adjacent in the sorted list. Values 1, 1,
    // 1000 yield the first and third symbols.
    if (!previous || unit->GetValue() != previous->GetValue())
      choices.push_back(unit->GetSymbol());
    previous = unit;
  }
  return choices;
}

// ---- command availability ------------------------------------------------------------------

bool CanAddSubstanceGroup(QuaskoBaseDoc& document)
{
  return IsCurrentVersionEditable(document) && document.GetSubstances().GetGroups().size() < kMaxSubstanceGroups;
}

bool CanAddSubstance(const QuaskoBaseDoc& document, const QuaskoSubstanceGroup* group)
{
  // The group is tested before its substances are read, so null simply answers false.
  return IsCurrentVersionEditable(document) && group && group->GetSubstances().size() < kMaxSubstancesPerGroup;
}

// Reads the in-use flag as it stands and cannot refresh it on a const document; DeleteSubstanceRow
// does that before asking here. For a group row the group's present list decides, not the row's
// stored count, so a row built before a substance was added does not let the group go.
bool CanDeleteSubstanceRow(const QuaskoBaseDoc& document, const QuaskoSubstanceRow& row)
{
  if (!IsCurrentVersionEditable(document) || !row.group)
    return false;
  if (row.substance)
    return !row.substance->IsInUse();
  return row.group->GetSubstances().empty();
}

// ---- adding and deleting ---------------------------------------------------------------------

QuaskoSubstanceGroup* AddSubstanceGroup(QuaskoBaseDoc& document)
{
  if (!CanAddSubstanceGroup(document))
    return nullptr;
  QuaskoSubstanceGroup* group = document.AddSubstanceGroup(kNewSubstanceGroupName);
  // The document may still return null after the check above, and then nothing is marked or
  // announced.
  if (group)
    Changed(document, *group, Announce::List);
  return group;
}

std::string FreeSubstanceSymbol(const QuaskoSubstanceContainer& substances)
{
  std::string symbol = kNewSubstanceSymbol;
  // Numbering starts at 2 and fills gaps: with "?" and "?3" taken the result is "?2". The loop
  // ends because the substances are finite in number.
  for (int number = 2; HasSymbol(substances, symbol, nullptr); ++number)
    symbol = kNewSubstanceSymbol + std::to_string(number);
  return symbol;
}

QuaskoSubstance* AddSubstance(QuaskoBaseDoc& document, QuaskoSubstanceGroup* group)
{
  if (!CanAddSubstance(document, group))
    return nullptr;
  QuaskoSubstance* substance =
    document.AddSubstance(group, FreeSubstanceSymbol(document.GetSubstances()), kNewSubstanceName, std::string());
  if (substance)
    Changed(document, *substance, Announce::List);
  return substance;
}

std::string DeleteSubstanceQuestion(const QuaskoSubstance& substance)
{
  return "Are you sure you want to delete substance : " + substance.GetLongName() + "?";
}

std::string DeleteSubstanceGroupQuestion(const QuaskoSubstanceGroup& group)
{
  return "Are you sure you want to delete the substance group : " + group.GetName() + "?";
}

bool DeleteSubstanceRow(QuaskoBaseDoc& document, const QuaskoSubstanceRow& row)
{
  // The flags may be older than the last edit of a source.
  document.MarkUsedSubstances();
  if (!CanDeleteSubstanceRow(document, row))
    return false;
  if (row.substance)
  {
    if (!AskYesNo(DeleteSubstanceQuestion(*row.substance)))
      return false;
    // The question is built from the substance's name, so it has to come before the removal.
    document.RemoveSubstance(row.substance);
  }
  else
  {
    if (!AskYesNo(DeleteSubstanceGroupQuestion(*row.group)))
      return false;
    document.RemoveSubstanceGroup(row.group);
  }
  // The shared helper is not used here, as it would set the changed flag on an object just
  // removed. The signal comes last so that views rebuild from lists that no longer hold it.
  document.SetModifiedFlag(true);
  document.GetSubstances().SignalSubstanceListChanged().emit();
  return true;
}

// ---- edits -------------------------------------------------------------------------------------

bool RenameSubstanceGroup(QuaskoBaseDoc& document, QuaskoSubstanceGroup* group, const std::string& text)
{
  // The trimmed text is compared, so adding blanks around an unchanged name is not an edit.
  if (!group || !IsCurrentVersionEditable(document) || TrimName(text) == group->GetName())
    return false;
  group->SetName(text);
  Changed(document, *group, Announce::List);
  return true;
}

bool ToggleSubstanceGroupSum(QuaskoBaseDoc& document, QuaskoSubstanceGroup* group)
{
  if (!group || !IsCurrentVersionEditable(document))
    return false;
  group->SetSum(!group->IsSum());
  Changed(document, *group, Announce::Values);
  return true;
}

bool SetSubstanceSymbol(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text)
{
  // Compared untrimmed, unlike the names: changing "Cu" to "Cu " is an edit, and the lookup below
  // lets it through because it skips this substance.
  if (!substance || !IsCurrentVersionEditable(document) || text == substance->GetSymbol())
    return false;
  if (HasSymbol(document.GetSubstances(), text, substance))
  {
    ArdentaLib::ShowMessage(FormatMessageInserts(LoadResourceString(IDS_SUBSTANCE_SYMBOL_TAKEN), {text}),
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return false;
  }
  substance->SetSymbolAsTyped(text);
  Changed(document, *substance, Announce::List);
  return true;
}

bool SetSubstanceLongName(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text)
{
  if (!substance || !IsCurrentVersionEditable(document) || TrimName(text) == substance->GetLongName())
    return false;
  substance->SetLongName(text);
  Changed(document, *substance, Announce::List);
  return true;
}

bool SetSubstanceUnit(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& unit)
{
  // The unit is looked up in the whole table, so a symbol left out of the offered choices for
  // sharing a value is still accepted. An unknown one is refused without a message.
  if (!substance || !IsCurrentVersionEditable(document) || unit == substance->GetUnit() ||
      !FindUnit(document.GetUnitTable(), unit))
    return false;
  substance->SetUnit(unit);
  Changed(document, *substance, Announce::List);
  return true;
}

bool SetSubstanceExternalId(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text)
{
  if (!substance || !IsCurrentVersionEditable(document))
    return false;
  // Wider than int so that one digit too many can be seen before it overflows. The limit is tested
  // after each digit, so the number never passes 21474836479: 2147483647 is accepted, 2147483648
  // refused.
  long long number = 0;
  for (char c : text)
  {
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digit)
      number = number * 10 + (c - '0');
    if (!digit || number > INT_MAX)
    {
      ArdentaLib::ShowMessage(ValueBoundsMessage(0, INT_MAX), ArdentaLib::ApplicationCaption(),
                              ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
      return false;
    }
  }
  // Numbers are compared, not texts, so "007" over a stored 7 changes nothing.
  if (number == substance->GetExternalId())
    return false;
  substance->SetExternalId(static_cast<int>(number));
  Changed(document, *substance, Announce::Values);
  return true;
}

bool IsExternalIdKey(int key)
{
  // Filters single keys only; the range of the whole number is checked when the text is set.
  return (key >= '0' && key <= '9') || key == 127 || key == 8;
}

bool SetSubstanceCasNumber(QuaskoBaseDoc& document, QuaskoSubstance* substance, const std::string& text)
{
  if (!substance || !IsCurrentVersionEditable(document) || text == substance->GetCasNumber())
    return false;
  substance->SetCasNumber(text);
  Changed(document, *substance, Announce::Values);
  return true;
}

// A new flag needs a case here and in ToggleSubstanceFlag. Without one this answers false, and the
// toggle would mark the document modified with no flag changed.
bool GetSubstanceFlag(const QuaskoSubstance& substance, QuaskoSubstanceFlag flag)
{
  switch (flag)
  {
  case QuaskoSubstanceFlag::Eprtr:
    return substance.IsEprtr();
  case QuaskoSubstanceFlag::WfdPriority:
    return substance.IsWfdPriority();
  case QuaskoSubstanceFlag::WfdPriorityHazardous:
    return substance.IsWfdPriorityHazardous();
  }
  return false;
}

bool ToggleSubstanceFlag(QuaskoBaseDoc& document, QuaskoSubstance* substance, QuaskoSubstanceFlag flag)
{
  if (!substance || !IsCurrentVersionEditable(document))
    return false;
  const bool on = !GetSubstanceFlag(*substance, flag);
  switch (flag)
  {
  case QuaskoSubstanceFlag::Eprtr:
    substance->SetEprtr(on);
    break;
  case QuaskoSubstanceFlag::WfdPriority:
    substance->SetWfdPriority(on);
    break;
  case QuaskoSubstanceFlag::WfdPriorityHazardous:
    substance->SetWfdPriorityHazardous(on);
    break;
  }
  Changed(document, *substance, Announce::Values);
  return true;
}
