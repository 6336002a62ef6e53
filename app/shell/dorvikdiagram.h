#pragma once
// The gross-emission diagram of a gross-emission project (view kind 154): a
// window that shows the substance-and-source selection pane only; every
// complete selection made there opens, or brings forward, the map window of
// the gross emission of the selected substance (or substance group) and
// node, in front of the other windows; so does a click on the node already
// selected. The diagram behind it is no window: it builds one live box per
// selection and runs it.

#include <memory>
#include <vector>

#include <sigc++/sigc++.h>

#include <wx/bitmap.h>

#include "app/docview/diagramrules.h"
#include "app/shell/childframe.h"

class CActiveField;
class QuaskoSelectSubstanceAndSourceView;
class TulmorDocument;

class DorvikDiagramView : public sigc::trackable
{
public:
  explicit DorvikDiagramView(TulmorDocument* document);
  ~DorvikDiagramView();

  // Loads the diagram's picture.
  void OnInitialUpdate();
  // Stores the selection, rebuilds the live box and runs it once the pane
  // is done with the choice: a complete selection opens its map, or finds
  // it open, and brings it to the front with the focus. Unlike the flow
  // diagram's click, the map gets no unit.
  void OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);
  // What the selection pane keeps of a choice that lost its group,
  // substance or node: stored and rebuilt, nothing opened.
  void OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node);
  // The live box of the selection; none unless a substance or group and a
  // node are selected.
  void RefreshSelection();

  const std::vector<std::unique_ptr<CActiveField>>& GetFields() const { return m_Fields; }
  const wxBitmap& GetPicture() const { return m_Picture; }

private:
  TulmorDocument* m_Document;
  QuaskoDiagramSelection m_Selection;
  std::vector<std::unique_ptr<CActiveField>> m_Fields;
  wxBitmap m_Picture;
};

class DorvikDiagramFrame : public CChildFrame
{
public:
  DorvikDiagramFrame();
  ~DorvikDiagramFrame() override;

  QuaskoSelectSubstanceAndSourceView* GetSelectionView() const { return m_Selection; }
  DorvikDiagramView* GetDiagramView() const { return m_Diagram.get(); }

protected:
  // The selection pane as the frame's view, and the diagram tied to it.
  bool CreateClient(const TulmorCreateContext& context) override;

private:
  QuaskoSelectSubstanceAndSourceView* m_Selection = nullptr;
  std::unique_ptr<DorvikDiagramView> m_Diagram;
};
