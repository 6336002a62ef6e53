/*
 * Translates view kind and project kind numbers into the factories that make their frames, views
 * and documents. Both functions are plain lookups without state, so the order of calls does not
 * matter. They differ for a number they don't know: a view kind falls back to a blank view, while
 * a project kind yields an empty factory that the caller has to test for before calling it.
 */
#include "app/shell/viewkindfactories.h"

#include "app/core/viewkinds.h"
#include "app/shell/blankview.h"
#include "app/shell/childframe.h"
#include "app/shell/computemodelview.h"
#include "app/shell/detailedtableview.h"
#include "app/shell/dorvikdiagram.h"
#include "app/shell/eevariablesframe.h"
#include "app/shell/eevariableview.h"
#include "app/shell/flowdiagramframe.h"
#include "app/shell/flowdiagramview.h"
#include "app/shell/modelinputviews.h"
#include "app/shell/mylayerwindow.h"
#include "app/shell/planttableview.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/shell/singletable.h"
#include "app/shell/sourcesframe.h"
#include "app/shell/sourceview.h"
#include "app/shell/substancesview.h"
#include "app/shell/summarytable.h"
#include "app/shell/top10table.h"
#include "project/dorvikdoc.h"
#include "project/quaskodoc.h"

ViewKindFactories ProgramViewKindFactories(int viewKind)
{
  switch (viewKind)
  {
  case kViewKindMainFrame:
    // Both factories stay empty, so a caller has to check them before use.
    return {};
  case kViewKindMapWindow: // map windows are frames of their own (not child frames)
    return {MakeFrameFactory<MyLayerWindow>(), MakeViewFactory<MyLayerView>()};
  case kViewKindSources:
    return {MakeFrameFactory<QuaskoSourcesFrame>(), MakeViewFactory<QuaskoSourceView>()};
  case kViewKindFlowDiagram:
    return {MakeFrameFactory<QuaskoFlowDiagramFrame>(), MakeViewFactory<QuaskoFlowDiagramView>()};
  case kViewKindDorvikDiagram:
    // The diagram frame is paired with the substance and source selection view, not with a view
    // class of its own.
    return {MakeFrameFactory<DorvikDiagramFrame>(), MakeViewFactory<QuaskoSelectSubstanceAndSourceView>()};
  case kViewKindComputeModel:
    // Kinds whose frame needs nothing special share the plain child frame and differ only in their
    // view.
    return {MakeFrameFactory<CChildFrame>(), MakeViewFactory<QuaskoComputeModelView>()};
  case kViewKindSubstances:
    return {MakeFrameFactory<QuaskoSubstancesFrame>(), MakeViewFactory<QuaskoSubstancesView>()};
  case kViewKindRunoff:
    return {MakeFrameFactory<CChildFrame>(), MakeViewFactory<QuaskoRunoffView>()};
  case kViewKindSewageSystem:
    return {MakeFrameFactory<CChildFrame>(), MakeViewFactory<QuaskoSewageSystemView>()};
  case kViewKindTop10Table:
    return {MakeFrameFactory<QuaskoTop10TableFrame>(), MakeViewFactory<QuaskoTop10TableView>()};
  case kViewKindSummaryTable:
    return {MakeFrameFactory<QuaskoSummaryTableFrame>(), MakeViewFactory<QuaskoSummaryTableView>()};
  case kViewKindDetailedTable:
    return {MakeFrameFactory<QuaskoDetailedTableFrame>(), MakeViewFactory<QuaskoDetailedTableView>()};
  case kViewKindTreatmentPlantTable:
    return {MakeFrameFactory<QuaskoRWZITableFrame>(), MakeViewFactory<QuaskoRWZITableView>()};
  case kViewKindSingleTable:
    return {MakeFrameFactory<QuaskoSingleTableFrame>(), MakeViewFactory<QuaskoSingleTableView>()};
  case kViewKindEEVariables:
    return {MakeFrameFactory<CEEVariablesFrame>(), MakeViewFactory<QuaskoEEVariableView>()};
  default:
    // Also reached by a number that is no view kind at all, so a kind left out of this switch
    // shows up as a blank window and not as an error.
    return {MakeFrameFactory<CChildFrame>(), MakeViewFactory<TulmorBlankView>()};
  }
}

CQuaskoMultiDocTemplate::DocumentFactory ProjectDocumentClass(int projectKind)
{
  // Each lambda has a type of its own and is converted to DocumentFactory by its return statement,
  // so the two cannot be joined in one conditional expression without naming that type.
  if (projectKind == kProjectKindWaterModel)
    return [] { return std::make_unique<QuaskoDoc>(); };
  if (projectKind == kProjectKindGrossEmission)
    return [] { return std::make_unique<DorvikDoc>(); };
  return {};
}
