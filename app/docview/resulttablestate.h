#pragma once
// What every result table view keeps and does apart from its window: the
// choice of the selection pane, the region map (with one use of its grid
// while it is chosen), the unit and its factor, the level, and the rebuild
// that reads the output files into the table's rows.
//
// A table of another kind reuses the pattern with rows of its own: a
// QuaskoResultRows (app/core/resulttable.h) whose Collect reads its files
// from the QuaskoResultSources, a view deriving from QuaskoResultTableView
// (app/shell/resulttableview.h) that hands the rows over, and a frame
// deriving from QuaskoResultTableFrame (app/shell/resulttableframe.h) that
// names the tool-bar combo boxes the table follows. The top ten
// (QuaskoTop10Table, QuaskoTop10TableView, QuaskoTop10TableFrame) is the
// example.
//
// @warning No wx header here.

#include <functional>
#include <string>

#include <sigc++/sigc++.h>

#include "app/docview/resultchoice.h"
#include "modelcore/grid.h"

class QuaskoBaseDoc;
class QuaskoRegionMapDefinition;
class QuaskoResultRows;
class QuaskoUnit;

class QuaskoResultTableState : public sigc::trackable
{
public:
  // The project of the view, or null once it has closed.
  using ProjectOf = std::function<QuaskoBaseDoc*()>;

  // The rows stay the caller's and must outlive the state.
  QuaskoResultTableState(QuaskoResultRows& rows, ProjectOf project);
  // Gives back the use of the region map's grid, if one is held.
  ~QuaskoResultTableState();
  QuaskoResultTableState(const QuaskoResultTableState&) = delete;
  QuaskoResultTableState& operator=(const QuaskoResultTableState&) = delete;

  // The pane's choice; rebuilds when it is complete (else nothing changes).
  void OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);
  // Part of the choice went from the project: the rest is kept and rebuilt
  // when still complete, else the rows are cleared.
  void OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);

  // A unit only rescales the rows (no file is read): nothing when it is the
  // current one or when no substance with a unit of the table is chosen.
  void SelectUnit(QuaskoUnit* unit);
  // Gives back the use of the current map's grid, takes one of the new
  // map's (null: the whole area) and follows its changes (one connection
  // at a time); rebuilds unless the new map's grid cannot be read.
  void SelectRegionMap(QuaskoRegionMapDefinition* regionMap);
  // The chosen map changed (its grid uses were dropped) or goes (null):
  // takes a new use, or forgets the map, and rebuilds.
  void OnRegionMapReady(QuaskoRegionMapDefinition* regionMap);
  // Rebuild when the value differs.
  void SetLevel(int level);
  void SetOutput(const std::string& outputFile);

  // Reads the rows anew under the wait cursor when the choice is complete.
  // A damaged output file or a region grid of another size is told in one
  // message; the rows are then empty.
  void Rebuild();

  const QuaskoResultChoice& GetChoice() const { return m_Choice; }
  QuaskoRegionMapDefinition* GetRegionMap() const { return m_RegionMap; }
  bool HoldsRegionGrid() const { return m_HoldsGrid; }
  QuaskoUnit* GetUnit() const { return m_Unit; }
  double GetFactor() const { return m_Factor; }
  int GetLevel() const { return m_Level; }
  const std::string& GetOutput() const { return m_Output; }
  // How many times the rows were collected (a rescale does not count).
  int GetRebuildCount() const { return m_Rebuilds; }

  // The rows changed: true for new rows, false for a new factor only.
  sigc::signal<void, bool>& SignalRowsShown() { return m_RowsShown; }
  // A rebuild took the substance's unit as the table's (none without one):
  // the unit combo shows it.
  sigc::signal<void, QuaskoUnit*>& SignalUnitTaken() { return m_UnitTaken; }

private:
  // The unit of the values' substance in the project's unit table; null
  // when there is none.
  QuaskoUnit* FindSubstanceUnit() const;
  void ReleaseGrid();
  void Connect(QuaskoRegionMapDefinition* regionMap);

  QuaskoResultRows& m_Rows;
  ProjectOf m_Project;
  QuaskoResultChoice m_Choice;
  QuaskoRegionMapDefinition* m_RegionMap = nullptr;
  bool m_HoldsGrid = false;
  // The grid taken of the region map, which is given back.
  const quasko::Grid<int>* m_Grid = nullptr;
  sigc::connection m_RegionMapConnection;
  QuaskoUnit* m_Unit = nullptr;
  double m_Factor = 1.0;
  int m_Level = 0;
  std::string m_Output = "27_netEmission.bin";
  int m_Rebuilds = 0;
  sigc::signal<void, bool> m_RowsShown;
  sigc::signal<void, QuaskoUnit*> m_UnitTaken;
};
