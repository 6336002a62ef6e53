/*
 * Shows one node of the sector tree as rows of a property grid and writes edited rows back to the
 * project. ShowNode sets at most one of three node pointers and calls Rebuild, which has BuildPage
 * clear the grid and append the rows for that kind of node. OnPropertyChanged tells rows apart by
 * item number or by their substance and hands the value to the editing functions. While it runs,
 * m_InPropertyChange holds rebuilds back until the grid has finished its event. Changes made
 * elsewhere in the document arrive only through the signals that OnInitialUpdate connects.
 */
#include "app/shell/sourceview.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "app/docview/computemodelchoice.h"
#include "app/docview/sourceediting.h"
#include "app/docview/versionmanagement.h"
#include "app/shell/propertygrid.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/version.h"

namespace
{
// The page's form: 200 by 200 dialog units, the grid covering it.
const wxSize kFormSize(200, 200);

wxString Utf8(const std::string& text)
{
  return wxString::FromUTF8(text);
}

void ShowInvalid(const char* text)
{
  ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

bool IsBelow(const QuaskoNode* node, const QuaskoNode* ancestor)
{
  // The walk starts at the node itself, so a node counts as below itself and removing the shown
  // node matches as well.
  for (const QuaskoNode* n = node; n; n = n->GetParent())
    if (n == ancestor)
      return true;
  return false;
}

// The sample point of a row of measured emission: its sample-point group
// carries it.
QuaskoSamplePoint* SamplePointOf(wxPGProperty* row)
{
  // An emission row sits in a substance group inside the sample-point group. The walk passes the
  // former, to which BuildPage attaches no client data, and stops at the latter.
  for (wxPGProperty* p = row ? row->GetParent() : nullptr; p; p = p->GetParent())
    if (void* point = p->GetClientData())
      return static_cast<QuaskoSamplePoint*>(point);
  return nullptr;
}
} // namespace

QuaskoSourceView::QuaskoSourceView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size)
    : QuaskoFormView(parent, context, wxDefaultPosition, size)
{
  SetWindowStyleFlag(GetWindowStyleFlag() | wxCLIP_CHILDREN);
  m_Grid = new QuaskoPropertyGrid(this, kGridId);
  m_Grid->SetMinSize(ConvertDialogToPixels(kFormSize));
  m_Grid->Bind(wxEVT_PG_CHANGED, &QuaskoSourceView::OnPropertyChanged, this);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_Grid, 1, wxEXPAND);
  SetFormLayout(layout);
}

void QuaskoSourceView::OnInitialUpdate()
{
  m_Grid->SetNameColumnWidth(m_Grid->GetClientSize().x / 3);
  // Done before the project test, so a view without a project still ends up with an empty page.
  Clear();
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  QuaskoEEVariableContainer& variables = project->GetVariables();
  for (auto* signal :
       {&variables.SignalVariableListChanged(), &variables.SignalVariableChanged(), &variables.SignalVariableRemoved()})
    signal->connect(sigc::mem_fun(*this, &QuaskoSourceView::OnDocumentListChanged));
  project->GetSubstances().SignalSubstanceListChanged().connect(
    sigc::mem_fun(*this, &QuaskoSourceView::OnCurrentNodeChanged));
  QuaskoRootSector& root = project->GetRootSector();
  root.SignalNodeRemoved().connect(sigc::mem_fun(*this, &QuaskoSourceView::OnNodeRemoved));
  root.SignalTreeChanged().connect(sigc::mem_fun(*this, &QuaskoSourceView::OnTreeChanged));
}

void QuaskoSourceView::StretchControls()
{
  StretchControl(kGridId, 0, GetHorizontalStretch(), GetVerticalStretch());
}

QuaskoNode* QuaskoSourceView::GetShownNode() const
{
  // ShowNode leaves at most one of the three set, so the order of these tests does not matter.
  if (m_PointSource)
    return m_PointSource;
  if (m_DiffuseSource)
    return m_DiffuseSource;
  return m_Sector;
}

bool QuaskoSourceView::IsWaterModel() const
{
  return dynamic_cast<QuaskoDoc*>(GetProject()) != nullptr;
}

