/*
 * Edits one variable at a time: name, unit, dimension, algorithm and, in a tab page, the
 * algorithm's own form. SetEEVariable loads m_Shown into the controls; afterwards the text fields
 * are stored when they lose the focus and the choices as soon as they change. The page is given a
 * pointer to the shown variable's algorithm, so ReleasePage must run before that algorithm is
 * replaced or the variable is let go. ShowAlgorithmView swaps the page, and the container's
 * signals drop or reload the shown variable.
 */
#include "app/shell/eevariableview.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "algorithms/algorithmform.h"
#include "algorithms/quaskoalgorithm.h"
#include "app/docview/eevariableediting.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/dialoglayout.h"
#include "project/basedoc.h"
#include "project/eevariable.h"
#include "resources/tulmorresource.h"

namespace
{
constexpr unsigned kTabTextId = 20495;
constexpr int kBorder = 7;
constexpr int kGap = 5;
// The unit field's width and the tab's least size, in dialog units: the
// form fits a pane of half the window at the program's default size; the
// algorithm's form scrolls inside the tab when it needs more.
constexpr int kUnitWidth = 60;
const wxSize kTabSize(160, 120);
} // namespace

QuaskoEEVariableView::QuaskoEEVariableView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size)
    : QuaskoFormView(parent, context, wxDefaultPosition, size)
{
  m_Name = new wxTextCtrl(this, kNameId);
  m_Unit = new wxTextCtrl(this, kUnitId, wxEmptyString, wxDefaultPosition,
                          wxSize(ConvertDialogToPixels(wxSize(kUnitWidth, 0)).x, -1));
  // A radio group always has a checked member: the hidden first one stands
  // for no dimension. The group has a panel of its own, because scrolling
  // this view moves each of its children, and the toolkit refuses to move a
  // hidden one.
  auto* dimensions = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* dimensionRow = new wxBoxSizer(wxHORIZONTAL);
  m_NoDimension =
    new wxRadioButton(dimensions, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_NoDimension->Hide();
  const unsigned dimensionTexts[] = {IDS_EEV_POINTS, IDS_EEV_LINES, IDS_EEV_AREAS};
  for (int dimension = 0; dimension < 3; ++dimension)
  {
    // The ids run on from kPointsId in dimension order, and OnDimensionChange subtracts it again:
    // id kPointsId + 2 means dimension 2.
    m_Dimensions[dimension] =
      new wxRadioButton(dimensions, kPointsId + dimension, ResourceText(dimensionTexts[dimension]));
    m_Dimensions[dimension]->Bind(wxEVT_RADIOBUTTON, &QuaskoEEVariableView::OnDimensionChange, this);
    dimensionRow->Add(m_Dimensions[dimension], 0, wxALIGN_CENTER_VERTICAL | (dimension > 0 ? wxLEFT : 0), 2 * kGap);
  }
  dimensions->SetSizer(dimensionRow);
  m_Algorithm = new wxChoice(this, kAlgorithmId);
  m_Tab = new wxNotebook(this, kTabId);
  m_Tab->SetMinSize(ConvertDialogToPixels(kTabSize));

  m_Name->Bind(wxEVT_KILL_FOCUS, &QuaskoEEVariableView::OnNameKillFocus, this);
  m_Unit->Bind(wxEVT_KILL_FOCUS, &QuaskoEEVariableView::OnUnitKillFocus, this);
  m_Algorithm->Bind(wxEVT_CHOICE, &QuaskoEEVariableView::OnAlgorithmChange, this);

  auto* rows = new wxFlexGridSizer(2, kGap, kGap);
  rows->AddGrowableCol(1);
  auto label = [this](unsigned id) { return new wxStaticText(this, wxID_ANY, ResourceText(id)); };
  rows->Add(label(IDS_EEV_NAME), 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(m_Name, 1, wxEXPAND);
  rows->Add(label(IDS_EEV_UNIT), 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(m_Unit, 0, wxALIGN_CENTER_VERTICAL);
  // The dimension has a row of its own, so the form stays narrow.
  rows->Add(label(IDS_EEV_DIMENSION), 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(dimensions, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(label(IDS_EEV_ALGORITHM), 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(m_Algorithm, 1, wxEXPAND);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(rows, 0, wxEXPAND | wxALL, kBorder);
  layout->Add(m_Tab, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
  SetFormLayout(layout);
}

QuaskoEEVariableView::~QuaskoEEVariableView()
{
  // The page goes while this view can still answer its last events.
  ReleasePage();
  // Left to the base class, the children would go after this class's part is destroyed, and
  // handlers such as OnNameKillFocus could no longer run on it.
  DestroyChildren();
}

wxRadioButton* QuaskoEEVariableView::GetDimensionButton(int dimension) const
{
  return dimension >= 0 && dimension < 3 ? m_Dimensions[dimension] : nullptr;
}

bool QuaskoEEVariableView::IsEditable() const
{
  QuaskoBaseDoc* project = GetProject();
  return project && IsEEVariableEditable(*project);
}

void QuaskoEEVariableView::OnInitialUpdate()
{
  // Nothing is shown yet, so the controls stay off until SetEEVariable brings a variable.
  EnableControls(false);
  ShowAlgorithmView(CreateFormView<QuaskoEmptyView>);
  Enable(IsEditable());
  if (QuaskoBaseDoc* project = GetProject())
  {
    QuaskoEEVariableContainer& variables = project->GetVariables();
    variables.SignalVariableRemoved().connect(sigc::mem_fun(*this, &QuaskoEEVariableView::OnVariableRemoved));
    variables.SignalVariableListChanged().connect(sigc::mem_fun(*this, &QuaskoEEVariableView::OnVariablesChanged));
  }
}

void QuaskoEEVariableView::SetEEVariable(QuaskoEEVariable* variable)
{
  // The old page lets go first; m_Shown is then set before ShowAlgorithmView and EnableControls,
  // which both read it.
  ReleasePage();
  m_Shown = variable;
  m_Algorithm->Clear();
  QuaskoFormViewClass page = nullptr;
  if (!variable)
  {
    m_Name->ChangeValue(wxEmptyString);
    m_Unit->ChangeValue(wxEmptyString);
    CheckDimensionButton(-1);
  }
  else
  {
    m_Name->ChangeValue(wxString::FromUTF8(variable->GetName()));
    const int dimension = variable->GetDimension();
    // A dimension of 3, for instance, checks the hidden button and leaves the algorithm choice
    // empty, so no name is found below and the empty page is shown.
    CheckDimensionButton(dimension >= 0 && dimension <= 2 ? dimension : -1);
    if (dimension >= 0 && dimension <= 2)
      FillAlgorithmChoice(dimension);
    m_Unit->ChangeValue(wxString::FromUTF8(variable->GetUnit()));

    std::vector<std::string> names;
    for (const wxString& item : m_Algorithm->GetStrings())
      names.push_back(item.utf8_string());
    // -1 equals wxNOT_FOUND, so an empty name, or one not offered for this dimension, leaves the
    // choice without a selection and page null.
    const int found =
      variable->GetAlgorithmName().empty() ? -1 : FindItemIgnoringCase(names, variable->GetAlgorithmName());
    m_Algorithm->SetSelection(found);
    if (found >= 0)
      page = AlgorithmViewClass(variable->GetAlgorithmName());
  }
  ShowAlgorithmView(page ? page : CreateFormView<QuaskoEmptyView>);
  Enable(IsEditable());
  EnableControls(variable != nullptr);
}

// Builds the new page before touching the old one, so a null view returns false with the old page
// still in place. viewClass is called unchecked; callers put the empty view in place of a null
// class.
bool QuaskoEEVariableView::ShowAlgorithmView(QuaskoFormViewClass viewClass)
{
  TulmorCreateContext context;
  context.document = GetDocument();
  context.frame = GetParentFrame();
  QuaskoFormView* view = viewClass(m_Tab, context);
  if (!view)
    return false;
  view->OnInitialUpdate();
  if (auto* form = dynamic_cast<QuaskoAlgorithmFormView*>(view); form && m_Shown && m_Shown->GetAlgorithm())
    form->SetAlgorithm(m_Shown->GetAlgorithm());
  ReleasePage();
  // Inserting at 0 moves the old page to 1, where it is deleted; the first time m_Page is null and
  // there is no second page. m_Page takes the new view only afterwards, because ReleasePage and
  // the test below still mean the old one.
  m_Tab->InsertPage(0, view, ResourceText(kTabTextId), true);
  if (m_Page)
    m_Tab->DeletePage(1);
  m_Page = view;
  m_Page->Enable(IsEditable());
  return true;
}

// A null m_Page, or a page that is not an algorithm form, fails the cast, so this can be called
// before there is a page. The page itself stays in the tab.
void QuaskoEEVariableView::ReleasePage()
{
  if (auto* form = dynamic_cast<QuaskoAlgorithmFormView*>(m_Page))
    form->SetAlgorithm(nullptr);
}

void QuaskoEEVariableView::FillAlgorithmChoice(int dimension)
{
  std::vector<std::string> names;
  GetAlgorithmNames(names, dimension);
  m_Algorithm->Clear();
  for (const std::string& name : names)
    m_Algorithm->Append(wxString::FromUTF8(name));
}

void QuaskoEEVariableView::EnableControls(bool enable)
{
  m_Name->Enable(enable);
  m_Algorithm->Enable(enable);
  QuaskoBaseDoc* project = GetProject();
  // The project is asked about m_Shown only when the controls are to be on; without a project that
  // question is skipped.
  const bool dimensions = enable && (!project || CanChangeEEVariableDimension(*project, m_Shown));
  for (wxRadioButton* button : m_Dimensions)
    button->Enable(dimensions);
}

// Checking one radio button of a group unchecks the others, so checking the hidden one clears all
// three visible ones.
void QuaskoEEVariableView::CheckDimensionButton(int dimension)
{
  if (wxRadioButton* button = GetDimensionButton(dimension))
    button->SetValue(true);
  else
    m_NoDimension->SetValue(true);
}

void QuaskoEEVariableView::StretchControls()
{
  StretchControl(kNameId, 0, GetHorizontalStretch(), 0);
  StretchControl(kAlgorithmId, 0, GetHorizontalStretch(), 0);
  StretchControl(kTabId, 0, GetHorizontalStretch(), GetVerticalStretch());
}

// Stores text still being typed, which the focus handlers would store only once the field loses
// the focus.
void QuaskoEEVariableView::CommitEdits()
{
  StoreName();
  StoreUnit();
}

void QuaskoEEVariableView::StoreName()
{
  QuaskoBaseDoc* project = GetProject();
  if (m_Shown && project)
    RenameEEVariable(*project, m_Shown, m_Name->GetValue().utf8_string());
}

void QuaskoEEVariableView::StoreUnit()
{
  QuaskoBaseDoc* project = GetProject();
  if (m_Shown && project)
    SetEEVariableUnit(*project, m_Shown, m_Unit->GetValue().utf8_string());
}

void QuaskoEEVariableView::OnNameKillFocus(wxFocusEvent& event)
{
  event.Skip();
  StoreName();
}

void QuaskoEEVariableView::OnUnitKillFocus(wxFocusEvent& event)
{
  event.Skip();
  StoreUnit();
}

void QuaskoEEVariableView::OnDimensionChange(wxCommandEvent& event)
{
  QuaskoBaseDoc* project = GetProject();
  if (!m_Shown || !project)
    return;
  const int dimension = event.GetId() - kPointsId;
  // If accepted, the choice lists the new dimension's algorithms with none selected; if refused,
  // the stored dimension is checked again. Setting a button from code sends no event, so this
  // handler is not entered again.
  if (SetEEVariableDimension(*project, m_Shown, dimension))
    FillAlgorithmChoice(dimension);
  else
    CheckDimensionButton(m_Shown->GetDimension());
}

void QuaskoEEVariableView::OnAlgorithmChange(wxCommandEvent&)
{
  QuaskoBaseDoc* project = GetProject();
  const int selection = m_Algorithm->GetSelection();
  if (!m_Shown || !project || selection == wxNOT_FOUND)
    return;
  const std::string name = m_Algorithm->GetString(static_cast<unsigned>(selection)).utf8_string();
  // Picking the name already stored must not replace the algorithm and rebuild its page.
  if (name == m_Shown->GetAlgorithmName())
    return;
  if (!IsEditable())
  {
    SetEEVariable(m_Shown);
    return;
  }
  // The page lets go of the algorithm that the new one replaces.
  ReleasePage();
  if (SetEEVariableAlgorithm(*project, m_Shown, name))
    ShowAlgorithmView(AlgorithmViewClass(name) ? AlgorithmViewClass(name) : CreateFormView<QuaskoEmptyView>);
}

// Drops the pointers but leaves the fields as they are; a focus loss after this finds m_Shown null
// and stores nothing. SetEEVariable(nullptr) empties the fields, which the list's null selection
// brings about.
void QuaskoEEVariableView::OnVariableRemoved(QuaskoEEVariable* variable)
{
  if (variable != m_Shown)
    return;
  ReleasePage();
  m_Shown = nullptr;
}

void QuaskoEEVariableView::OnVariablesChanged(QuaskoEEVariable* variable)
{
  QuaskoBaseDoc* project = GetProject();
  // A variable that is not null leaves the shown one as it was; null means the whole list may
  // differ. Below, m_Shown is only compared as a pointer until it is found, as it may no longer
  // exist.
  if (variable || !m_Shown || !project)
    return;
  // An import may have replaced the shown variable's algorithm.
  for (const auto& entry : project->GetVariables().GetVariables())
    if (entry.second.get() == m_Shown)
    {
      SetEEVariable(m_Shown);
      return;
    }
  SetEEVariable(nullptr);
}
