#pragma once
// The factor rasters of the diffuse sources (emission factors given as an
// ArcInfo ASCII grid). Many sources and substances of a project often name
// the same raster; during a model run each raster is read once and shared,
// and one that cannot be read is reported once. Outside a run every request
// reads the file afresh.
//
// Used on the model-run worker only; not locked.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>

struct QuaskoEmissionFactor;
namespace quasko
{
template <class T>
class Grid;
}

class QuaskoFactorRasters
{
public:
  using Raster = std::shared_ptr<const quasko::Grid<float>>;

  // Rasters beyond the byte budget are dropped, least recently used first,
  // and read again when asked for.
  explicit QuaskoFactorRasters(std::size_t budgetBytes = std::size_t(512) << 20);
  ~QuaskoFactorRasters();
  QuaskoFactorRasters(const QuaskoFactorRasters&) = delete;
  QuaskoFactorRasters& operator=(const QuaskoFactorRasters&) = delete;

  // The raster the factor's path names, read dense; null when it cannot be
  // read (the reader has reported why).
  Raster Get(const QuaskoEmissionFactor& factor);

  // From Keep until Release the rasters read (and the paths that failed)
  // are kept, so each is read and reported at most once.
  void Keep();
  void Release();

  // Files read since construction; for tests and benchmarks.
  std::size_t ReadCount() const { return m_Reads; }

private:
  struct Entry
  {
    std::string path;
    Raster raster;
    std::size_t bytes = 0;
  };

  bool m_Keeping = false;
  std::size_t m_Budget;
  std::size_t m_Bytes = 0;
  std::size_t m_Reads = 0;
  // Most recently used first.
  std::list<Entry> m_Entries;
};

// Keeps the document's factor rasters for a scope (one model run).
class QuaskoFactorRastersKept
{
public:
  explicit QuaskoFactorRastersKept(QuaskoFactorRasters& rasters) : m_Rasters(rasters) { m_Rasters.Keep(); }
  ~QuaskoFactorRastersKept() { m_Rasters.Release(); }
  QuaskoFactorRastersKept(const QuaskoFactorRastersKept&) = delete;
  QuaskoFactorRastersKept& operator=(const QuaskoFactorRastersKept&) = delete;

private:
  QuaskoFactorRasters& m_Rasters;
};