bool QuaskoSourceView::IsEditable() const
{
  QuaskoBaseDoc* project = GetProject();
  return project && IsCurrentVersionEditable(*project);
}

// ---- showing a node ---------------------------------------------------------------------

void QuaskoSourceView::ShowNode(QuaskoNode* node)
{
  // All three are reset first, so the root, null or any other kind leaves nothing shown and
  // Rebuild empties the grid.
  m_PointSource = nullptr;
  m_DiffuseSource = nullptr;
  m_Sector = nullptr;
  switch (NodeKindOf(node))
  {
  case QuaskoNodeKind::PointSource:
    m_PointSource = static_cast<QuaskoPointSource*>(node);
    break;
  case QuaskoNodeKind::DiffuseSource:
    m_DiffuseSource = static_cast<QuaskoDiffuseSource*>(node);
    break;
  case QuaskoNodeKind::Sector:
    m_Sector = static_cast<QuaskoSector*>(node);
    break;
  default:
    break;
  }
  Rebuild();
}

void QuaskoSourceView::ShowSector(QuaskoSector* sector)
{
  ShowNode(sector);
}

void QuaskoSourceView::ShowPointSource(QuaskoPointSource* source)
{
  ShowNode(source);
}

void QuaskoSourceView::ShowDiffuseSource(QuaskoDiffuseSource* source)
{
  ShowNode(source);
}

void QuaskoSourceView::OnCurrentNodeChanged()
{
  // A sector page holds only a name and no substance rows, so it needs no rebuild.
  if (m_PointSource || m_DiffuseSource)
    Rebuild();
}

void QuaskoSourceView::OnDocumentListChanged(QuaskoEEVariable* variable)
{
  if (m_DiffuseSource && variable)
    FillEEVariableOptions(m_DiffuseSource->GetDimension());
}

void QuaskoSourceView::OnNodeRemoved(QuaskoNode* node)
{
  const QuaskoNode* shown = GetShownNode();
  // IsBelow reads the parents of the shown node, so this signal has to arrive while those nodes
  // still exist. Removing a sector also drops a source shown from anywhere beneath it.
  if (shown && IsBelow(shown, node))
    ShowNode(nullptr);
}

void QuaskoSourceView::OnTreeChanged(QuaskoNode*)
{
  // An import may have swept the shown source away, or changed what its
  // page shows (a sample point may have gone with it).
  QuaskoBaseDoc* project = GetProject();
  const QuaskoNode* shown = GetShownNode();
  if (!project || !shown)
    return;
  // The shown pointer is checked against the tree first, and only a node still found there gets
  // its page rebuilt. A sector that is still there keeps its row.
  if (!IsNodeInTree(project->GetRootSector(), shown))
    ShowNode(nullptr);
  else if (m_PointSource || m_DiffuseSource)
    Rebuild();
}

void QuaskoSourceView::Rebuild()
{
  if (m_InPropertyChange)
  {
    // The grid is still reporting on a row of this page.
    m_RebuildPending = true;
    // Several requests during one edit set the same flag and so end in a single BuildPage.
    return;
  }
  BuildPage();
}

void QuaskoSourceView::Clear()
{
  // The list goes together with the grid because its indexes belong to the options of the variable
  // row.
  m_Variables.clear();
  m_Grid->ClearPage(0);
  m_Grid->Refresh();
  m_Grid->Update();
}

