#pragma once
// Where each view kind's frame and view classes, and each project kind's
// document class, are named: the one table that the application object
// registers its templates and document classes from. A kind whose own
// classes are not part of this build shows a blank view in a plain child
// frame.

#include "app/docview/quaskomultidoctemplate.h"

struct ViewKindFactories
{
  CQuaskoMultiDocTemplate::FrameFactory frame;
  CQuaskoMultiDocTemplate::ViewFactory view;
};

// The frame and view of a view kind; both empty for the kind that makes no
// frames (128).
ViewKindFactories ProgramViewKindFactories(int viewKind);

// The document class of a project kind (1 water model, 2 gross emission);
// empty when this build has none.
CQuaskoMultiDocTemplate::DocumentFactory ProjectDocumentClass(int projectKind);
