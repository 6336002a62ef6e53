/*
 * Holds the parameters of each algorithm and one process-wide registry from display name to
 * factory. Static AlgorithmRegistration objects fill the registry, CreateAlgorithm looks up a
 * factory and runs it, and GetAlgorithmNames filters a fixed table by dimension and registration.
 * A mutex guards the registry; the parameter maps have no lock.
 */
#include "algorithms/quaskoalgorithm.h"

#include <mutex>

namespace
{

// Every display name with its dimension, in the order of the full list.
struct KnownAlgorithm
{
  const char* name;
  int dimension;
};

// An algorithm registered under a name absent from this table can be created but is not listed.
// The dimensions repeat what GetDimension returns and must agree with it.
constexpr KnownAlgorithm kKnownAlgorithms[] = {
  {"Dasymetric mapping", 2},
  {"Proportional distribution", 1},
  {"Add point values", 0},
  {"Read raster", 2},
  {"Linear distribution", 1},
  {"Areal weighted distribution", 2},
  {"Multi-resolution dasymetric mapping", 2},
  {"Multi-resolution fixed-weight dasymetric mapping", 2},
  {"Multi-resolution selection", 2},
};

struct Registry
{
  std::mutex mutex;
  std::map<std::string, AlgorithmRegistration::Factory> factories;
};

Registry& GetRegistry()
{
  // Built on first use, so registrations in other source files may run in any order during static
  // initialisation.
  static Registry registry;
  return registry;
}

} // namespace

QuaskoParameter* QuaskoAlgorithm::FindParameter(const std::string& name)
{
  const auto found = m_Parameters.find(name);
  return found == m_Parameters.end() ? nullptr : &found->second;
}

const QuaskoParameter* QuaskoAlgorithm::FindParameter(const std::string& name) const
{
  const auto found = m_Parameters.find(name);
  return found == m_Parameters.end() ? nullptr : &found->second;
}

void QuaskoAlgorithm::AddPathParameter(const std::string& name)
{
  // operator[] creates the entry; adding a name again keeps one entry and empties its path.
  QuaskoParameter::SetPath(m_Parameters[name], QuaskoPath());
}

void QuaskoAlgorithm::AddStringParameter(const std::string& name)
{
  QuaskoParameter::SetString(m_Parameters[name], std::string());
}

void QuaskoAlgorithm::AddParameters(std::initializer_list<const char*> pathNames,
                                    std::initializer_list<const char*> textNames)
{
  for (const char* name : pathNames)
    AddPathParameter(name);
  for (const char* name : textNames)
    AddStringParameter(name);
}

QuaskoPath QuaskoAlgorithm::GetPathParameter(const std::string& name) const
{
  return QuaskoParameter::GetPath(m_Parameters.at(name));
}

std::string QuaskoAlgorithm::GetStringParameter(const std::string& name) const
{
  return QuaskoParameter::GetString(m_Parameters.at(name));
}

AlgorithmRegistration::AlgorithmRegistration(const std::string& displayName, Factory factory)
{
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // A later registration under the same name replaces the earlier one.
  registry.factories[displayName] = std::move(factory);
}

std::unique_ptr<QuaskoAlgorithm> CreateAlgorithm(const std::string& displayName)
{
  AlgorithmRegistration::Factory factory;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.factories.find(displayName);
    if (found == registry.factories.end())
      return nullptr;
    // Copied under the lock but called after its release, so a factory may use the registry itself
    // without deadlocking.
    factory = found->second;
  }
  return factory();
}

void GetAlgorithmNames(std::vector<std::string>& names, int dimension)
{
  // Cleared before the range check, so an unknown dimension gives an empty list, not the caller's
  // old names.
  names.clear();
  if (dimension < -1 || dimension > 2)
    return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const KnownAlgorithm& known : kKnownAlgorithms)
  {
    if ((dimension == -1 || known.dimension == dimension) && registry.factories.count(known.name) != 0)
      names.push_back(known.name);
  }
}
