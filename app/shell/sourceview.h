#pragma once
// The right pane of the sources window: the node selected in the sector
// tree as the rows of a property grid. A sector shows its name; a diffuse
// source its name, dimension, explanatory variable, the four path shares,
// the proportions to individual treatment and of rain water and per
// substance its emission factor, treatment efficiency and rain
// sensitivity; a point source its name and per sample point its discharge
// type and measured emission of every substance. The gross-emission
// document's pages hold only the name, the dimension, the variable and the
// emission factors (diffuse source) or the measured emissions (point
// source, its sample points titled by id).
//
// An accepted edit goes straight into the source (the rules of
// app/docview/sourceediting.h); with the current version locked, or none,
// the page is read-only.

#include <vector>

#include "app/shell/formview.h"

class QuaskoDiffuseSource;
class QuaskoEEVariable;
class QuaskoNode;
class QuaskoPointSource;
class QuaskoPropertyGrid;
class QuaskoSector;
class wxPropertyGridEvent;

class QuaskoSourceView : public QuaskoFormView
{
public:
  static constexpr int kGridId = 1004;

  // The item numbers of the rows (their language texts).
  enum Row : unsigned
  {
    kNameRow = 20498,
    kEmissionFactorsGroup = 20500,
    kPathGroup = 20501,
    kShareRow0 = 20502, // to kShareRow0 + 3
    kEfficiencyGroup = 20507,
    kProportionIWWTRow = 20508,
    kProportionRainRow = 20509,
    kRainSensitivityGroup = 20511,
    kDimensionRow = 20512,
    kDimensionPointsText = 20513, // lines 20514, areas 20515
    kVariableRow = 20516,
    kDischargeTypeRow = 20530,
  };

  QuaskoSourceView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size = wxDefaultSize);

  // The node the tree view selected (null for none): a source's or a
  // sector's page; the root, none or anything else empties the grid.
  void ShowNode(QuaskoNode* node);
  void ShowSector(QuaskoSector* sector);
  void ShowPointSource(QuaskoPointSource* source);
  void ShowDiffuseSource(QuaskoDiffuseSource* source);

  // The page of the shown source again (substances or their names changed).
  void OnCurrentNodeChanged();
  // A variable was added, changed or removed: the shown diffuse source's
  // options follow.
  void OnDocumentListChanged(QuaskoEEVariable* variable);

  // The explanatory-variable row's options for the dimension.
  void FillEEVariableOptions(int dimension);
  // The four share rows from the shown diffuse source.
  void UpdateShareValues();

  // A value being typed reaches the source before the document saves.
  void CommitEdits() override;
  // Connects the view to the document's variables, substances and tree.
  void OnInitialUpdate() override;

  QuaskoPropertyGrid* GetGrid() const { return m_Grid; }
  // The shown node; null for an empty page.
  QuaskoNode* GetShownNode() const;

protected:
  void StretchControls() override;

private:
  void OnPropertyChanged(wxPropertyGridEvent& event);
  // The page of the shown node built anew now, or, while the grid reports
  // a change, once that is over.
  void Rebuild();
  void BuildPage();
  void Clear();
  // Lets go of the shown node when it is no longer in the tree.
  void OnNodeRemoved(QuaskoNode* node);
  void OnTreeChanged(QuaskoNode* node);
  bool IsWaterModel() const;
  bool IsEditable() const;

  QuaskoPropertyGrid* m_Grid = nullptr;
  QuaskoPointSource* m_PointSource = nullptr;
  QuaskoDiffuseSource* m_DiffuseSource = nullptr;
  QuaskoSector* m_Sector = nullptr;
  // The explanatory-variable row's options: entry 0 (none) and the
  // variable of each further option.
  std::vector<QuaskoEEVariable*> m_Variables;
  bool m_InPropertyChange = false;
  bool m_RebuildPending = false;
};