void QuaskoSourceView::BuildPage()
{
  Clear();
  QuaskoBaseDoc* project = GetProject();
  if (!project || !GetShownNode())
    return;
  const bool water = IsWaterModel();
  // Nothing returns between here and Thaw; an early return added in between would leave the grid
  // frozen.
  m_Grid->Freeze();
  if (m_Sector)
    m_Grid->Append(new CMyPropertyGridProperty(kNameRow, Utf8(m_Sector->GetName())));
  else if (m_PointSource)
  {
    m_Grid->Append(new CMyPropertyGridProperty(kNameRow, Utf8(m_PointSource->GetName())));
    for (QuaskoSamplePoint* point : m_PointSource->GetSamplePoints())
    {
      // The title joins number and facility, so number 12 at facility North reads "12 - North".
      const int number = water ? point->GetNumber() : point->GetId();
      auto* group = new CMyPropertyGridGroupProperty(
        wxString::Format("%u - %s", static_cast<unsigned>(number), Utf8(point->GetFacility())));
      // SamplePointOf finds the point through this pointer when a measured emission is edited;
      // without it the edit would have no sample point to go to.
      group->SetClientData(point);
      m_Grid->Append(group);
      if (water)
      {
        wxPGProperty* type = m_Grid->AppendIn(
          group, new CMyPropertyGridProperty(kDischargeTypeRow, point->GetDischargeType() ? "RIO" : "Oppw"));
        // Nothing writes the discharge type: it only shows it.
        m_Grid->SetPropertyReadOnly(type);
      }
      for (QuaskoSubstanceGroup* substanceGroup : project->GetSubstances().GetGroups())
      {
        wxPGProperty* sub = m_Grid->AppendIn(group, new CMyPropertyGridGroupProperty(Utf8(substanceGroup->GetName())));
        for (QuaskoSubstance* substance : substanceGroup->GetSubstances())
        {
          QuaskoPointEmission emission;
          // A substance without a measurement gets an empty cell, which keeps it apart from a
          // measured zero.
          const wxString value =
            point->GetPointEmission(substance, emission) ? RealText(emission.GetMeasurement()) : wxString();
          m_Grid->AppendIn(sub, new CEmissionProp(substance->GetSymbol(), substance->GetLongName(),
                                                  SubstanceUnitLabel(substance), value, substance));
        }
      }
      m_Grid->Collapse(group);
    }
  }
  else
  {
    QuaskoDiffuseSource* source = m_DiffuseSource;
    m_Grid->Append(new CMyPropertyGridProperty(kNameRow, Utf8(source->GetName())));
    auto* dimension = new CMyPropertyGridOptionsProperty(kDimensionRow);
    m_Grid->Append(dimension);
    // The three texts have consecutive numbers, and a text's position is the dimension itself:
    // dimension 1 selects 20513 + 1 = 20514, lines.
    dimension->SetOptions({LoadResourceString(kDimensionPointsText), LoadResourceString(kDimensionPointsText + 1),
                           LoadResourceString(kDimensionPointsText + 2)});
    dimension->SelectOption(source->GetDimension());
    m_Grid->Append(new CMyPropertyGridOptionsProperty(kVariableRow));
    // This looks the variable row up by its item number, so the row has to be in the grid already.
    FillEEVariableOptions(source->GetDimension());
    if (water)
    {
      wxPGProperty* path = m_Grid->Append(new CMyPropertyGridGroupProperty(kPathGroup));
      // The share index is the offset from kShareRow0, so shares 0 to 3 become rows 20502 to
      // 20505. OnPropertyChanged subtracts the same base to get the index back.
      for (int i = 0; i < 4; ++i)
        m_Grid->AppendIn(path, new CBoundedNumberSubProp(source->GetShare(i), kShareRow0 + i));
      m_Grid->AppendIn(path, new CBoundedNumberSubProp(source->GetProportionIWWT(), kProportionIWWTRow));
      m_Grid->AppendIn(path, new CBoundedNumberSubProp(source->GetProportionRain(), kProportionRainRow));
    }
    const std::string currentVersion =
      project->GetCurrentVersion() ? project->GetCurrentVersion()->GetName() : std::string();
    enum class Column
    {
      Factor,
      Efficiency,
      Rain,
    };
    // Appends one top group with a subgroup per substance group and a row per substance. The
    // column picks which value of the emission record the row shows and which row class is made,
    // and OnPropertyChanged later recognises the edit by that class.
    auto perSubstance = [&](unsigned groupText, Column column) {
      wxPGProperty* top = m_Grid->Append(new CMyPropertyGridGroupProperty(groupText));
      for (QuaskoSubstanceGroup* substanceGroup : project->GetSubstances().GetGroups())
      {
        wxPGProperty* sub = m_Grid->AppendIn(top, new CMyPropertyGridGroupProperty(Utf8(substanceGroup->GetName())));
        for (QuaskoSubstance* substance : substanceGroup->GetSubstances())
        {
          QuaskoEmissionParameters record;
          const bool has = source->GetEmissionParameters(substance, record);
          // The version is that of the record found, which need not be the current one. Without a
          // record both version and value stay empty.
          const std::string version = has ? VersionNameOf(*project, record.GetRowVersion()) : std::string();
          const std::string& symbol = substance->GetSymbol();
          const std::string& name = substance->GetLongName();
          wxPGProperty* row = nullptr;
          if (column == Column::Factor)
          {
            wxString value;
            if (has)
            {
              // A factor is either a number or a path, and a path is shown as its text.
              const QuaskoEmissionFactor factor = record.GetFactors();
              value = factor.kind == QuaskoEmissionFactor::kNumber ? RealText(factor.number) : Utf8(factor.path);
            }
            row = new CEmissionFactorProp(symbol, name, FormatFactorUnitLabel(source->GetVariable(), substance), value,
                                          substance, version);
          }
          else if (column == Column::Efficiency)
            row = new CRendementIWWTProp(symbol, name, has ? RealText(record.GetEfficiencyIWWT()) : wxString(),
                                         substance, version);
          else
            row = new CRainSensitivityProp(symbol, name, has ? RealText(record.GetRainSensitivity()) : wxString(),
                                           substance, version);
          m_Grid->AppendIn(sub, row);
        }
      }
      // The second document type has only the factors: they stay open.
      if (water)
        m_Grid->Collapse(top);
    };
    perSubstance(kEmissionFactorsGroup, Column::Factor);
    if (water)
    {
      perSubstance(kEfficiencyGroup, Column::Efficiency);
      perSubstance(kRainSensitivityGroup, Column::Rain);
    }
  }
  // Comes after the last row is appended, so that the whole page is covered.
  m_Grid->EnableAll(IsEditable());
  m_Grid->Thaw();
  m_Grid->Refresh();
}

