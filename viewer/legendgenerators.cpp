/*
 * Turns a method number and an interval into class bounds, a fit figure and label texts for a
 * legend. The generator first lets the analyser classify, then reads limits, bounds and fit back
 * from that same analyser, so its results must be used before another method is computed. The
 * legend is written only after the classification has succeeded, while the search for the best
 * method leaves the legend untouched. The remembered settings are one shared object per dialog,
 * handed out by reference, so a write through the reference is seen by each later caller.
 */
#include "viewer/legendgenerators.h"

#include "framework/maps/gvmaplegend.h"
#include "viewer/leastsquares.h"
#include "viewer/legenddataanalyser.h"

#include <algorithm>
#include <cstdio>

GvClassBoundsSettings& RememberedClassBoundsSettings()
{
  static GvClassBoundsSettings settings;
  return settings;
}

GvLabelSettings& RememberedLabelSettings()
{
  static GvLabelSettings settings;
  return settings;
}

GvColorSettings& RememberedColorSettings()
{
  static GvColorSettings settings;
  return settings;
}

const std::vector<std::string>& ClassBoundsMethodNames()
{
  // The position is the method number that Compute passes on, so the order must match the
  // analyser's kinds and the length must stay kMethods.
  static const std::vector<std::string> names = {"Linear",
                                                 "Arithmetic",
                                                 "Geometric",
                                                 "Over-Geometric",
                                                 "Harmonic",
                                                 "Quantiles",
                                                 "Standardised discretisation",
                                                 "Method of Bertin",
                                                 "Fifth-order polynomial"};
  return names;
}

const std::vector<std::string>& LabelPatternNames()
{
  static const std::vector<std::string> names = {"<lower bound> ... <upper bound>", "<lower bound> or higher",
                                                 "<upper bound> or lower"};
  return names;
}

std::string FormatFit(double fit)
{
  // Five significant digits, with trailing zeros dropped: 0.5 gives "50 %" and 2.0 / 3 gives
  // "66.667 %".
  char text[64];
  std::snprintf(text, sizeof text, "%.5g %%", fit * 100);
  return text;
}

std::string ClassComputationMessage(int result)
{
  switch (result)
  {
  case GvLegendDataAnalyser::TOO_FEW_VALUES:
    return "The specified interval does not contain enough data points for this scale.";
  case GvLegendDataAnalyser::NO_VALUES:
    return "There are no data values: the minimum must be smaller than the maximum.";
  case GvLegendDataAnalyser::UNKNOWN_KIND:
    return "This classification method is not known.";
  default:
    return "The class bounds could not be computed.";
  }
}

GvClassBoundsGenerator::GvClassBoundsGenerator(GvMapLegend& legend, GvLegendDataAnalyser& analyser)
    : m_Legend(legend),
      m_Analyser(analyser)
{
}

bool GvClassBoundsGenerator::HasData() const
{
  return !m_Analyser.GetValues().empty();
}

bool GvClassBoundsGenerator::DataRange(double& minimum, double& maximum) const
{
  if (!HasData())
    return false;
  // Taking the ends as the extremes relies on the analyser holding its values in ascending order.
  minimum = m_Analyser.GetValues().front();
  maximum = m_Analyser.GetValues().back();
  return true;
}

bool GvClassBoundsGenerator::Compute(int method, double minimum, double maximum, std::string& message, bool& threw)
{
  threw = false;
  // The class count is taken from the legend on each run, so a legend whose number of classes has
  // changed is divided anew.
  m_Analyser.SetClassCount(m_Legend.GetNClasses());
  int result = GvLegendDataAnalyser::TOO_FEW_VALUES;
  try
  {
    result = m_Analyser.ComputeClasses(method, minimum, maximum);
  }
  catch (const GvNrException& failedFit)
  {
    // The polynomial fit can fail on awkward data: that method fails, the
    // dialog goes on.
    message = failedFit.what();
    // Lets FindBestMethod tell a failed fit, whose text it passes on, from an ordinary refusal,
    // which it drops.
    threw = true;
    return false;
  }
  if (result != GvLegendDataAnalyser::COMPUTED)
  {
    message = ClassComputationMessage(result);
    return false;
  }
  return true;
}

