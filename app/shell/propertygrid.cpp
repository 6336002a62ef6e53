#include "app/shell/propertygrid.h"

#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/propgrid/editors.h>
#include <wx/textctrl.h>

#include "app/docview/sourceediting.h"
#include "app/shell/customproperties.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "project/dbobject.h"
#include "resources/tulmorresource.h"

namespace
{
// The texts of a row: the language text, or its number when the library
// lacks it (a row is never nameless).
std::string RowText(unsigned textId)
{
  const std::string text = LoadResourceString(textId);
  return text.empty() ? std::to_string(textId) : text;
}

// Paints the description area of an owner-drawn row.
class DescriptionPainter : public wxWindow
{
public:
  explicit DescriptionPainter(wxWindow* parent) : wxWindow(parent, wxID_ANY)
  {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      COwnerDrawDescrProp::DrawDescription(dc, GetClientRect());
    });
  }
};

// While one row's bounds message is on screen a second check (the editor
// losing its focus to the box) is refused quietly.
bool g_BoundsMessageShown = false;

// The property grid inside the manager: a failed validation is told
// through the message service, never in a box of the toolkit's own.
class QuaskoInnerGrid : public wxPropertyGrid
{
public:
  QuaskoInnerGrid()
  {
    Bind(wxEVT_CHAR, &QuaskoInnerGrid::OnChar, this);
    Bind(wxEVT_IDLE, &QuaskoInnerGrid::OnIdleCheckMark, this);
  }

protected:
  void DoShowPropertyError(wxPGProperty*, const wxString& message) override
  {
    if (!message.empty())
      ArdentaLib::ShowMessage(message.utf8_string(), ArdentaLib::ApplicationCaption(),
                              ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
  }

  // The description box below the rows shows a row's help: the program's
  // status bar is not the grid's to write, and would keep the text after
  // another window came to the front.
  wxStatusBar* GetStatusBar() override { return nullptr; }

  // The toolkit takes the mark of a refused value off by making the row's
  // editor anew, with the value the row had before the change: the editor
  // keeps showing the text that was taken.
  void DoOnValidationFailureReset(wxPGProperty* property) override
  {
    auto* edit = property == GetSelection() ? dynamic_cast<wxTextCtrl*>(GetEditorControl()) : nullptr;
    const wxString text = edit ? edit->GetValue() : wxString();
    wxPropertyGrid::DoOnValidationFailureReset(property);
    if (auto* made = dynamic_cast<wxTextCtrl*>(GetEditorControl()); edit && made && made != edit)
      made->ChangeValue(text);
  }

private:
  // A key the grid gets while a row's editor is shown but without the focus
  // (after Escape): a character goes on into the editor, in place of its
  // text, as the editor looks ready for it.
  void OnChar(wxKeyEvent& event)
  {
    const int code = static_cast<int>(event.GetUnicodeKey());
    auto* edit = GetSelection() ? dynamic_cast<wxTextCtrl*>(GetEditorControl()) : nullptr;
    if (!edit || !edit->IsEditable() || IsEditorFocused() || event.HasModifiers() || code == WXK_NONE || code < ' ' ||
        code == WXK_DELETE)
    {
      event.Skip();
      return;
    }
    edit->SetFocus();
    edit->SelectAll();
    edit->WriteText(wxString(static_cast<wxChar>(code)));
  }

  // A refused value is marked until the row's value is good: a text
  // corrected back to the value the row holds changes nothing, so the
  // toolkit would keep the mark until the row is left. Once the edit is
  // over (Return takes the focus from the editor), not while it is typed.
  void OnIdleCheckMark(wxIdleEvent& event)
  {
    event.Skip();
    wxPGProperty* selected = GetSelection();
    wxWindow* editor = GetEditorControl();
    if (!selected || !editor || !selected->HasFlag(wxPG_PROP_INVALID_VALUE) || IsEditorFocused())
      return;
    wxVariant value = selected->GetValue();
    if (!selected->GetEditorClass()->GetValueFromControl(value, selected, editor))
      OnValidationFailureReset(selected);
  }
};
} // namespace

wxString UniqueRowName()
{
  static unsigned long next = 0;
  return wxString::Format("row%lu", ++next);
}

CRowItem* RowItemOf(wxPGProperty* property)
{
  return dynamic_cast<CRowItem*>(property);
}

wxString RealText(double value)
{
  return wxString::Format("%.15g", value);
}

