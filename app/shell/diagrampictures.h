#pragma once
// The pictures of the program's diagrams, drawn in code: the emission flow
// scheme, with a white box for every model output where the flow diagram
// writes its value, a label by each box and arrows for the routes the
// emission takes; and the small picture of the gross-emission diagram.

#include <wx/bitmap.h>

#include "app/docview/diagramrules.h"

// Where the flow scheme writes its labels, in the font it writes them in,
// and its size (LayOutFlowDiagram).
QuaskoFlowDiagramLayout FlowDiagramPictureLayout();
// The flow scheme, of the size of its layout; the boxes are white inside a
// black frame.
wxBitmap FlowDiagramPicture();
// The size of that picture.
wxSize FlowDiagramPictureSize();

// The gross-emission diagram's picture: one box, (8, 7) to (92, 81), on a
// picture of 100 by 88 pixels.
wxBitmap DorvikDiagramPicture();
