#pragma once
// The base of the program's form views: a panel with a sunken edge bound to
// the document, with its controls laid out in one of two ways:
//
// - SetFormLayout: the controls are placed once, as a dialog template
//   places them, for the form's design size: its first size (the size it is
//   created with, or the first size it gets when created without one), or
//   what its sizer needs when that is more; after every later size change
//   the form's StretchControls widens, heightens or shifts them by the
//   stretch of that change (app/docview/formstretch.h) through
//   StretchControl.
// - SetFormSizer: a sizer lays the controls out at every size.
//
// Either way the form scrolls when its window is smaller than its design.
// Before the document saves, every form view of it hands the values typed
// but not yet accepted to the domain objects (CommitEdits).

#include <memory>

#include <sigc++/sigc++.h>

#include <wx/scrolwin.h>

#include "app/docview/formstretch.h"
#include "app/docview/tulmorview.h"

class QuaskoBaseDoc;
class wxSizer;

class QuaskoFormView : public wxScrolledWindow, public TulmorView, public sigc::trackable
{
public:
  QuaskoFormView(wxWindow* parent, const TulmorCreateContext& context, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  ~QuaskoFormView() override;

  // Hands pending edits to the domain objects; the base has none. The
  // project document calls it on each of its form views before it saves.
  virtual void CommitEdits() {}

  // The stretch of the latest size change (zero before the second).
  int GetHorizontalStretch() const { return m_Stretch.horizontal; }
  int GetVerticalStretch() const { return m_Stretch.vertical; }
  // The client size the controls were laid out for; 0 x 0 until the first
  // size.
  wxSize GetDesignSize() const { return wxSize(m_Stretch.designWidth, m_Stretch.designHeight); }

protected:
  // The project document; null once the document has closed.
  QuaskoBaseDoc* GetProject() const;

  // The sizer places the controls at the form's first size; the form owns
  // it until then.
  void SetFormLayout(wxSizer* sizer);
  // The sizer lays the form out at every size (the form keeps it).
  void SetFormSizer(wxSizer* sizer);

  // Called after every size change but the first: moves the controls by the
  // stretch. The base moves nothing.
  virtual void StretchControls() {}
  // Moves the child control of that id (nothing when there is none) by
  // shift to the right and widens and heightens it by the extras; its top
  // stays.
  void StretchControl(int id, int shift, int extraWidth, int extraHeight);

private:
  void OnSize(wxSizeEvent& event);

  std::unique_ptr<wxSizer> m_Layout;
  QuaskoFormStretch m_Stretch;
};