// ---- text rows --------------------------------------------------------------------------

CMyPropertyGridProperty::CMyPropertyGridProperty(unsigned textId, const wxString& value)
    : wxStringProperty(wxEmptyString, UniqueRowName(), value)
{
  m_ItemNumber = textId;
  SetTexts(RowText(textId));
}

CMyPropertyGridProperty::CMyPropertyGridProperty(const std::string& text, const wxString& value,
                                                 const QuaskoSubstance* substance)
    : wxStringProperty(wxEmptyString, UniqueRowName(), value)
{
  m_Substance = substance;
  SetTexts(text);
}

void CMyPropertyGridProperty::SetTexts(const std::string& text)
{
  const QuaskoRowTexts texts = SplitRowText(text);
  SetLabel(wxString::FromUTF8(texts.name));
  SetHelpString(wxString::FromUTF8(texts.description));
}

// ---- real rows --------------------------------------------------------------------------

CRealProperty::CRealProperty(unsigned textId, double value) : wxFloatProperty(wxEmptyString, UniqueRowName(), value)
{
  m_ItemNumber = textId;
  const QuaskoRowTexts texts = SplitRowText(RowText(textId));
  SetLabel(wxString::FromUTF8(texts.name));
  SetHelpString(wxString::FromUTF8(texts.description));
}

wxString CRealProperty::ValueToString(wxVariant& value, int) const
{
  if (value.IsNull())
    return wxString();
  return RealText(value.GetDouble());
}

bool CRealProperty::StringToValue(wxVariant& variant, const wxString& text, int) const
{
  // A real row never refuses text: what does not start with a number is 0.
  const std::string trimmed = TrimName(text.utf8_string());
  const double value = std::strtod(trimmed.c_str(), nullptr);
  if (!variant.IsNull() && variant.GetType() == "double" && variant.GetDouble() == value)
    return false;
  variant = value;
  return true;
}

double CRealProperty::GetReal() const
{
  const wxVariant value = GetValue();
  return value.IsNull() ? 0.0 : value.GetDouble();
}

// ---- group and option rows ----------------------------------------------------------------

CMyPropertyGridGroupProperty::CMyPropertyGridGroupProperty(unsigned textId)
    : wxPropertyCategory(wxEmptyString, UniqueRowName())
{
  m_ItemNumber = textId;
  const QuaskoRowTexts texts = SplitRowText(RowText(textId));
  SetLabel(wxString::FromUTF8(texts.name));
  SetHelpString(wxString::FromUTF8(texts.description));
}

CMyPropertyGridGroupProperty::CMyPropertyGridGroupProperty(const wxString& title)
    : wxPropertyCategory(title, UniqueRowName())
{
}

CMyPropertyGridOptionsProperty::CMyPropertyGridOptionsProperty(unsigned textId)
    : wxEnumProperty(wxEmptyString, UniqueRowName())
{
  m_ItemNumber = textId;
  const QuaskoRowTexts texts = SplitRowText(RowText(textId));
  SetLabel(wxString::FromUTF8(texts.name));
  SetHelpString(wxString::FromUTF8(texts.description));
}

void CMyPropertyGridOptionsProperty::SetOptions(const std::vector<std::string>& options)
{
  wxPGChoices choices;
  for (std::size_t i = 0; i < options.size(); ++i)
    choices.Add(wxString::FromUTF8(options[i]), static_cast<int>(i));
  SetChoices(choices);
  SelectOption(-1);
}

void CMyPropertyGridOptionsProperty::SelectOption(int n)
{
  if (n >= 0 && n < static_cast<int>(GetChoices().GetCount()))
    SetValue(wxVariant(static_cast<long>(GetChoices().GetValue(static_cast<unsigned>(n)))));
  else
    SetValueToUnspecified();
  m_Selected = GetValue().IsNull() ? -1 : GetChoiceSelection();
}

void CMyPropertyGridOptionsProperty::OnSetValue()
{
  wxEnumProperty::OnSetValue();
  m_Selected = GetValue().IsNull() ? -1 : GetChoiceSelection();
}

// ---- per-substance rows -------------------------------------------------------------------

bool CSubstanceValueProp::GetValueAsDouble(double& value) const
{
  return ParseWholeNumber(GetValueAsText(), value);
}

std::string CSubstanceValueProp::GetValueAsText() const
{
  const wxVariant value = GetValue();
  if (value.IsNull())
    return std::string();
  return value.GetString().utf8_string();
}