void QuaskoSourceView::FillEEVariableOptions(int dimension)
{
  // Pages of sectors and point sources have no variable row, so the call does nothing there.
  auto* row = dynamic_cast<CMyPropertyGridOptionsProperty*>(m_Grid->FindByItemNumber(kVariableRow));
  QuaskoBaseDoc* project = GetProject();
  if (!row || !project)
    return;
  const QuaskoVariableOptions options =
    VariableOptions(*project, dimension, m_DiffuseSource ? m_DiffuseSource->GetVariable() : nullptr);
  // Option i of the row stands for m_Variables[i], so names and variables must always be replaced
  // together. OnPropertyChanged turns the chosen index back into a variable through this list.
  m_Variables = options.variables;
  row->SetOptions(options.names);
  row->SelectOption(options.selected);
  m_Grid->RefreshProperty(row);
}

void QuaskoSourceView::UpdateShareValues()
{
  // Without a diffuse source the rows would read 0, 0, 0 and 100, which still add up to 100. Rows
  // that are not on the page are skipped.
  for (int i = 0; i < 4; ++i)
    if (wxPGProperty* row = m_Grid->FindByItemNumber(kShareRow0 + i))
      row->SetValue(m_DiffuseSource ? m_DiffuseSource->GetShare(i) : (i == 3 ? 100.0 : 0.0));
  m_Grid->Refresh();
}

void QuaskoSourceView::CommitEdits()
{
  // Committing makes the grid report the change, so the typed value takes the same way through
  // OnPropertyChanged as a finished edit.
  if (wxPropertyGrid* grid = m_Grid->GetGrid())
    grid->CommitChangesFromEditor();
}

// ---- edits ---------------------------------------------------------------------------------

