#pragma once
// A diffuse source: spreads its emission over the study area through an
// explanatory variable, with an emission factor and two treatment parameters
// per substance; four shares (percentages summing to 100) divide the emission
// over the pathways.

#include <array>
#include <functional>
#include <map>
#include <string>

#include "project/emissionfactor.h"
#include "project/node.h"

class QuaskoEEVariable;
class QuaskoSubstance;

class QuaskoDiffuseSource : public QuaskoNode
{
public:
  using ParameterMap = std::map<const QuaskoSubstance*, QuaskoEmissionParameters>;

  static constexpr int kShareWater = 0;   // %WATER
  static constexpr int kShareSurface = 1; // %SURFACE
  static constexpr int kShareDrain = 2;   // %DRAIN
  static constexpr int kShareRest = 3;    // the remainder, not stored

  // Shares 0, 0, 0, 100; no variable; dimension -1.
  explicit QuaskoDiffuseSource(const std::string& name = std::string());

  // The kind of features the variable distributes: 0 points, 1 lines, 2 areas,
  // -1 none. Changing it to another value clears the variable link (a
  // missing variable too).
  int GetDimension() const { return m_Dimension; }
  void SetDimension(int dimension);

  // Not owned; null for none. Setting one (or none) replaces a missing
  // variable.
  QuaskoEEVariable* GetVariable() const { return m_Variable; }
  void SetVariable(QuaskoEEVariable* variable)
  {
    m_Variable = variable;
    m_MissingVariableId = 0;
  }
  // The id the source was stored with when no variable has it: the source
  // cannot be computed, and is stored with that id again, until a variable
  // (or none) is set. 0 when its variable is there or it has none.
  int GetMissingVariableId() const { return m_MissingVariableId; }
  void SetMissingVariableId(int id)
  {
    m_Variable = nullptr;
    m_MissingVariableId = id;
  }

  double GetShare(int index) const { return m_Shares.at(index); }
  // Clamps the value to 0..100, stores it and lets the other shares absorb the
  // difference, highest index first, so that the four sum to 100 again. Sets
  // no modified flag.
  void SetShare(int index, double value);
  // Sets all four as loaded, without rebalancing.
  void SetShares(double water, double surface, double drain, double rest);

  // Column %IWWT.
  double GetProportionIWWT() const { return m_ProportionIWWT; }
  void SetProportionIWWT(double value) { m_ProportionIWWT = value; }
  // Column %RAIN.
  double GetProportionRain() const { return m_ProportionRain; }
  void SetProportionRain(double value) { m_ProportionRain = value; }

  const ParameterMap& GetAllEmissionParameters() const { return m_Parameters; }

  // Copies the record of the substance; false (out untouched) when none.
  bool GetEmissionParameters(const QuaskoSubstance* substance, QuaskoEmissionParameters& out) const;
  // Inserts an unchanged copy when the substance has no record; otherwise
  // copies every field (bookkeeping included) over it and marks it modified.
  void SetEmissionParameters(const QuaskoEmissionParameters& record, const QuaskoSubstance* substance);
  // Each replaces one field of the record and marks it modified; a substance
  // without a record gets a new one with the defaults for the rest.
  void SetEmissionFactor(const QuaskoEmissionFactor& factor, const QuaskoSubstance* substance);
  void SetEfficiencyIWWT(const QuaskoSubstance* substance, double value);
  void SetRainSensitivity(const QuaskoSubstance* substance, double value);

  // Drops the record of a substance that leaves the project, so that no entry
  // is keyed by a substance that is about to be freed.
  void ForgetSubstance(const QuaskoSubstance* substance) { m_Parameters.erase(substance); }

  // Loaders and the store reach the records directly.
  ParameterMap& EmissionParameters() { return m_Parameters; }

private:
  void EditRecord(const QuaskoSubstance* substance, const std::function<void(QuaskoEmissionParameters&)>& edit);

  int m_Dimension = -1;
  QuaskoEEVariable* m_Variable = nullptr;
  int m_MissingVariableId = 0;
  std::array<double, 4> m_Shares{0.0, 0.0, 0.0, 100.0};
  double m_ProportionIWWT = 0.0;
  double m_ProportionRain = 0.0;
  ParameterMap m_Parameters;
};
