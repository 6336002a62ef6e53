#pragma once
// The form views of the distribution algorithms, shown in the page of the
// explanatory-variable view: one per algorithm, each editing the parameters
// of an algorithm of its own kind in place (app/shell/eevariableview.h).
//
// A form shows the path fields and choice lists of its algorithm's layout
// (algorithms/algorithmform.h): a path is stored when its field loses the
// focus, when a file is chosen with its browse button and before the
// project is saved - not at every key, so that typing
// a path opens no half-typed files; a choice is stored when it is made.
// Each stored change marks the parameter changed and the document modified.

#include <memory>
#include <string>
#include <vector>

#include "app/shell/formview.h"

class QuaskoAlgorithm;
class QuaskoAlgorithmForm;
struct QuaskoAlgorithmFormLayout;
struct QuaskoChoiceContent;
class QuaskoEditBrowseCtrl;
class wxChoice;

// The class of a form view, as a function that makes one: how the
// explanatory-variable view makes the form of an algorithm.
using QuaskoFormViewClass = QuaskoFormView* (*)(wxWindow* parent, const TulmorCreateContext& context);

template <class View>
QuaskoFormView* CreateFormView(wxWindow* parent, const TulmorCreateContext& context)
{
  return new View(parent, context);
}

// The form view class of the algorithm of that display name (exact); null
// for any other text.
QuaskoFormViewClass AlgorithmViewClass(const std::string& displayName);

// The form shown when a variable has no algorithm: no controls.
class QuaskoEmptyView : public QuaskoFormView
{
public:
  QuaskoEmptyView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoAlgorithmFormView : public QuaskoFormView
{
public:
  ~QuaskoAlgorithmFormView() override;

  // Takes the algorithm to edit (not owned) when it is of the form's own
  // kind (otherwise none), shows its paths and fills the lists of the
  // readable files among them (see QuaskoAlgorithmForm::SetAlgorithm).
  // Null: the form lets go of its algorithm and stores nothing more; the
  // fields keep their texts.
  virtual void SetAlgorithm(QuaskoAlgorithm* algorithm);
  QuaskoAlgorithm* GetAlgorithm() const;

  // A path still being typed is stored.
  void CommitEdits() override;

  // The path field or choice list of that control id; null when the form
  // has none.
  QuaskoEditBrowseCtrl* GetPathField(int id) const;
  wxChoice* GetChoice(int id) const;

protected:
  // The form of the algorithm of that display name.
  QuaskoAlgorithmFormView(wxWindow* parent, const TulmorCreateContext& context, const std::string& algorithm);

  // Path fields and lists widen with the view.
  void StretchControls() override;

private:
  void AcceptPath(int id);
  void OnChoice(wxCommandEvent& event);
  void Show(const std::vector<QuaskoChoiceContent>& lists);

  const QuaskoAlgorithmFormLayout& m_Layout;
  std::unique_ptr<QuaskoAlgorithmForm> m_Form;
  // Path fields typed in since their text was last stored or shown.
  std::vector<int> m_Typed;
};

// The nine forms; the three dasymetric ones share their layout.
class QuaskoReadRasterView : public QuaskoAlgorithmFormView
{
public:
  QuaskoReadRasterView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoPropDistView : public QuaskoAlgorithmFormView
{
public:
  QuaskoPropDistView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoAddPointsView : public QuaskoAlgorithmFormView
{
public:
  QuaskoAddPointsView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoDasMapView : public QuaskoAlgorithmFormView
{
public:
  QuaskoDasMapView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoDasMapMultiResolutionView : public QuaskoAlgorithmFormView
{
public:
  QuaskoDasMapMultiResolutionView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoAggregateAndSpreadMultiResolutionView : public QuaskoAlgorithmFormView
{
public:
  QuaskoAggregateAndSpreadMultiResolutionView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoAggregateMultiResolutionView : public QuaskoAlgorithmFormView
{
public:
  QuaskoAggregateMultiResolutionView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoArealWeightedDistributionView : public QuaskoAlgorithmFormView
{
public:
  QuaskoArealWeightedDistributionView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoDasLineView : public QuaskoAlgorithmFormView
{
public:
  QuaskoDasLineView(wxWindow* parent, const TulmorCreateContext& context);
};