// Must follow a successful Compute, because the limits it falls back on are those of the last
// classification.
double GvClassBoundsGenerator::Fit(int method, double minimum, double maximum)
{
  // The interval the classes were computed over (the data's range when the
  // given one was empty).
  const std::vector<double>& limits = m_Analyser.GetLimits();
  if (!(minimum < maximum))
  {
    minimum = limits.front();
    maximum = limits.back();
  }
  if (method < kMethodsWithoutData)
  {
    m_Analyser.ComputeFit(method, minimum, maximum);
    return m_Analyser.GetFit();
  }
  // The data-dependent methods have no scale of their own to be measured against, so two scales
  // are tried. The first result is copied out before the second ComputeFit replaces it: fits of
  // 0.91 and 0.95 give 0.95.
  m_Analyser.ComputeFit(0, minimum, maximum);
  const double plain = m_Analyser.GetFit();
  m_Analyser.ComputeFit(2, minimum, maximum);
  return std::max(plain, m_Analyser.GetFit());
}

bool GvClassBoundsGenerator::ApplyMethod(int method, double minimum, double maximum, bool descending,
                                         std::string& message)
{
  bool threw = false;
  if (!Compute(method, minimum, maximum, message, threw))
    return false;
  m_Fit = HasData() ? Fit(method, minimum, maximum) : 0;
  m_FitText = HasData() ? FormatFit(m_Fit) : "n.a.";

  std::vector<double> upper, lower;
  const int computed = m_Analyser.GetClassBounds(upper, lower);
  const int n = m_Legend.GetNClasses();
  // Starting from the legend's present bounds means that a class for which the analyser delivers
  // nothing keeps its old interval.
  std::vector<double> legendLower(n), legendUpper(n);
  for (int i = 0; i < n; ++i)
  {
    legendLower[i] = m_Legend.GetLo(i);
    legendUpper[i] = m_Legend.GetHi(i);
  }
  for (int i = 0; i < computed; ++i)
  {
    // With four computed classes in descending order, i = 0 goes to class 3 and i = 3 to class 0.
    // The mirror uses the computed count, and the range check below drops targets the legend does
    // not have.
    const int target = descending ? computed - 1 - i : i;
    if (target >= 0 && target < n)
    {
      legendLower[target] = lower[i];
      legendUpper[target] = upper[i];
    }
  }
  m_Legend.SetIntervals(legendLower, legendUpper);
  // A linear scale spans the display range: the one just divided, or the
  // legend would show other bounds than were computed.
  const std::vector<double>& limits = m_Analyser.GetLimits();
  // The limits may run either way, so the smaller end is picked explicitly as the display minimum.
  m_Legend.SetDisplayMin(std::min(limits.front(), limits.back()));
  m_Legend.SetDisplayMax(std::max(limits.front(), limits.back()));
  m_Legend.SetStateLinearScale(method == GvLegendDataAnalyser::LINEAR);
  return true;
}

int GvClassBoundsGenerator::FindBestMethod(double minimum, double maximum, std::string& error)
{
  int best = 0;
  // Starting below zero lets a first method with a fit of 0 win, and the strict comparison further
  // down keeps the earlier method on a tie.
  double bestFit = -1;
  for (int method = 0; method < MethodCount(); ++method)
  {
    std::string message;
    bool threw = false;
    if (!Compute(method, minimum, maximum, message, threw))
    {
      if (threw)
        error = message;
      break;
    }
    const double fit = Fit(method, minimum, maximum);
    if (fit > bestFit)
    {
      best = method;
      bestFit = fit;
    }
  }
  return best;
}

void GenerateLabels(GvMapLegend& legend, const GvLabelSettings& settings)
{
  legend.SetDecimals(settings.decimals);
  static const GvMapLegend::GvLabel kinds[] = {GvMapLegend::LABEL_RANGE, GvMapLegend::LABEL_LOWER,
                                               GvMapLegend::LABEL_UPPER};
  // A pattern outside 0 to 2, such as -1, skips this so that the table is not read out of bounds;
  // decimals and unit are still applied.
  if (settings.pattern >= 0 && settings.pattern < 3)
    legend.SetStateLabel(kinds[settings.pattern]);
  // The unit comes before the wording: unit "m" with pattern 1 turns the name "5" into "5 [m] or
  // higher".
  std::string suffix;
  if (settings.showUnit && !settings.unit.empty())
    suffix = " [" + settings.unit + "]";
  if (settings.pattern == 1)
    suffix += " or higher";
  else if (settings.pattern == 2)
    suffix += " or lower";
  // The names are copied after the decimals and label kind are set and before any item is renamed.
  // A class beyond the end of this list gets the suffix alone as its name.
  const std::vector<std::string> names = legend.GetNameItems();
  for (int i = 0; i < legend.GetNClasses(); ++i)
    legend.SetItemName(i, (i < static_cast<int>(names.size()) ? names[i] : std::string()) + suffix);
}
