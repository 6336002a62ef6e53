#pragma once
// What the explanatory-variable window does to the project, without a
// window: which of its commands are available, and the edits of a variable
// (add, delete, name, unit, dimension, algorithm). Every edit checks that
// the project is editable at that moment (the data version may have been
// locked since the window opened), sets the variable's changed flag, emits
// the variable container's signal and marks the document modified, so that
// closing the project asks to save it.
//
// @warning No wx header here.

#include <string>

class QuaskoBaseDoc;
class QuaskoEEVariable;

// The name a variable added by the user starts with.
inline constexpr const char* kNewEEVariableName = "new emission explaining variable";

// The project has a current data version and that version is not locked.
bool IsEEVariableEditable(const QuaskoBaseDoc& document);
// Some diffuse source of the sector tree refers to the variable.
bool IsEEVariableInUse(QuaskoBaseDoc& document, const QuaskoEEVariable* variable);

// ---- command availability ------------------------------------------------------------

// Editable and at most 30 variables: at exactly 30 the document itself
// refuses with its limit message.
bool CanAddEEVariable(QuaskoBaseDoc& document);
// Editable, a variable, and no diffuse source refers to it.
bool CanDeleteEEVariable(QuaskoBaseDoc& document, const QuaskoEEVariable* variable);
// A variable whose algorithm can compute; also in a locked version or a
// project opened read-only, as the grid stays in memory and nothing of the
// project is written.
bool CanComputeEEVariable(const QuaskoEEVariable* variable);
// A variable with a grid (show map, save grid).
bool HasEEVariableGrid(const QuaskoEEVariable* variable);
// No variable, or one that no diffuse source refers to.
bool CanChangeEEVariableDimension(QuaskoBaseDoc& document, const QuaskoEEVariable* variable);

// ---- edits: each answers whether it changed the project --------------------------------

// A new variable named kNewEEVariableName, marked modified; null when not
// editable or the document refused (it has shown its limit message). The
// caller announces it (list-changed signal) once its list shows it.
QuaskoEEVariable* AddEEVariable(QuaskoBaseDoc& document);
// Removes the variable (CanDeleteEEVariable) and emits the removed signal
// with it as a token that receivers only compare: a variable never stored
// is freed already.
bool DeleteEEVariable(QuaskoBaseDoc& document, QuaskoEEVariable* variable);
// The text trimmed of surrounding white space, when it differs from the
// name or unit.
bool RenameEEVariable(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& text);
bool SetEEVariableUnit(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& text);
// A dimension 0 to 2 other than the variable's, when the dimension may
// change (CanChangeEEVariableDimension); the algorithm stays.
bool SetEEVariableDimension(QuaskoBaseDoc& document, QuaskoEEVariable* variable, int dimension);
// A new algorithm of that display name, with empty parameters, in place of
// the variable's (deleted with its parameters), when the name differs from
// the variable's algorithm name; an unknown name leaves the variable
// without an algorithm.
bool SetEEVariableAlgorithm(QuaskoBaseDoc& document, QuaskoEEVariable* variable, const std::string& name);
