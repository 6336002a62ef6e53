/*
 * Draws the totals of the selection's output folders over the flow scheme picture, converted to
 * the chosen unit. RefreshSelection rebuilds the totals, the conversion factor and the live boxes
 * together; SetUnit replaces only the unit and its factor. The factor is kept apart from the
 * totals, and GetBoxText applies it each time DrawOverPicture paints, so a unit change needs just
 * a repaint.
 */
#include "app/shell/flowdiagramview.h"

#include <wx/dc.h>
#include <wx/utils.h>

#include "app/core/commandids.h"
#include "app/shell/diagrampictures.h"
#include "app/shell/toolbarcombobox.h"
#include "framework/base/resourcetext.h"
#include "project/basedoc.h"
#include "project/substance.h"
#include "project/unit.h"

QuaskoFlowDiagramView::QuaskoFlowDiagramView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoDiagramView(parent, context)
{
}

QuaskoFlowDiagramView::~QuaskoFlowDiagramView() = default;

void QuaskoFlowDiagramView::OnInitialUpdate()
{
  SetPicture(std::make_unique<wxBitmap>(FlowDiagramPicture()));
  QuaskoDiagramView::OnInitialUpdate();
}

void QuaskoFlowDiagramView::RefreshSelection()
{
  // Old live boxes and totals go first, so the early return below leaves no stale values on the
  // picture. The chosen unit and its factor survive that return.
  SetFields({});
  m_Totals.Clear();
  QuaskoBaseDoc* project = GetProject();
  const auto context = project ? MakeDiagramContext(*project, GetSelection()) : std::nullopt;
  if (!context)
  {
    wxWindow::Refresh(false);
    return;
  }
  wxBusyCursor wait;
  m_Totals.Build(context->folders);

  QuaskoUnit* unit = GetSelectedUnit();
  // A unit already chosen is kept across selections, but the factor must be computed anew because
  // the new selection's own unit may differ. Otherwise the own unit is adopted with factor 1.0,
  // and the combo box is made to match.
  if (m_CurrentUnit && unit)
    m_Factor = UnitConversionFactor(project->GetUnitTable(), unit->GetSymbol(), m_CurrentUnit->GetSymbol());
  else
  {
    m_CurrentUnit = unit;
    m_Factor = 1.0;
    if (CMyToolBarComboBoxButton* units = CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo))
      units->SelectItem(units->FindItemByData(unit));
  }

  std::vector<std::unique_ptr<CActiveField>> fields;
  for (const QuaskoDiagramLiveBox& box :
       FlowDiagramLiveBoxes(*context, [](unsigned id) { return LoadResourceString(id); }))
    fields.push_back(std::make_unique<CActiveField>(std::make_unique<CInterfaceBlock>(box), box.rect));
  SetFields(std::move(fields));
  wxWindow::Refresh(false);
}

void QuaskoFlowDiagramView::SetUnit(QuaskoUnit* unit)
{
  if (unit == m_CurrentUnit)
    return;
  QuaskoUnit* own = GetSelectedUnit();
  QuaskoBaseDoc* project = GetProject();
  // Leaves before m_CurrentUnit changes, so the unit and m_Factor stay a matching pair.
  if (!own || !project)
    return;
  m_CurrentUnit = unit;
  m_Factor = unit ? UnitConversionFactor(project->GetUnitTable(), own->GetSymbol(), unit->GetSymbol()) : 1.0;
  wxWindow::Refresh(false);
}

std::string QuaskoFlowDiagramView::GetBoxText(const std::string& fileName) const
{
  return m_Totals.HasValues() ? m_Totals.BoxText(fileName, m_Factor) : std::string();
}

void QuaskoFlowDiagramView::DrawOverPicture(wxDC& dc)
{
  if (!m_Totals.HasValues())
    return;
  dc.SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (const QuaskoFlowDiagramBox& box : FlowDiagramBoxes())
  {
    const wxRect rect(box.rect.left, box.rect.top, box.rect.Width(), box.rect.Height());
    dc.DrawLabel(wxString::FromUTF8(GetBoxText(box.fileName)), rect, wxALIGN_CENTER);
  }
}
