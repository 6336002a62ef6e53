#pragma once
// The global parameters of a project: named values of any type (numbers,
// texts, paths) kept as GLOBAL_PARAMETERS rows, which the water-model
// document uses for its named model inputs. The project document holds one.

#include <map>
#include <string>

#include "algorithms/quaskoparameter.h"

class QuaskoGlobalParameters
{
public:
  // By exact name.
  using Map = std::map<std::string, QuaskoParameter>;

  Map& Parameters() { return m_Parameters; }
  const Map& Parameters() const { return m_Parameters; }

  // The parameter of that name, or null. The address stays valid until the
  // parameter is erased.
  QuaskoParameter* Find(const std::string& name);
  const QuaskoParameter* Find(const std::string& name) const;

  // Reads the text into the named parameter through its streamer (numbers:
  // the leading number; texts: one line; paths: made full against the
  // project folder) and sets its changed flag to `changed`, also when the
  // value is the same. False, and nothing changes, for an unknown name or a
  // text the parameter refuses (no finite number for a number).
  bool SetParameterText(const std::string& name, const std::string& text, bool changed);

  // Whether the current data version was loaded with its global parameters.
  bool IsLoaded() const { return m_Loaded; }
  void SetLoaded(bool loaded) { m_Loaded = loaded; }

private:
  Map m_Parameters;
  bool m_Loaded = false;
};
