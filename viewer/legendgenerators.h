#pragma once
// What the legend editor's three generate dialogs compute, without their
// windows: class bounds by one of nine methods over the layer's data, class
// labels by a pattern, and the settings each dialog remembers for the rest
// of the program run (changed only when the user accepts a dialog).
//
// @warning No wxWidgets here: the rules are tested without a display.

#include "viewer/colorgradient.h"

#include <string>
#include <vector>

class GvLegendDataAnalyser;
class GvMapLegend;

// Settings of the class-bounds dialog.
struct GvClassBoundsSettings
{
  int order = 0; // 0 ascending, 1 descending
  bool dataRange = false;
  int method = 0; // GvLegendDataAnalyser::Kind
  double minimum = 0.0;
  double maximum = 1.0;
};

// Settings of the labels dialog.
struct GvLabelSettings
{
  static constexpr int kMaxDecimals = 15;

  int decimals = 0;
  bool showUnit = false;
  std::string unit;
  int pattern = 0; // -1: none chosen, the legend's label kind stays
};

// Settings of the colours dialog.
struct GvColorSettings
{
  int choice = 0; // 0 a predefined gradient, 1 the own gradient
  int listIndex = 0;
  GvColorGradient ownGradient{0x000000, 0xFFFFFF};
};

// The process's remembered settings, as at program start until a dialog is
// accepted.
GvClassBoundsSettings& RememberedClassBoundsSettings();
GvLabelSettings& RememberedLabelSettings();
GvColorSettings& RememberedColorSettings();

// The nine classification methods, in the order of
// GvLegendDataAnalyser::Kind: "Linear" ... "Fifth-order polynomial".
const std::vector<std::string>& ClassBoundsMethodNames();
// Methods 5 to 8 need data values.
constexpr int kMethodsWithoutData = 5;
constexpr int kMethods = 9;

// The three label patterns: "<lower bound> ... <upper bound>",
// "<lower bound> or higher", "<upper bound> or lower".
const std::vector<std::string>& LabelPatternNames();

// Computes class bounds of a legend with an analyser (which may hold no
// values) and writes them into the legend.
class GvClassBoundsGenerator
{
public:
  // Neither is owned; both must outlive the generator.
  GvClassBoundsGenerator(GvMapLegend& legend, GvLegendDataAnalyser& analyser);

  bool HasData() const;
  // 9 with data, else 5.
  int MethodCount() const { return HasData() ? kMethods : kMethodsWithoutData; }
  // The data's smallest and largest value; false without data.
  bool DataRange(double& minimum, double& maximum) const;

  // Computes the classes of a method between minimum and maximum and writes
  // their bounds into the legend (class i into legend class i ascending,
  // into class count - 1 - i descending); then the legend keeps a linear
  // scale for Linear and explicit intervals otherwise. Only a computed
  // classification succeeds: any other outcome, a failed polynomial fit
  // included, leaves the legend alone, puts the text for the user in message
  // and answers false.
  bool ApplyMethod(int method, double minimum, double maximum, bool descending, std::string& message);
  // The fit of the last applied method as shown: "n.a." without data, else
  // "%.5lg %" of the fit in percent.
  const std::string& GetFitText() const { return m_FitText; }
  // The fit itself (0 without data).
  double GetFit() const { return m_Fit; }

  // The method among the offered ones whose classes fit the data best (the
  // earlier on a tie); the search stops at the first method that cannot be
  // computed. 0 when no method could be computed. A method that fails with a
  // failed polynomial fit puts that text into error (the user is told of it;
  // other failures only end the search).
  int FindBestMethod(double minimum, double maximum, std::string& error);

private:
  // Runs the classification; false with the user's text in message, and
  // whether a failed fit threw in threw.
  bool Compute(int method, double minimum, double maximum, std::string& message, bool& threw);
  // The fit of the method just computed: for methods 5 to 8 the better of
  // the fit of the values and of their logarithms.
  double Fit(int method, double minimum, double maximum);

  GvMapLegend& m_Legend;
  GvLegendDataAnalyser& m_Analyser;
  std::string m_FitText;
  double m_Fit = 0;
};

// The fit as the class-bounds dialog shows it: 0.87123 gives "87.123 %".
std::string FormatFit(double fit);

// The text the user reads for an outcome of
// GvLegendDataAnalyser::ComputeClasses other than COMPUTED.
std::string ClassComputationMessage(int result);

// Labels of a numeric legend from its bounds: decimals, the label kind of
// the pattern, and behind each name the unit in brackets (when shown and
// not empty) and " or higher" or " or lower" for patterns 1 and 2.
void GenerateLabels(GvMapLegend& legend, const GvLabelSettings& settings);
