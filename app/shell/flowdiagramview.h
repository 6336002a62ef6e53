#pragma once
// The emission flow diagram: the flow scheme with one box per model output,
// each showing that output's total over the study area for the selected
// substance (or substance group) and node, in the chosen unit. Twelve boxes
// are live: a click opens the map of that output summed over the
// selection's output folders. The unit is chosen in the main frame's unit
// combo box; the frame hands it to SetUnit.

#include "app/shell/diagramview.h"

class QuaskoFlowDiagramView : public QuaskoDiagramView
{
public:
  QuaskoFlowDiagramView(wxWindow* parent, const TulmorCreateContext& context);
  ~QuaskoFlowDiagramView() override;

  // Loads the flow scheme and runs the base's initial update.
  void OnInitialUpdate() override;
  // Rebuilds the totals and the live boxes from the selection: nothing
  // without a substance or group and a node. The values follow the unit
  // chosen before, or else the substance's own unit (which the unit combo
  // then selects).
  void RefreshSelection() override;
  // Shows the values in another unit; nothing for the current unit or
  // while nothing is selected. The live boxes and the maps opened stay.
  void SetUnit(QuaskoUnit* unit);

  QuaskoUnit* GetCurrentUnit() const { return m_CurrentUnit; }
  double GetFactor() const { return m_Factor; }
  const QuaskoFlowDiagramTotals& GetTotals() const { return m_Totals; }
  // The text the box of that output shows; empty while no values are shown.
  std::string GetBoxText(const std::string& fileName) const;

protected:
  void DrawOverPicture(wxDC& dc) override;

private:
  QuaskoFlowDiagramTotals m_Totals;
  QuaskoUnit* m_CurrentUnit = nullptr;
  double m_Factor = 1.0;
};
