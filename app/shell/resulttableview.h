#pragma once
// The right pane of a result table frame: a form whose grid (control 1005)
// fills it and shows the table's rows. What the view keeps and how it
// rebuilds is QuaskoResultTableState (app/docview/resulttablestate.h); the
// frame (app/shell/resulttableframe.h) hands it the pane's choice and the
// tool-bar combo boxes' values. Every command reaching the view goes to the
// grid first (Copy, Save table as).
//
// A table of another kind derives from this view and hands its rows and the
// kind of its grid, which lays the rows out by its own rules (OnSetup), to
// the constructor:
//
//   QuaskoSummaryTableView(wxWindow* parent, const TulmorCreateContext& context)
//       : QuaskoResultTableView(parent, context, std::make_unique<QuaskoSummaryTable>(),
//                               &MakeResultGrid<QuaskoSummaryGrid>) {}

#include <memory>

#include "app/docview/resulttablestate.h"
#include "app/shell/formview.h"

class QuaskoResultRows;
class QuaskoUGCtrl;

// Makes a result view's grid.
using QuaskoResultGridMaker = QuaskoUGCtrl* (*)(wxWindow* parent, int id);

template <class Grid>
QuaskoUGCtrl* MakeResultGrid(wxWindow* parent, int id)
{
  return new Grid(parent, id);
}

class QuaskoResultTableView : public QuaskoFormView
{
public:
  static constexpr int kGridId = 1005;

  QuaskoResultTableView(wxWindow* parent, const TulmorCreateContext& context, std::unique_ptr<QuaskoResultRows> rows,
                        QuaskoResultGridMaker makeGrid, const wxSize& size = wxDefaultSize);
  ~QuaskoResultTableView() override;

  // The pattern's operations (QuaskoResultTableState); the unit combo shows
  // the unit a rebuild takes.
  virtual void OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);
  virtual void OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);
  void SelectUnit(QuaskoUnit* unit) { m_State->SelectUnit(unit); }
  void SelectRegionMap(QuaskoRegionMapDefinition* regionMap) { m_State->SelectRegionMap(regionMap); }
  void SetLevel(int level) { m_State->SetLevel(level); }
  // Tables that follow the output combo take the file.
  virtual void SetOutput(const std::string& outputFile) { m_State->SetOutput(outputFile); }

  // A model run ended: the rows are read anew for the same choice, the
  // selection and the place in view kept. Other updates change nothing.
  void OnUpdate(TulmorView* sender, TulmorUpdate what) override;

  const QuaskoResultTableState& GetState() const { return *m_State; }
  QuaskoUGCtrl* GetGrid() const { return m_Grid; }
  QuaskoResultRows& GetRows() const { return *m_Rows; }

protected:
  bool TryBefore(wxEvent& event) override;

private:
  void OnRowsShown(bool newRows);
  void OnUnitTaken(QuaskoUnit* unit);

  std::unique_ptr<QuaskoResultRows> m_Rows;
  QuaskoUGCtrl* m_Grid = nullptr;
  std::unique_ptr<QuaskoResultTableState> m_State;
};
