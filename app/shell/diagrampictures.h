#pragma once
// The pictures of the program's diagrams, drawn in code: the emission flow
// scheme, with a white box for every model output where the flow diagram
// writes its value, a label above each box and arrows for the routes the
// emission takes; and the small picture of the gross-emission diagram.

#include <wx/bitmap.h>

// The flow scheme, kFlowDiagramWidth by kFlowDiagramHeight pixels
// (app/docview/diagramrules.h); the boxes are white inside a black frame.
wxBitmap FlowDiagramPicture();

// The gross-emission diagram's picture: one box, (8, 7) to (92, 81), on a
// picture of 100 by 88 pixels.
wxBitmap DorvikDiagramPicture();
