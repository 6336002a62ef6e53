#pragma once
// The base of the program's form views: a panel with a sunken edge bound to
// the document, whose controls a sizer lays out (fields widen and lists grow
// with the window where the form says so, and the form scrolls when the
// window is smaller than it). Before the document saves, every form view of
// it hands the values typed but not yet accepted to the domain objects
// (CommitEdits).

#include <sigc++/sigc++.h>

#include <wx/scrolwin.h>

#include "app/docview/tulmorview.h"

class QuaskoBaseDoc;

class QuaskoFormView : public wxScrolledWindow, public TulmorView, public sigc::trackable
{
public:
  QuaskoFormView(wxWindow* parent, const TulmorCreateContext& context);

  // Hands pending edits to the domain objects; the base has none.
  virtual void CommitEdits() {}

protected:
  // The project document; null once the document has closed.
  QuaskoBaseDoc* GetProject() const;
  // Gives the form its sizer; the form scrolls below the sizer's minimum.
  void SetFormSizer(wxSizer* sizer);
};
