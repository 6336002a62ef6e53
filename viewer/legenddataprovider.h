#pragma once
// The data behind a legend whose class limits are generated from data: all
// values, or a sample of them, for GvLegendDataAnalyser.
//
// A NaN is never a data value: it has no place in an ordered set of values,
// so sorting and class limits would go wrong with it.

#include "viewer/gvcell.h"

#include <functional>
#include <utility>
#include <vector>

class GvGridBase;

class GvLegendDataProvider
{
public:
  virtual ~GvLegendDataProvider() = default;

  virtual int GetValueCount() const = 0;
  // Whether there is any data value at all; a provider may stop at the
  // first one instead of counting them all.
  virtual bool HasValues() const { return GetValueCount() > 0; }
  // All data values; true.
  virtual bool GetValues(std::vector<double>& values) const = 0;
  // wanted of the total data values, each with the same chance; true when
  // values were taken.
  virtual bool GetSampledValues(std::vector<double>& values, int wanted, int total) const = 0;
};

// No data: the generate-class-bounds dialog uses it when there is no layer.
class GvEmptyDataProvider : public GvLegendDataProvider
{
public:
  int GetValueCount() const override { return 0; }
  bool GetValues(std::vector<double>& values) const override
  {
    values.clear();
    return true;
  }
  bool GetSampledValues(std::vector<double>&, int, int) const override { return false; }
};

// Values the caller has, in the order given, never sampled: the two ends of
// a grid's data are all that classes of equal steps between them need.
class GvValuesDataProvider : public GvLegendDataProvider
{
public:
  explicit GvValuesDataProvider(std::vector<double> values) : m_Values(std::move(values)) {}
  int GetValueCount() const override { return static_cast<int>(m_Values.size()); }
  bool GetValues(std::vector<double>& values) const override
  {
    values = m_Values;
    return true;
  }
  bool GetSampledValues(std::vector<double>&, int, int) const override { return false; }

private:
  std::vector<double> m_Values;
};

// The data cells of a viewer grid: every cell that is not no-data (every
// cell when the grid has no no-data value), NaN cells left out.
class GvGridDataProvider : public GvLegendDataProvider
{
public:
  // Draws uniformly in [0, 1).
  using UniformSource = std::function<double()>;

  // The grid is not owned and must outlive the provider.
  explicit GvGridDataProvider(const GvGridBase& grid);

  int GetValueCount() const override;
  // Stops at the first data cell.
  bool HasValues() const override;
  // Row by row from row 0, each row from column 0.
  bool GetValues(std::vector<double>& values) const override;
  // Selection sampling in one pass over the grid: the sample starts with the
  // smallest and the largest value, then takes each other data value with
  // equal chance, in grid order, until it holds wanted values. total must be
  // GetValueCount().
  bool GetSampledValues(std::vector<double>& values, int wanted, int total) const override;

  // The cells of the smallest and the largest data value (the first of equal
  // ones, row-major; both (0, 0) without data), whose values are appended to
  // values, smallest first. Without data the appended values are the largest
  // double and its negative.
  virtual void FindExtremes(GvCellLocation& minimumCell, GvCellLocation& maximumCell,
                            std::vector<double>& values) const;

  // The draws of the sample. By default a generator seeded with the current
  // time in seconds at each sampling; tests put in their own.
  void SetUniformSource(UniformSource source) { m_Uniform = std::move(source); }

private:
  const GvGridBase& m_Grid;
  UniformSource m_Uniform;
};
