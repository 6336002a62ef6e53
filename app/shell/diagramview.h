#pragma once
// The base of the program's diagrams: a fixed picture over which some
// rectangles are live. The live rectangle under the mouse is drawn
// inverted, and a click on it opens (or brings forward) the map window of
// one result grid summed over the output folders of the selection made in
// the substance-and-source selection pane. A diagram follows that pane's
// selection (OnSelectionChanged); a subclass loads its picture and builds
// its live rectangles from the selection (RefreshSelection).
//
// Like any view, the diagram reacts to the mouse only while it has the
// keyboard focus; a click on it while it has not first takes the focus, as
// clicking a window makes it active.
//
// What the diagrams show and open is in app/docview/diagramrules.h; the
// geometry of live rectangles in framework/services/systemdiagram.h.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sigc++/sigc++.h>

#include <wx/bitmap.h>
#include <wx/event.h>

#include "app/docview/diagramrules.h"
#include "app/shell/formview.h"
#include "framework/services/systemdiagram.h"

class GvLayerWindow;
class QuaskoUnit;

// The action of a live rectangle: the map window of one result grid summed
// over output folders. The block remembers the window it opened until that
// window is destroyed (the user closes it), so a second click brings the
// same window forward and a click after the close opens a new one.
class CInterfaceBlock : public sigc::trackable
{
public:
  CInterfaceBlock(const std::string& windowTitle, const std::string& legendName,
                  const std::vector<std::string>& folders, const std::string& gridFileName);
  explicit CInterfaceBlock(const QuaskoDiagramLiveBox& box)
      : CInterfaceBlock(box.windowTitle, box.legendName, box.folders, box.gridFileName)
  {
  }
  virtual ~CInterfaceBlock();
  CInterfaceBlock(const CInterfaceBlock&) = delete;
  CInterfaceBlock& operator=(const CInterfaceBlock&) = delete;

  // Opens the map window of the window title with its summed-result layer,
  // or brings the remembered one forward, and answers it; null when no
  // window could be opened. A map window of that title that another block
  // (or the user) opened is brought forward by the map-window rules and not
  // answered. The point and the parameter are not used.
  virtual GvLayerWindow* Activate(int x, int y, int parameter);
  // Activate, run once the toolkit is done with the user's click or choice
  // that asked for it, with the window it answers handed to then (which may
  // be empty). Run at once, the map would go behind again: the click or
  // choice ends by giving the focus, and with it the tab, back to the window
  // the user acted on. Nothing runs when the block is deleted first.
  void ActivateSoon(int x, int y, int parameter, std::function<void(GvLayerWindow*)> then = {});
  // Slot of the opened window's destroyed signal: forgets the window.
  void OnWindowClosed(GvLayerWindow* window);

  const std::string& GetWindowTitle() const { return m_WindowTitle; }
  const std::string& GetLegendName() const { return m_LegendName; }
  const std::vector<std::string>& GetFolders() const { return m_Folders; }
  const std::string& GetGridFileName() const { return m_GridFileName; }
  GvLayerWindow* GetWindow() const { return m_Window; }

private:
  std::string m_WindowTitle;
  std::string m_LegendName;
  std::vector<std::string> m_Folders;
  std::string m_GridFileName;
  GvLayerWindow* m_Window = nullptr;
  // Holds the pending ActivateSoon; its deletion drops it.
  wxEvtHandler m_Soon;
};

// A live rectangle in view (picture) coordinates with its action, which it
// owns.
class CActiveField
{
public:
  CActiveField(std::unique_ptr<CInterfaceBlock> action, const ArdentaLib::DiagramRect& rect,
               const std::string& name = std::string());
  ~CActiveField();

  const ArdentaLib::DiagramRect& GetRect() const { return m_Rect; }
  // Null: a click does nothing.
  CInterfaceBlock* GetAction() const { return m_Action.get(); }
  int GetParameter() const { return m_Parameter; }
  const std::string& GetName() const { return m_Name; }
  bool Contains(int x, int y) const { return m_Rect.Contains(x, y); }

private:
  ArdentaLib::DiagramRect m_Rect;
  std::unique_ptr<CInterfaceBlock> m_Action;
  int m_Parameter = 0;
  std::string m_Name;
};

class QuaskoDiagramView : public QuaskoFormView
{
public:
  QuaskoDiagramView(wxWindow* parent, const TulmorCreateContext& context);
  ~QuaskoDiagramView() override;

  // The selection pane's choice: stores it (any may be null) and rebuilds
  // the live rectangles.
  virtual void OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);
  // Rebuilds the live rectangles from the selection; the base makes none.
  // (Not Refresh: that is the toolkit's name for a repaint.)
  virtual void RefreshSelection() {}
  // A model run ended: the selection is shown anew from the new outputs.
  void OnUpdate(TulmorView* sender, TulmorUpdate what) override;
  // The unit of the selected substance, or of the selected group's first
  // substance; null when nothing is selected or the unit is unknown.
  QuaskoUnit* GetSelectedUnit() const;

  // Forgets the hover and sizes the view to the picture the subclass
  // loaded; a view without a picture stays blank.
  void OnInitialUpdate() override;

  // Paints the picture, the subclass's values and the inverted hover in
  // view coordinates onto dc; nothing without a picture.
  void Draw(wxDC& dc);

  const QuaskoDiagramSelection& GetSelection() const { return m_Selection; }
  const std::vector<std::unique_ptr<CActiveField>>& GetFields() const { return m_Fields; }
  // The live rectangle under the mouse (empty: none) and its index (-1).
  const ArdentaLib::DiagramRect& GetHoveredRect() const { return m_Highlight.Get(); }
  int GetHoveredIndex() const { return m_Highlight.GetIndex(); }
  const wxBitmap* GetPicture() const { return m_Picture.get(); }

protected:
  void SetPicture(std::unique_ptr<wxBitmap> picture) { m_Picture = std::move(picture); }
  // Replaces the live rectangles (deleting the old ones with their actions)
  // and forgets the hover.
  void SetFields(std::vector<std::unique_ptr<CActiveField>> fields);
  // Draws over the picture, before the hover is inverted; nothing here.
  virtual void DrawOverPicture(wxDC& /*dc*/) {}
  // Runs the field's action once the click is done (ActivateSoon); a map
  // window that comes back gets the unit of the selection.
  virtual void ActivateField(const CActiveField& field, const wxPoint& point);

  void OnDraw(wxDC& dc) override;

private:
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void Invalidate(const std::vector<ArdentaLib::DiagramRect>& rects);
  std::vector<ArdentaLib::DiagramRect> FieldRects() const;

  std::unique_ptr<wxBitmap> m_Picture;
  std::vector<std::unique_ptr<CActiveField>> m_Fields;
  ArdentaLib::DiagramHighlight m_Highlight;
  QuaskoDiagramSelection m_Selection;
};