CEmissionFactorProp::CEmissionFactorProp(const std::string& symbol, const std::string& name, const std::string& unit,
                                         const wxString& value, const QuaskoSubstance* substance,
                                         const std::string& version)
    : CSubstanceValueProp(FormatMessageInserts(RowText(kTextId), {symbol, name, unit, version}), value, substance)
{
}

void CEmissionFactorProp::UpdateDescription(const std::string& symbol, const std::string& name, const std::string& unit,
                                            const std::string& version)
{
  SetHelpString(wxString::FromUTF8(
    SplitRowText(FormatMessageInserts(RowText(kTextId), {symbol, name, unit, version})).description));
}

const wxPGEditor* CEmissionFactorProp::DoGetEditorClass() const
{
  return wxPGEditor_TextCtrlAndButton;
}

bool CEmissionFactorProp::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event)
{
  if (event.GetEventType() != wxEVT_BUTTON)
    return false;
  ArdentaLib::FileChoice choice;
  choice.wildcard = LoadResourceString(IDS_RASTER_FILE_FILTER);
  choice.defaultExtension = "asc";
  choice.owner = grid ? wxGetTopLevelParent(grid) : nullptr;
  std::string path;
  if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    return false;
  // The chosen path is the row's new value, reported as a change.
  SetValueInEvent(wxString::FromUTF8(path));
  return true;
}

CEmissionProp::CEmissionProp(const std::string& symbol, const std::string& name, const std::string& unit,
                             const wxString& value, const QuaskoSubstance* substance)
    : CSubstanceValueProp(FormatMessageInserts(RowText(kTextId), {symbol, name, unit, std::string()}), value, substance)
{
}

CBoundedSubstanceProp::CBoundedSubstanceProp(unsigned textId, const std::string& symbol, const std::string& name,
                                             const wxString& value, const QuaskoSubstance* substance,
                                             const std::string& version)
    : CSubstanceValueProp(FormatMessageInserts(RowText(textId), {symbol, name, version}), value, substance),
      m_TextId(textId)
{
}

void CBoundedSubstanceProp::UpdateDescription(const std::string& symbol, const std::string& name,
                                              const std::string& version)
{
  SetHelpString(
    wxString::FromUTF8(SplitRowText(FormatMessageInserts(RowText(m_TextId), {symbol, name, version})).description));
}

// ---- the grid ------------------------------------------------------------------------------

QuaskoPropertyGrid::QuaskoPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
{
  // The inner grid is made by CreatePropertyGrid, so the manager is made
  // in two steps.
  Create(parent, id, position, size, wxTAB_TRAVERSAL);
  // One page holds the rows.
  AddPage(wxEmptyString);
  // A refused value keeps its editor open; the message is the row's own.
  GetGrid()->SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
  Bind(wxEVT_PG_CHANGING, &QuaskoPropertyGrid::OnChanging, this);
  Bind(wxEVT_SIZE, &QuaskoPropertyGrid::OnSize, this);
  // The painter follows the selection when the grid is idle: a selection
  // made by code sends no event, and the user's come the same way.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    const bool ownerDrawn = dynamic_cast<COwnerDrawDescrProp*>(GetGrid()->GetSelection()) != nullptr;
    if (ownerDrawn != (m_DescriptionPainter && m_DescriptionPainter->IsShown()))
      PlaceDescriptionPainter();
  });
}

void QuaskoPropertyGrid::PlaceDescriptionPainter()
{
  const bool ownerDrawn = dynamic_cast<COwnerDrawDescrProp*>(GetGrid()->GetSelection()) != nullptr;
  // The description area: below the bar that sizes it, to the bottom.
  const int top = m_splitterY + m_splitterHeight;
  const wxSize client = GetClientSize();
  const bool shown = ownerDrawn && HasFlag(wxPG_DESCRIPTION) && top > 0 && client.y > top;
  if (!shown)
  {
    if (m_DescriptionPainter)
      m_DescriptionPainter->Hide();
    return;
  }
  if (!m_DescriptionPainter)
    m_DescriptionPainter = new DescriptionPainter(this);
  m_DescriptionPainter->SetSize(0, top, client.x, client.y - top);
  m_DescriptionPainter->Show();
  m_DescriptionPainter->Raise();
  m_DescriptionPainter->Refresh();
}

wxPropertyGrid* QuaskoPropertyGrid::CreatePropertyGrid() const
{
  return new QuaskoInnerGrid();
}

