/*
 * Builds and drives the forms that edit an algorithm's parameters. The constructor makes a label
 * and a control for each path and list of the layout; their events go to m_Form, which stores the
 * value and hands back list contents for Show to display. m_Typed connects the steps: a text event
 * puts the field's id in it, and leaving the field, browsing or CommitEdits passes the id to
 * AcceptPath, which takes it out. Nothing is stored until SetAlgorithm has supplied an algorithm,
 * and the destructor takes that away before the fields go.
 */
#include "app/shell/algorithmviews.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "algorithms/algorithmform.h"
#include "algorithms/quaskoalgorithm.h"
#include "app/docview/eevariableediting.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/dialoglayout.h"
#include "app/ui/editbrowsectrl.h"
#include "framework/base/resourcetext.h"
#include "project/basedoc.h"
#include "resources/tulmorresource.h"

namespace
{
// Space around the form and between its rows and columns.
constexpr int kBorder = 7;
constexpr int kGap = 5;

// The label of a field: what its parameter means in this form.
unsigned LabelId(const QuaskoAlgorithmFormLayout& layout, const std::string& parameter)
{
  struct Label
  {
    const char* parameter;
    unsigned id;
  };
  static const Label labels[] = {
    {"LandusePath", IDS_FORM_LANDUSE_RASTER},
    {"WeightsPath", IDS_FORM_WEIGHTS_TABLE},
    {"LanduseIdField", IDS_FORM_LANDUSE_ID_FIELD},
    {"LanduseWeightField", IDS_FORM_WEIGHT_FIELD},
    {"ZonePath", IDS_FORM_ZONE_RASTER},
    {"VariablePath", IDS_FORM_ZONE_VALUES_TABLE},
    {"ZoneIdField", IDS_FORM_ZONE_ID_FIELD},
    {"ZoneValueField", IDS_FORM_ZONE_VALUE_FIELD},
    {"LinePath", IDS_FORM_LINE_FILE},
    {"Layer", IDS_FORM_LAYER},
    {"LayerName", IDS_FORM_LAYER},
    {"Field", IDS_FORM_FIELD},
  };
  // A parameter without a row in the table falls through to the file labels below, so a new
  // parameter that is not a plain file needs a row of its own.
  for (const Label& label : labels)
    if (parameter == label.parameter)
      return label.id;
  // "FilePath": a raster, or the file of the form's points or lines.
  const QuaskoPathFieldLayout& path = layout.paths.front();
  // The first path alone decides here, so a layout that gets this far must have at least one.
  if (path.kind == QuaskoFileKind::Raster)
    return IDS_FORM_RASTER_FILE;
  const bool points = std::any_of(layout.choices.begin(), layout.choices.end(), [](const QuaskoChoiceLayout& choice) {
    return choice.kind == QuaskoChoiceKind::PointLayers;
  });
  return points ? IDS_FORM_POINT_FILE : IDS_FORM_LINE_FILE;
}

struct AlgorithmView
{
  const char* algorithm;
  QuaskoFormViewClass viewClass;
};

// AlgorithmViewClass picks a class by these names, while the class's constructor passes its own
// copy of the name to find the layout. The two must agree: otherwise the form would open, but
// SetAlgorithm would turn down the algorithm it was opened for.
const AlgorithmView kAlgorithmViews[] = {
  {"Dasymetric mapping", CreateFormView<QuaskoDasMapView>},
  {"Proportional distribution", CreateFormView<QuaskoPropDistView>},
  {"Add point values", CreateFormView<QuaskoAddPointsView>},
  {"Read raster", CreateFormView<QuaskoReadRasterView>},
  {"Linear distribution", CreateFormView<QuaskoDasLineView>},
  {"Areal weighted distribution", CreateFormView<QuaskoArealWeightedDistributionView>},
  {"Multi-resolution dasymetric mapping", CreateFormView<QuaskoDasMapMultiResolutionView>},
  {"Multi-resolution fixed-weight dasymetric mapping", CreateFormView<QuaskoAggregateAndSpreadMultiResolutionView>},
  {"Multi-resolution selection", CreateFormView<QuaskoAggregateMultiResolutionView>},
};
} // namespace

QuaskoFormViewClass AlgorithmViewClass(const std::string& displayName)
{
  for (const AlgorithmView& view : kAlgorithmViews)
    if (displayName == view.algorithm)
      return view.viewClass;
  return nullptr;
}

QuaskoEmptyView::QuaskoEmptyView(wxWindow* parent, const TulmorCreateContext& context) : QuaskoFormView(parent, context)
{
}

// ---- the algorithm forms --------------------------------------------------------------