void QuaskoSourceView::OnPropertyChanged(wxPropertyGridEvent& event)
{
  QuaskoBaseDoc* project = GetProject();
  wxPGProperty* row = event.GetProperty();
  CRowItem* item = RowItemOf(row);
  if (!project || !item)
    return;
  // Each edit marks the project changed when it changed something: a
  // refused name or value leaves nothing to save.
  m_InPropertyChange = true;
  // From here on no branch may return before the flag is reset at the end; otherwise every later
  // Rebuild would only be noted and the page would stop following the selection.
  const unsigned number = item->GetItemNumber();
  QuaskoDiffuseSource* source = m_DiffuseSource;
  if (number == kNameRow)
  {
    if (QuaskoNode* node = GetShownNode())
    {
      RenameNode(*project, node, row->GetValueAsString().utf8_string());
      // A refused name gives way to the node's own again.
      row->SetValue(Utf8(node->GetName()));
    }
  }
  else if (number >= kShareRow0 && number < kShareRow0 + 4)
  {
    // Row 20504, for example, is share 20504 - 20502 = 2. All four rows are then read back from
    // the source, so a share that moved along with the edited one shows its new value too.
    SetSourceShare(*project, source, static_cast<int>(number - kShareRow0),
                   static_cast<CRealProperty*>(row)->GetReal());
    UpdateShareValues();
  }
  else if (number == kProportionIWWTRow || number == kProportionRainRow)
  {
    const bool iwwt = number == kProportionIWWTRow;
    SetSourceProportion(*project, source, iwwt, static_cast<CRealProperty*>(row)->GetReal());
    // Reading the value back shows what the source holds now, whether or not it took the typed
    // number.
    if (source)
      row->SetValue(iwwt ? source->GetProportionIWWT() : source->GetProportionRain());
  }
  else if (number == kDimensionRow)
  {
    const int dimension = static_cast<CMyPropertyGridOptionsProperty*>(row)->GetSelectedOption();
    // The options are refilled only after the source has accepted the dimension, since they depend
    // on it.
    if (source && SetSourceDimension(*project, source, dimension))
      FillEEVariableOptions(dimension);
  }
  else if (number == kVariableRow)
  {
    const int index = static_cast<CMyPropertyGridOptionsProperty*>(row)->GetSelectedOption();
    // Index 0 is the entry for none, and an index outside the list is treated alike. With three
    // entries, 1 and 2 give a variable, while -1, 0 and 3 give null.
    QuaskoEEVariable* variable =
      index > 0 && index < static_cast<int>(m_Variables.size()) ? m_Variables[index] : nullptr;
    // The factors' unit labels carry the variable's unit.
    if (SetSourceVariable(*project, source, variable))
      OnCurrentNodeChanged();
  }
  else if (const QuaskoSubstance* substance = item->GetSubstance())
  {
    // Rows whose edit is accepted are relabelled with the current version's name in place of the
    // one BuildPage took from the record.
    const std::string version = project->GetCurrentVersion() ? project->GetCurrentVersion()->GetName() : std::string();
    if (auto* factor = dynamic_cast<CEmissionFactorProp*>(row))
    {
      if (SetSourceEmissionFactor(*project, source, substance, EmissionFactorFromText(factor->GetValueAsText())))
        factor->UpdateDescription(substance->GetSymbol(), substance->GetLongName(),
                                  FormatFactorUnitLabel(source->GetVariable(), substance), version);
    }
    else if (auto* bounded = dynamic_cast<CBoundedSubstanceProp*>(row))
    {
      // Efficiency and rain sensitivity rows share the bounded base class; this cast tells them
      // apart and so decides which setter gets the value.
      const bool efficiency = dynamic_cast<CRendementIWWTProp*>(row) != nullptr;
      double value = 0.0;
      // Text that does not read as a number brings a warning and leaves the source untouched. A
      // value the setter refuses brings no message here, and the row keeps its old description.
      if (!bounded->GetValueAsDouble(value))
        ShowInvalid(efficiency ? "Invalid rIWWT prop" : "Invalid sRain prop");
      else if (efficiency ? SetSourceEfficiencyIWWT(*project, source, substance, value)
                          : SetSourceRainSensitivity(*project, source, substance, value))
        bounded->UpdateDescription(substance->GetSymbol(), substance->GetLongName(), version);
    }
    else if (auto* measured = dynamic_cast<CEmissionProp*>(row))
    {
      double value = 0.0;
      // The row knows only its substance; the sample point comes from the group above it.
      if (!measured->GetValueAsDouble(value))
        ShowInvalid("Invalid emission prop");
      else
        SetMeasuredEmission(*project, SamplePointOf(row), substance, value);
    }
  }
  m_InPropertyChange = false;
  if (m_RebuildPending)
  {
    m_RebuildPending = false;
    // Not while the grid still holds the row it reported.
    CallAfter([this] { BuildPage(); });
  }
}
