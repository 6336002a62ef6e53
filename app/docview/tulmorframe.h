#pragma once
// A frame that a document template made for the open document: a child
// frame of the program (CChildFrame) or a map window. The document layer
// activates and destroys frames through this; the wx frames implement it.
//
// @warning No wx header here: the document layer is tested without windows.

class TulmorFrame
{
public:
  virtual ~TulmorFrame() = default;

  // The view kind a child frame of the program was made for (its template's
  // resource id); 0 for a frame that keeps none (a map window), which is
  // never reused for a request to show a kind.
  virtual int GetViewKind() const = 0;
  // Brings the frame to the front as the active child window.
  virtual void ActivateFrame() = 0;
  // Destroys the frame with its views; the toolkit may free them later.
  virtual void DestroyFrame() = 0;
};