QuaskoAlgorithmFormView::QuaskoAlgorithmFormView(wxWindow* parent, const TulmorCreateContext& context,
                                                 const std::string& algorithm)
    : QuaskoFormView(parent, context),
      m_Layout(*FindAlgorithmFormLayout(algorithm))
{
  // The form gets two callbacks: one marks the document modified, the other tells whether the
  // project may be edited. Both look the document up when called, because it is null once the
  // document has closed; without a project the answer is no.
  m_Form = std::make_unique<QuaskoAlgorithmForm>(
    m_Layout,
    [this] {
      if (TulmorDocument* document = GetDocument())
        document->SetModifiedFlag(true);
    },
    [this] {
      QuaskoBaseDoc* project = GetProject();
      return project && IsEEVariableEditable(*project);
    });

  auto* rows = new wxFlexGridSizer(2, kGap, kGap);
  // Column 1 holds the controls, so they take the extra width and the labels keep theirs.
  rows->AddGrowableCol(1);
  auto addRow = [this, rows](const std::string& parameter, wxWindow* field) {
    rows->Add(new wxStaticText(this, wxID_ANY, ResourceText(LabelId(m_Layout, parameter))), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(field, 1, wxEXPAND);
  };
  // Each path field with the lists filled from its file below it.
  for (const QuaskoPathFieldLayout& path : m_Layout.paths)
  {
    auto* field = new QuaskoEditBrowseCtrl(this, path.id);
    field->EnableFileBrowseButton(std::string(), LoadResourceString(FileFilterId(path.kind)));
    const int id = path.id;
    // Notes the field once, however many keys are typed. This class fills the fields with
    // ChangeValue, which sends no text event, so a text the form shows itself is not mistaken for
    // an edit.
    field->GetEdit()->Bind(wxEVT_TEXT, [this, id](wxCommandEvent& event) {
      event.Skip();
      if (std::find(m_Typed.begin(), m_Typed.end(), id) == m_Typed.end())
        m_Typed.push_back(id);
    });
    // The event is skipped because the native control needs it to finish its own focus handling. A
    // field that was not typed in is left alone, so tabbing through the form stores nothing.
    field->GetEdit()->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
      event.Skip();
      if (std::find(m_Typed.begin(), m_Typed.end(), id) != m_Typed.end())
        AcceptPath(id);
    });
    // Bound after the field's own handler, so called in its place: a chosen
    // file is stored at once.
    field->GetBrowseButton()->Bind(wxEVT_BUTTON, [this, field, id](wxCommandEvent&) {
      // The button event is not skipped; otherwise the field's own handler would run too and
      // browse a second time.
      field->Browse();
      // The id is listed when a text event came from the browsing or from typing before it; with
      // neither, there is nothing to store.
      if (std::find(m_Typed.begin(), m_Typed.end(), id) != m_Typed.end())
        AcceptPath(id);
    });
    addRow(path.parameter, field);
    // A list goes below the path whose file fills it. A choice whose pathField matches no path
    // gets no control, and GetChoice then returns null for it.
    for (const QuaskoChoiceLayout& choice : m_Layout.choices)
      if (choice.pathField == path.id)
      {
        auto* list = new wxChoice(this, choice.id);
        list->Bind(wxEVT_CHOICE, &QuaskoAlgorithmFormView::OnChoice, this);
        addRow(choice.parameter, list);
      }
  }
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(rows, 0, wxEXPAND | wxALL, kBorder);
  SetFormLayout(layout);
}

QuaskoAlgorithmFormView::~QuaskoAlgorithmFormView()
{
  // The fields go while the form can still answer their last focus events,
  // which store nothing more.
  m_Form->SetAlgorithm(nullptr);
  // Left to the wxWindow destructor, the children would outlive m_Form and m_Typed, which their
  // handlers use.
  DestroyChildren();
}

QuaskoAlgorithm* QuaskoAlgorithmFormView::GetAlgorithm() const
{
  return m_Form->GetAlgorithm();
}

QuaskoEditBrowseCtrl* QuaskoAlgorithmFormView::GetPathField(int id) const
{
  // The layout is asked first, so the number of some other control in the view gives null even if
  // FindWindow would find it.
  return m_Layout.FindPath(id) ? dynamic_cast<QuaskoEditBrowseCtrl*>(FindWindow(id)) : nullptr;
}

wxChoice* QuaskoAlgorithmFormView::GetChoice(int id) const
{
  return m_Layout.FindChoice(id) ? dynamic_cast<wxChoice*>(FindWindow(id)) : nullptr;
}

void QuaskoAlgorithmFormView::SetAlgorithm(QuaskoAlgorithm* algorithm)
{
  // Texts typed for the previous algorithm are dropped, not stored; a caller that wants them kept
  // has to call CommitEdits before switching.
  m_Typed.clear();
  // An algorithm of another kind is handled as null, since the layout's fields name parameters
  // that it need not have.
  if (algorithm && algorithm->GetName() != m_Layout.algorithm)
    algorithm = nullptr;
  const std::vector<QuaskoChoiceContent> lists = m_Form->SetAlgorithm(algorithm);
  // The old texts stay visible, but AcceptPath and OnChoice ignore them while no algorithm is set.
  if (!algorithm)
    return;
  // The field needs no null test, as the constructor made one for each path of the layout.
  for (const QuaskoPathFieldLayout& path : m_Layout.paths)
    GetPathField(path.id)->GetEdit()->ChangeValue(wxString::FromUTF8(m_Form->GetPathText(path.id)));
  Show(lists);
}

