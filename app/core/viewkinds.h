#pragma once
// The view kinds of the program: each is a document template registered
// under a resource id, and that id is the kind's key everywhere in the
// shell (task items, child frames, every request to show a kind).
//
// @warning No wx header here: documents and views of every subsystem use
// these numbers.

#include <array>

enum TulmorViewKind : int
{
  kViewKindNone = 0,
  kViewKindMainFrame = 128, // the last template: no frame, no view
  kViewKindFlowDiagram = 131,
  kViewKindComputeModel = 132,
  kViewKindMapWindow = 133,
  kViewKindSources = 134, // the first template: opens every project
  kViewKindSubstances = 135,
  kViewKindEEVariables = 136,
  kViewKindRunoff = 137,
  kViewKindSewageSystem = 138,
  kViewKindTop10Table = 140,
  kViewKindSummaryTable = 141,
  kViewKindDetailedTable = 142,
  kViewKindSingleTable = 153,
  kViewKindDorvikDiagram = 154,
  kViewKindTreatmentPlantTable = 155,
};

// The order in which the templates are registered, and so listed.
inline constexpr std::array<int, 15> kViewKindRegistrationOrder = {
  kViewKindSources,     kViewKindFlowDiagram,   kViewKindComputeModel,  kViewKindMapWindow,
  kViewKindSubstances,  kViewKindEEVariables,   kViewKindRunoff,        kViewKindSewageSystem,
  kViewKindTop10Table,  kViewKindSummaryTable,  kViewKindDetailedTable, kViewKindTreatmentPlantTable,
  kViewKindSingleTable, kViewKindDorvikDiagram, kViewKindMainFrame,
};

// The kinds of project the program opens; the application object keeps the
// kind of the open one.
enum TulmorProjectKind : int
{
  kProjectKindNone = 0,
  kProjectKindWaterModel = 1,    // QuaskoDoc, MajorVersion "Quasko"
  kProjectKindGrossEmission = 2, // DorvikDoc, MajorVersion "TulmorA"
};

// The menus of the project kinds (built in code, texts from the language
// library) and the one accelerator table they share.
enum TulmorMenuId : int
{
  kMenuNone = 0,
  kMenuMainFrame = 128,     // no project: the main frame's own menu
  kMenuGrossEmission = 129, // a DorvikDoc project
  kMenuWaterModel = 334,    // a QuaskoDoc project
  kAcceleratorTable = 128,
};
