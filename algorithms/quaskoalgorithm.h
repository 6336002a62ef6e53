#pragma once
// The distribution algorithms: objects with a display name, the dimension of
// the features they distribute, named parameters and one computation that
// turns their input files into a float grid.
//
// Algorithms are created by display name through CreateAlgorithm; each
// concrete class registers its factory (AlgorithmRegistration) in its own
// source file. The display names and parameter names are stored in the
// project database and must not change.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/quaskoparameter.h"

namespace quasko
{
template <class T>
class Grid;
}

class QuaskoAlgorithm
{
public:
  // Parameters by name, in plain byte-wise name order.
  using ParameterMap = std::map<std::string, QuaskoParameter>;

  virtual ~QuaskoAlgorithm() = default;

  // The display name (the text CreateAlgorithm accepts).
  virtual std::string GetName() const = 0;
  // 0 point features, 1 line features, 2 areas (rasters and zones).
  virtual int GetDimension() const = 0;
  virtual bool CanCompute() const = 0;
  // A new grid, or null when an input could not be read (the algorithm has
  // then told the user). Model-core exceptions pass through. Parameters and
  // input files are read afresh on every call. Callers include
  // "modelcore/grid.h" to own the result.
  virtual std::unique_ptr<quasko::Grid<float>> Compute() = 0;

  // The parameter stored under exactly that name, or null. The address stays
  // valid while the algorithm lives.
  QuaskoParameter* FindParameter(const std::string& name);
  const QuaskoParameter* FindParameter(const std::string& name) const;

  const ParameterMap& GetParameters() const { return m_Parameters; }

  // Values for Compute. A missing parameter is a programming error
  // (std::out_of_range); a parameter of another type std::bad_any_cast.
  QuaskoPath GetPathParameter(const std::string& name) const;
  std::string GetStringParameter(const std::string& name) const;

protected:
  QuaskoAlgorithm() = default;
  QuaskoAlgorithm(const QuaskoAlgorithm&) = default;
  QuaskoAlgorithm& operator=(const QuaskoAlgorithm&) = default;

  // Constructors of the concrete classes add their parameters with these:
  // an empty path or text with its streamer, flags clear, version -1.
  void AddPathParameter(const std::string& name);
  void AddStringParameter(const std::string& name);
  void AddParameters(std::initializer_list<const char*> pathNames, std::initializer_list<const char*> textNames);

private:
  ParameterMap m_Parameters;
};

// A new algorithm of the class registered under that display name (exact,
// case-sensitive); null for any other text.
std::unique_ptr<QuaskoAlgorithm> CreateAlgorithm(const std::string& displayName);

// Empties `names` and appends the display names of the given dimension in
// their fixed order: -1 all, 0 points, 1 lines, 2 areas; nothing for any
// other value. Only names of registered algorithms are listed.
void GetAlgorithmNames(std::vector<std::string>& names, int dimension);

// Registers a factory under a display name, for the life of the process. A
// concrete class puts one static object of this type in its source file.
class AlgorithmRegistration
{
public:
  using Factory = std::function<std::unique_ptr<QuaskoAlgorithm>()>;
  AlgorithmRegistration(const std::string& displayName, Factory factory);
};