void QuaskoAlgorithmFormView::CommitEdits()
{
  // A copy, because AcceptPath erases from m_Typed: looping over m_Typed itself would leave the
  // loop with invalid iterators.
  const std::vector<int> typed = m_Typed;
  for (int id : typed)
    AcceptPath(id);
}

void QuaskoAlgorithmFormView::AcceptPath(int id)
{
  // The id is removed before the path is handled, so if the field loses the focus meanwhile, its
  // handler finds nothing to store and does not enter here again.
  m_Typed.erase(std::remove(m_Typed.begin(), m_Typed.end(), id), m_Typed.end());
  QuaskoEditBrowseCtrl* field = GetPathField(id);
  if (!field || !m_Form->GetAlgorithm())
    return;
  const std::vector<QuaskoChoiceContent> lists = m_Form->AcceptPath(id, field->GetPath());
  // The field shows what its parameter holds: the full path of a relative
  // text, or the old path when the project may not be edited.
  field->GetEdit()->ChangeValue(wxString::FromUTF8(m_Form->GetPathText(id)));
  Show(lists);
}

void QuaskoAlgorithmFormView::OnChoice(wxCommandEvent& event)
{
  auto* list = dynamic_cast<wxChoice*>(event.GetEventObject());
  const QuaskoChoiceLayout* layout = m_Layout.FindChoice(event.GetId());
  if (!list || !layout || list->GetSelection() == wxNOT_FOUND || !m_Form->GetAlgorithm())
    return;
  // The lists handed back are refilled first, so the comparison below judges the selection as it
  // stands afterwards.
  Show(m_Form->AcceptChoice(layout->id, list->GetStringSelection().utf8_string()));
  // A choice the project refused shows the stored item again.
  const QuaskoParameter* parameter = m_Form->GetAlgorithm()->FindParameter(layout->parameter);
  const std::string stored = parameter ? QuaskoParameter::GetString(*parameter) : std::string();
  // This test is exact while the search below ignores letter case: with "lu_code" stored and
  // "LU_CODE" selected they differ, and the search settles on "LU_CODE" again.
  if (list->GetStringSelection().utf8_string() != stored)
  {
    std::vector<std::string> items;
    for (const wxString& item : list->GetStrings())
      items.push_back(item.utf8_string());
    // SetSelection sends no choice event, so putting the stored item back does not call this
    // handler again.
    list->SetSelection(FindItemIgnoringCase(items, stored));
  }
}

void QuaskoAlgorithmFormView::Show(const std::vector<QuaskoChoiceContent>& lists)
{
  // Lists that are not among the contents keep their items and selection.
  for (const QuaskoChoiceContent& content : lists)
  {
    wxChoice* list = GetChoice(content.id);
    if (!list)
      continue;
    wxArrayString items;
    for (const std::string& item : content.items)
      items.Add(wxString::FromUTF8(item));
    list->Set(items);
    // The selection is an index into the items just set, so it has to follow them; Set also clears
    // the earlier selection.
    list->SetSelection(content.selection);
  }
}

void QuaskoAlgorithmFormView::StretchControls()
{
  // Paths and lists get the view's horizontal stretch; the labels are left out.
  for (const QuaskoPathFieldLayout& path : m_Layout.paths)
    StretchControl(path.id, 0, GetHorizontalStretch(), 0);
  for (const QuaskoChoiceLayout& choice : m_Layout.choices)
    StretchControl(choice.id, 0, GetHorizontalStretch(), 0);
}

// ---- the nine forms ---------------------------------------------------------------------

QuaskoReadRasterView::QuaskoReadRasterView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Read raster")
{
}

// Like the other forms here, this one supplies only its algorithm's name; controls, labels and
// events come from the base class. The name must be one that has a layout, because the base
// constructor dereferences the layout it finds.
QuaskoPropDistView::QuaskoPropDistView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Proportional distribution")
{
}

QuaskoAddPointsView::QuaskoAddPointsView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Add point values")
{
}

QuaskoDasMapView::QuaskoDasMapView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Dasymetric mapping")
{
}

QuaskoDasMapMultiResolutionView::QuaskoDasMapMultiResolutionView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Multi-resolution dasymetric mapping")
{
}

QuaskoAggregateAndSpreadMultiResolutionView::QuaskoAggregateAndSpreadMultiResolutionView(
  wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Multi-resolution fixed-weight dasymetric mapping")
{
}

QuaskoAggregateMultiResolutionView::QuaskoAggregateMultiResolutionView(wxWindow* parent,
                                                                       const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Multi-resolution selection")
{
}

QuaskoArealWeightedDistributionView::QuaskoArealWeightedDistributionView(wxWindow* parent,
                                                                         const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Areal weighted distribution")
{
}

QuaskoDasLineView::QuaskoDasLineView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoAlgorithmFormView(parent, context, "Linear distribution")
{
}
