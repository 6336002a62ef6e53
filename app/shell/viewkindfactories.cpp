#include "app/shell/viewkindfactories.h"

#include "app/core/viewkinds.h"
#include "app/shell/blankview.h"
#include "app/shell/childframe.h"

ViewKindFactories ProgramViewKindFactories(int viewKind)
{
  switch (viewKind)
  {
  case kViewKindMainFrame:
  case kViewKindMapWindow: // map windows are frames of their own (not child frames)
    return {};
  default:
    return {MakeFrameFactory<CChildFrame>(), MakeViewFactory<TulmorBlankView>()};
  }
}

CQuaskoMultiDocTemplate::DocumentFactory ProjectDocumentClass(int /*projectKind*/)
{
  return {};
}