std::string QuaskoPropertyGrid::BoundsMessage(int low, int high)
{
  return ValueBoundsMessage(low, high);
}

void QuaskoPropertyGrid::OnChanging(wxPropertyGridEvent& event)
{
  event.Skip();
  wxPGProperty* property = event.GetProperty();
  bool within = true;
  int low = 0;
  int high = 0;
  if (dynamic_cast<CBoundedNumberSubProp*>(property))
  {
    low = CBoundedNumberSubProp::kLowerBound;
    high = CBoundedNumberSubProp::kUpperBound;
    const wxVariant value = event.GetValue();
    const double number = value.IsNull() ? 0.0 : value.GetDouble();
    within = number >= low && number <= high;
  }
  else if (dynamic_cast<CBoundedSubstanceProp*>(property))
  {
    low = CBoundedSubstanceProp::kLowerBound;
    high = CBoundedSubstanceProp::kUpperBound;
    const wxVariant value = event.GetValue();
    within = IsTextWithinBounds(value.IsNull() ? std::string() : value.GetString().utf8_string(), low, high);
  }
  std::string message;
  if (dynamic_cast<CEmissionFactorProp*>(property))
  {
    // A factor is a number or a raster's path: told now, not when the model
    // cannot read it.
    const wxVariant value = event.GetValue();
    const std::string text = value.IsNull() ? std::string() : value.GetString().utf8_string();
    if (!IsAcceptedFactorText(text))
    {
      within = false;
      message = RefusedFactorTextMessage(text);
    }
  }
  else if (!within)
    message = BoundsMessage(low, high);
  if (within)
  {
    m_RefusedRow = nullptr;
    return;
  }
  event.Veto();
  event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
  const wxString text = event.GetValue().IsNull() ? wxString() : event.GetValue().MakeString();
  if (g_BoundsMessageShown || (property == m_RefusedRow && text == m_RefusedText))
    return;
  m_RefusedRow = property;
  m_RefusedText = text;
  g_BoundsMessageShown = true;
  ArdentaLib::ShowMessage(message, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
  g_BoundsMessageShown = false;
}

void QuaskoPropertyGrid::ShowDecorations()
{
  // The toolkit lays the header and the description box out for the
  // width it was last sized to: not before the first size.
  SetWindowStyleFlag(GetWindowStyleFlag() | wxPG_DESCRIPTION);
  ShowHeader(true);
  SetColumnTitle(0, wxString::FromUTF8(LoadResourceString(IDS_PROPERTY_GRID_PROPERTY)));
  SetColumnTitle(1, wxString::FromUTF8(LoadResourceString(IDS_PROPERTY_GRID_VALUE)));
  SetDescBoxHeight(GetCharHeight() * 3 + GetCharHeight() * 3 / 2);
}

void QuaskoPropertyGrid::OnSize(wxSizeEvent& event)
{
  event.Skip();
  if (!m_Decorated && event.GetSize().x > 0 && event.GetSize().y > 0)
  {
    m_Decorated = true;
    CallAfter([this] { ShowDecorations(); });
  }
  // The description area moves with the size.
  if (m_DescriptionPainter && m_DescriptionPainter->IsShown())
    CallAfter([this] { PlaceDescriptionPainter(); });
  // A value being typed is taken before the rows move.
  if (wxPropertyGrid* grid = GetGrid(); grid && grid->IsEditorFocused())
    grid->CommitChangesFromEditor();
}

void QuaskoPropertyGrid::EnableRow(wxPGProperty* property, bool enable)
{
  if (!property)
    return;
  // The grid's own enabling reaches every sub-row.
  EnableProperty(property, enable);
}

void QuaskoPropertyGrid::EnableAll(bool enable)
{
  wxPGProperty* root = GetGrid()->GetRoot();
  for (unsigned i = 0; i < root->GetChildCount(); ++i)
    EnableRow(root->Item(i), enable);
}

void QuaskoPropertyGrid::SetNameColumnWidth(int width)
{
  SetSplitterPosition(width);
}

wxPGProperty* QuaskoPropertyGrid::FindByItemNumber(unsigned number) const
{
  for (wxPropertyGridConstIterator it = GetGrid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
  {
    wxPGProperty* property = const_cast<wxPGProperty*>(*it);
    if (CRowItem* item = RowItemOf(property); item && item->GetItemNumber() == number)
      return property;
  }
  return nullptr;
}
