/*
 * Decides which commands a variable allows and carries out its edits. Each edit repeats its own
 * checks, changes the variable or the container, and then marks the document modified. Name, unit,
 * dimension and algorithm edits finish in Changed, which also emits the changed signal, while
 * adding and deleting do their own marking. Whether a variable is in use is found by walking the
 * diffuse sources of the sector tree, and the answer blocks both deletion and a new dimension.
 */
#include "app/docview/eevariableediting.h"

#include "algorithms/quaskoalgorithm.h"
#include "app/docview/versionmanagement.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/treewalk.h"
#include "project/version.h"

namespace
{
// Marks the variable and the document changed and tells the views.
void Changed(QuaskoBaseDoc& document, QuaskoEEVariable* variable)
{
  // Both flags are set before the signal, so a receiver that asks for them already sees the
  // change.
  variable->SetModified(true);
  document.SetModifiedFlag(true);
  document.GetVariables().SignalVariableChanged().emit(variable);
}

bool CanEdit(const QuaskoBaseDoc& document, const QuaskoEEVariable* variable)
{
  // Tests for null first, so callers may dereference the variable once this has answered true.
  return variable && IsEEVariableEditable(document);
}
} // namespace

bool IsEEVariableEditable(const QuaskoBaseDoc& document)
{
  return IsCurrentVersionEditable(document);
}

bool IsEEVariableInUse(QuaskoBaseDoc& document, const QuaskoEEVariable* variable)
{
  // Null counts as not in use, which is why CanChangeEEVariableDimension answers true without a
  // variable.
  if (!variable)
    return false;
  QuaskoNodeStack stack;
  PushSectorChildren(&document.GetRootSector(), stack);
  while (ContainsDiffuseSource(stack))
  {
    // The cast relies on ContainsDiffuseSource leaving a diffuse source on top of the stack
    // whenever it answers true. The pop must follow, or the walk would meet the same source again.
    auto* source = static_cast<QuaskoDiffuseSource*>(stack.top());
    stack.pop();
    // Compares the objects, not their names, so another variable of the same name does not count
    // as a use.
    if (source->GetVariable() == variable)
      return true;
  }
  return false;
}

bool CanAddEEVariable(QuaskoBaseDoc& document)
{
  return IsEEVariableEditable(document) && document.GetVariables().Size() <= kMaxVariables;
}

bool CanDeleteEEVariable(QuaskoBaseDoc& document, const QuaskoEEVariable* variable)
{
  return CanEdit(document, variable) && !IsEEVariableInUse(document, variable);
}

bool CanComputeEEVariable(const QuaskoEEVariable* variable)
{
  return variable && variable->GetAlgorithm() && variable->GetAlgorithm()->CanCompute();
}

bool HasEEVariableGrid(const QuaskoEEVariable* variable)
{
  return variable && variable->GetGridIfComputed();
}

bool CanChangeEEVariableDimension(QuaskoBaseDoc& document, const QuaskoEEVariable* variable)
{
  // Says nothing about a locked version; SetEEVariableDimension tests that separately.
  return !IsEEVariableInUse(document, variable);
}

QuaskoEEVariable* AddEEVariable(QuaskoBaseDoc& document)
{
  if (!CanAddEEVariable(document))
    return nullptr;
  QuaskoEEVariable* variable = document.AddEEVariable(kNewEEVariableName);
  // The document can still refuse after CanAddEEVariable has agreed, so null is passed on and
  // nothing is marked.
  if (variable)
  {
    // Changed is not used here because it would emit the changed signal before the caller's list
    // shows the new variable.
    variable->SetModified(true);
    document.SetModifiedFlag(true);
  }
  return variable;
}

bool DeleteEEVariable(QuaskoBaseDoc& document, QuaskoEEVariable* variable)
{
  if (!CanDeleteEEVariable(document, variable))
    return false;
  // The use check has to come before this: afterwards the pointer may no longer be dereferenced,
  // so only the document is marked and the signal passes the bare address.
  document.RemoveEEVariable(variable);
  document.SetModifiedFlag(true);
  document.GetVariables().SignalVariableRemoved().emit(variable);
  return true;
}

namespace
{
// Stores a text trimmed of surrounding white space (as the setters do) when
// it differs from what the getter answers.
bool StoreTrimmed(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& text,
                  const std::string& (QuaskoEEVariable::*get)() const,
                  void (QuaskoEEVariable::*set)(const std::string&))
{
  // The trimmed text is compared, so " pH " against a stored "pH" changes nothing and leaves the
  // project unmodified. The setter gets the untrimmed text and trims it itself.
  if (!CanEdit(document, variable) || TrimName(text) == (variable->*get)())
    return false;
  (variable->*set)(text);
  Changed(document, variable);
  return true;
}
} // namespace

bool RenameEEVariable(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& text)
{
  return StoreTrimmed(document, variable, text, &QuaskoEEVariable::GetName, &QuaskoEEVariable::SetName);
}

bool SetEEVariableUnit(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& text)
{
  return StoreTrimmed(document, variable, text, &QuaskoEEVariable::GetUnit, &QuaskoEEVariable::SetUnit);
}

bool SetEEVariableDimension(QuaskoBaseDoc& document, QuaskoEEVariable* variable, int dimension)
{
  // CanEdit stands first because it rules out null before GetDimension is called; the walk through
  // the tree comes last and runs only for a real change within 0 to 2.
  if (!CanEdit(document, variable) || dimension < 0 || dimension > 2 || dimension == variable->GetDimension() ||
      !CanChangeEEVariableDimension(document, variable))
    return false;
  variable->SetDimension(dimension);
  Changed(document, variable);
  return true;
}

bool SetEEVariableAlgorithm(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& name)
{
  // Choosing the present algorithm again stops here, which keeps its parameters; going on would
  // replace it with a new one whose parameters are empty.
  if (!CanEdit(document, variable) || name == variable->GetAlgorithmName())
    return false;
  variable->SetAlgorithm(CreateAlgorithm(name));
  Changed(document, variable);
  return true;
}
