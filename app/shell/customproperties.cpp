/*
 * Builds the special rows of a property grid and the editor controls that change their values. A
 * row holds its value in the grid's variant and picks its editor through DoGetEditorClass; the
 * editor then makes the control, and a true answer from its OnEvent makes the grid fetch the new
 * value through GetValueFromControl. Editors keep no state of their own: one instance serves every
 * row of its kind, so each call casts the property it is given back to the row class. A null
 * variant stands for an unspecified value, which the rows' getters mostly turn into a plain
 * default.
 */
#include "app/shell/customproperties.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <wx/bmpcbox.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>

#include "app/shell/propertygrid.h"
#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"

namespace
{
// The grid knows an editor by its name: each is registered once, on the
// first row that asks for it.
template <class Editor>
const wxPGEditor* EditorOf()
{
  // The static belongs to one instantiation, so each editor class has its own pointer. The
  // property grid library takes ownership of the registered object; it must not be deleted here.
  static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new Editor);
  return editor;
}

// Shows a modal warning with a single OK button, so the caller goes on only after the user has
// closed it.
void Tell(const char* text)
{
  ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

// The slider of a CSliderProp: every move commits the position.
class SliderEditor : public wxPGEditor
{
public:
  // The name is the key under which the editor is registered, so it must differ from that of every
  // other editor.
  wxString GetName() const override { return "QuaskoSliderEditor"; }

  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& where,
                                const wxSize& size) const override
  {
    // The cast is unchecked: it holds because CSliderProp alone asks for this editor in
    // DoGetEditorClass.
    auto* row = static_cast<CSliderProp*>(property);
    return wxPGWindowList(new CPropSliderCtrl(grid, grid->GetPanel(), static_cast<int>(row->GetPosition()),
                                              row->GetMinimum(), row->GetMaximum(), where, size));
  }
  void UpdateControl(wxPGProperty* property, wxWindow* control) const override
  {
    if (auto* slider = dynamic_cast<wxSlider*>(control))
      slider->SetValue(static_cast<int>(static_cast<CSliderProp*>(property)->GetPosition()));
  }
  bool OnEvent(wxPropertyGrid*, wxPGProperty*, wxWindow*, wxEvent& event) const override
  {
    // True tells the grid that the value may have changed, and it then calls GetValueFromControl.
    // Other events leave the value alone.
    return event.GetEventType() == wxEVT_SLIDER;
  }
  bool GetValueFromControl(wxVariant& variant, wxPGProperty*, wxWindow* control) const override
  {
    auto* slider = dynamic_cast<wxSlider*>(control);
    if (!slider)
      return false;
    const long position = slider->GetValue();
    // An unchanged position answers false, so the grid sees no edit. The type is tested first
    // because GetLong is only meaningful on a variant that holds a long.
    if (!variant.IsNull() && variant.GetType() == "long" && variant.GetLong() == position)
      return false;
    variant = position;
    return true;
  }
  // A slider has no empty state, so it stays where it is when the row's value becomes unspecified.
  void SetValueToUnspecified(wxPGProperty*, wxWindow*) const override {}
};

// The drop-down list of the icon and image rows; a choice commits at once.
class ImageOptionsEditor : public wxPGEditor
{
public:
  // Shared by both list editors: MakeList supplies the filled control, and the selection is set
  // afterwards, since an index can only be selected once its item exists.
  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& where,
                                const wxSize& size) const override
  {
    wxWindow* list = MakeList(grid->GetPanel(), static_cast<CImageOptionsProp*>(property), where, size);
    UpdateControl(property, list);
    return wxPGWindowList(list);
  }
  void UpdateControl(wxPGProperty* property, wxWindow* control) const override
  {
    // The two kinds of list control are handled through their common item interface. An
    // unspecified row gives -1, which is wxNOT_FOUND and clears the selection.
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control))
      items->SetSelection(static_cast<CImageOptionsProp*>(property)->GetSelectedOption());
  }
  bool OnEvent(wxPropertyGrid*, wxPGProperty*, wxWindow*, wxEvent& event) const override
  {
    return event.GetEventType() == wxEVT_COMBOBOX;
  }
  bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override
  {
    auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
    const int chosen = items ? items->GetSelection() : wxNOT_FOUND;
    // The list shows the choices in their own order, so one index serves both. No selection, or an
    // index beyond the choices, leaves the row's value as it was.
    if (chosen < 0 || static_cast<unsigned>(chosen) >= property->GetChoices().GetCount())
      return false;
    // The row's constructor numbers its choices from 0, so picking the third item gives index 2
    // and also value 2.
    const long value = property->GetChoices().GetValue(static_cast<unsigned>(chosen));
    if (!variant.IsNull() && variant.GetType() == "long" && variant.GetLong() == value)
      return false;
    variant = value;
    return true;
  }
  void SetValueToUnspecified(wxPGProperty*, wxWindow* control) const override
  {
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control))
      items->SetSelection(wxNOT_FOUND);
  }

protected:
  virtual wxWindow* MakeList(wxWindow* parent, const CImageOptionsProp* row, const wxPoint& where,
                             const wxSize& size) const = 0;

  // Copies text and image of each choice in order, which keeps list indices equal to choice
  // indices. A choice without an image yields an invalid bitmap, which whoever draws it must test
  // for.
  static std::vector<CImageOption> Options(const CImageOptionsProp* row)
  {
    std::vector<CImageOption> options;
    const wxPGChoices& choices = row->GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i)
    {
      const wxPGChoiceEntry& entry = choices.Item(i);
      options.push_back({entry.GetText(), entry.GetBitmap().GetBitmap(wxDefaultSize)});
    }
    return options;
  }
};

// Shows the choices in the owner-drawn CIconCombo, which paints image and text itself.
class IconListEditor : public ImageOptionsEditor
{
public:
  wxString GetName() const override { return "QuaskoIconListEditor"; }

protected:
  wxWindow* MakeList(wxWindow* parent, const CImageOptionsProp* row, const wxPoint& where,
                     const wxSize& size) const override
  {
    return new CIconCombo(parent, where, size, Options(row));
  }
};

// Shows the choices in the toolkit's own bitmap combo box instead of an owner-drawn one.
class ComboBoxExEditor : public ImageOptionsEditor
{
public:
  wxString GetName() const override { return "QuaskoComboBoxExEditor"; }

protected:
  wxWindow* MakeList(wxWindow* parent, const CImageOptionsProp* row, const wxPoint& where,
                     const wxSize& size) const override
  {
    auto* box =
      new wxBitmapComboBox(parent, wxID_ANY, wxEmptyString, where, size, 0, nullptr, wxCB_READONLY | wxBORDER_NONE);
    // Appended in choice order, because the base class uses the selected index directly as a
    // choice index.
    for (const CImageOption& option : Options(row))
      box->Append(option.text, option.image);
    return box;
  }
};

// The text of a CTwoButtonsProp with its two buttons after it.
class TwoButtonsEditor : public wxPGTextCtrlEditor
{
public:
  wxString GetName() const override { return "QuaskoTwoButtonsEditor"; }

  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& where,
                                const wxSize& size) const override
  {
    // The buttons come first because their width decides what is left for the text: GetPrimarySize
    // gives that remainder. Finalize places them only after both have been added.
    auto* buttons = new wxPGMultiButton(grid, size);
    buttons->Add("<");
    buttons->Add(">");
    wxPGWindowList windows = wxPGTextCtrlEditor::CreateControls(grid, property, where, buttons->GetPrimarySize());
    buttons->Finalize(grid, where);
    // Registering the buttons as the secondary control is what lets OnEvent find them again
    // through GetEditorControlSecondary.
    windows.SetSecondary(buttons);
    return windows;
  }
  bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control, wxEvent& event) const override
  {
    if (event.GetEventType() == wxEVT_BUTTON)
      if (auto* buttons = dynamic_cast<wxPGMultiButton*>(grid->GetEditorControlSecondary()))
        for (unsigned i = 0; i < 2; ++i)
          if (event.GetId() == buttons->GetButtonId(i))
          {
            // Button 0 is "<" and passes true for left; button 1 is ">" and passes false. The
            // click changes no value, so the event is answered with false and nothing is
            // committed.
            static_cast<CTwoButtonsProp*>(property)->OnClickButton(i == 0);
            return false;
          }
    // Everything but a click on one of the two buttons is ordinary text editing and keeps the
    // toolkit's handling.
    return wxPGTextCtrlEditor::OnEvent(grid, property, control, event);
  }
};
} // namespace

// ---- check box ----------------------------------------------------------------------------

CCheckBoxProp::CCheckBoxProp(const wxString& name, bool checked, const wxString& description)
    : wxBoolProperty(name, UniqueRowName(), checked)
{
  // Shows a check box instead of a True/False list; the second attribute lets a double click
  // toggle the value.
  SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
  SetAttribute(wxPG_BOOL_USE_DOUBLE_CLICK_CYCLING, true);
  SetHelpString(description);
}

bool CCheckBoxProp::IsChecked() const
{
  // An unspecified value counts as unchecked; the null test must come before GetBool.
  const wxVariant value = GetValue();
  return !value.IsNull() && value.GetBool();
}

// ---- password -----------------------------------------------------------------------------

CPasswordProp::CPasswordProp(const wxString& name, const wxString& password, const wxString& description)
    : wxStringProperty(name, UniqueRowName(), password)
{
  // The toolkit's password rows show and edit asterisks only. (Its
  // attribute would remake an editor, which a row outside a grid lacks.)
  ChangeFlag(wxPG_PROP_PASSWORD, true);
  SetHelpString(description);
}

wxString CPasswordProp::GetPassword() const
{
  const wxVariant value = GetValue();
  return value.IsNull() ? wxString() : value.GetString();
}

bool CPasswordProp::IsPasswordReadOnly() const
{
  // A disabled row counts as read-only too, even when its read-only flag is not set.
  return !IsEnabled() || HasFlag(wxPG_PROP_READONLY);
}

// ---- slider -------------------------------------------------------------------------------

CSliderProp::CSliderProp(const wxString& name, long position, int minimum, int maximum, const wxString& description)
    : wxIntProperty(name, UniqueRowName(), std::clamp<long>(position, minimum, std::max(minimum, maximum))),
      m_Minimum(minimum),
      m_Maximum(std::max(minimum, maximum))
{
  // The limits are the stored members, where the maximum is never below the minimum. With minimum
  // 10, maximum 5 and position 7 the range becomes 10 to 10 and the position 10; std::clamp would
  // be undefined with crossed limits.
  SetAttribute(wxPG_ATTR_MIN, static_cast<long>(m_Minimum));
  SetAttribute(wxPG_ATTR_MAX, static_cast<long>(m_Maximum));
  SetHelpString(description);
}

const wxPGEditor* CSliderProp::DoGetEditorClass() const
{
  return EditorOf<SliderEditor>();
}

wxValidator* CSliderProp::DoGetValidator() const
{
  // The slider holds only positions within its range.
  return nullptr;
}

long CSliderProp::GetPosition() const
{
  const wxVariant value = GetValue();
  // An unspecified value puts the slider at its lower end, so the editor always has a position to
  // show.
  return value.IsNull() ? m_Minimum : value.GetLong();
}

CPropSliderCtrl::CPropSliderCtrl(wxPropertyGrid* grid, wxWindow* parent, int position, int minimum, int maximum,
                                 const wxPoint& where, const wxSize& size)
    : wxSlider(parent, wxID_ANY, position, minimum, maximum, where, size, wxSL_HORIZONTAL)
{
  // The slider takes the grid's cell colour to blend into its row; without a grid, or with an
  // invalid colour, the system's window colour is used.
  wxColour background = grid ? grid->GetCellBackgroundColour() : wxColour();
  if (!background.IsOk())
    background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  SetBackgroundColour(background);
}

// ---- bounded pair ---------------------------------------------------------------------------

CBoundedNumberPairProp::CBoundedNumberPairProp(const wxString& name, int first, int second,
                                               QuaskoIntBounds firstBounds, QuaskoIntBounds secondBounds,
                                               const wxString& description)
    : wxStringProperty(name, UniqueRowName(), wxString::FromUTF8(BoundedPairText(first, second))),
      m_FirstBounds(firstBounds),
      m_SecondBounds(secondBounds)
{
  SetHelpString(description);
}

bool CBoundedNumberPairProp::ValidateValue(wxVariant& value, wxPGValidationInfo& info) const
{
  // A null value is read as empty text, so it passes through the same check as anything typed.
  const QuaskoBoundedPair pair = ReadBoundedPair(value.IsNull() ? std::string() : value.GetString().utf8_string(),
                                                 m_FirstBounds, m_SecondBounds);
  if (!pair.accepted)
  {
    // Told once through the grid, and the edit stays open.
    info.SetFailureMessage(wxString::FromUTF8(pair.message));
    info.SetFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL | wxPG_VFB_SHOW_MESSAGE);
    return false;
  }
  // The accepted text is replaced by one rebuilt from the two numbers, so the row stores the same
  // form as its constructor does, however the user typed it.
  value = wxString::FromUTF8(BoundedPairText(pair.first, pair.second));
  return true;
}

int CBoundedNumberPairProp::GetFirst() const
{
  // Reads the number back out of the stored text, which is the only place the pair is kept. The
  // full int range is passed because the row's own bounds apply to edits, not to reading.
  return ReadBoundedPair(GetValue().GetString().utf8_string(), {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}).first;
}

int CBoundedNumberPairProp::GetSecond() const
{
  return ReadBoundedPair(GetValue().GetString().utf8_string(), {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}).second;
}

// ---- icon and image options -----------------------------------------------------------------

CImageOptionsProp::CImageOptionsProp(const wxString& name, const std::vector<CImageOption>& options, int selected,
                                     const wxString& description)
    : wxEnumProperty(name, UniqueRowName())
{
  wxPGChoices choices;
  // Each choice's value is its index in options; the editors and GetSelectedOption depend on this
  // numbering.
  for (std::size_t i = 0; i < options.size(); ++i)
    choices.Add(options[i].text, options[i].image, static_cast<int>(i));
  SetChoices(choices);
  // An index outside the list selects nothing: with three options, 0 to 2 are taken, while -1 or 3
  // leaves the row unspecified.
  if (selected >= 0 && selected < static_cast<int>(options.size()))
    SetValue(wxVariant(static_cast<long>(selected)));
  else
    SetValueToUnspecified();
  SetHelpString(description);
}

int CImageOptionsProp::GetSelectedOption() const
{
  // Answers -1 for an unspecified row, so callers must test for it before indexing their options.
  return GetValue().IsNull() ? -1 : GetChoiceSelection();
}

CIconListProp::CIconListProp(const wxString& name, const std::vector<CImageOption>& options, int selected,
                             const wxString& description)
    : CImageOptionsProp(name, options, selected, description)
{
}

const wxPGEditor* CIconListProp::DoGetEditorClass() const
{
  return EditorOf<IconListEditor>();
}

CComboBoxExProp::CComboBoxExProp(const wxString& name, const std::vector<CImageOption>& options, int selected,
                                 const wxString& description)
    : CImageOptionsProp(name, options, selected, description)
{
}

const wxPGEditor* CComboBoxExProp::DoGetEditorClass() const
{
  return EditorOf<ComboBoxExEditor>();
}

CIconCombo::CIconCombo(wxWindow* parent, const wxPoint& where, const wxSize& size,
                       const std::vector<CImageOption>& options)
    : m_Options(options)
{
  // The window is created in a second step, once the texts are collected. The drawing and
  // measuring methods look items up in m_Options, so texts and options must keep the same order
  // and count.
  wxArrayString texts;
  for (const CImageOption& option : m_Options)
    texts.Add(option.text);
  Create(parent, wxID_ANY, wxEmptyString, where, size, texts, wxCB_READONLY | wxBORDER_NONE);
}

void CIconCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const
{
  // The control may ask for drawing with no item selected, which arrives as a negative index.
  if (item < 0 || static_cast<std::size_t>(item) >= m_Options.size())
    return;
  const CImageOption& option = m_Options[static_cast<std::size_t>(item)];
  // Image and text are centred vertically on their own. In a row starting at x 0, a 16 pixel wide
  // image is drawn at 2 and the text at 2 + 16 + 4 = 22; without an image the text starts at 2.
  int x = rect.x + 2;
  if (option.image.IsOk())
  {
    dc.DrawBitmap(option.image, x, rect.y + (rect.height - option.image.GetHeight()) / 2, true);
    x += option.image.GetWidth() + 4;
  }
  dc.DrawText(option.text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CIconCombo::OnMeasureItem(size_t item) const
{
  const int image = item < m_Options.size() && m_Options[item].image.IsOk() ? m_Options[item].image.GetHeight() : 0;
  // The taller of image and text line, plus 4 pixels of spacing: a 16 pixel image beside a 13
  // pixel line gives 20.
  return std::max(image, GetCharHeight()) + 4;
}

wxCoord CIconCombo::OnMeasureItemWidth(size_t item) const
{
  // A width of -1 leaves the measuring to the control itself.
  if (item >= m_Options.size())
    return -1;
  const CImageOption& option = m_Options[item];
  // Must agree with the offsets in OnDrawItem: a 16 pixel image and 50 pixels of text give 20 + 50
  // + 4 = 74, while the drawn text ends at 72, leaving 2 pixels on the right.
  return (option.image.IsOk() ? option.image.GetWidth() + 4 : 0) + GetTextExtent(option.text).GetWidth() + 4;
}

// ---- owner-drawn description ----------------------------------------------------------------

COwnerDrawDescrProp::COwnerDrawDescrProp(const wxString& name, const wxString& value)
    : wxStringProperty(name, UniqueRowName(), value)
{
}

void COwnerDrawDescrProp::DrawDescription(wxDC& dc, const wxRect& rect)
{
  const wxColour light(102, 200, 238);
  const wxColour dark(0, 81, 135);
  // Not every device context can supply a graphics context; a null one leads to the plain
  // top-to-bottom gradient below. The context is destroyed at the end of this if statement, so its
  // gradient is finished before the text is drawn over it through dc.
  if (std::unique_ptr<wxGraphicsContext> context{wxGraphicsContext::CreateFromUnknownDC(dc)})
  {
    context->SetBrush(context->CreateLinearGradientBrush(rect.x, rect.y, rect.GetRight(), rect.GetBottom(), light, dark));
    context->SetPen(*wxTRANSPARENT_PEN);
    context->DrawRectangle(rect.x, rect.y, rect.width, rect.height);
  }
  else
  {
    dc.GradientFillLinear(rect, light, dark, wxSOUTH);
  }
  // A device context may come without a valid font, and MakeBold needs one, so the normal font
  // stands in.
  wxFont font = dc.GetFont().IsOk() ? dc.GetFont() : *wxNORMAL_FONT;
  font.MakeBold();
  dc.SetFont(font);
  dc.SetTextForeground(*wxWHITE);
  dc.DrawLabel(kText, rect, wxALIGN_CENTRE);
}

// ---- two buttons -----------------------------------------------------------------------------

CTwoButtonsProp::CTwoButtonsProp(const wxString& name, const wxString& value, const wxString& description)
    : wxStringProperty(name, UniqueRowName(), value)
{
  SetHelpString(description);
}

const wxPGEditor* CTwoButtonsProp::DoGetEditorClass() const
{
  return EditorOf<TwoButtonsEditor>();
}

void CTwoButtonsProp::OnClickButton(bool left)
{
  Tell(left ? "Left button clicked" : "Right button clicked");
}

// ---- custom dialog ---------------------------------------------------------------------------

CCustomDlgProp::CCustomDlgProp(const wxString& name, const wxString& value, const wxString& description)
    : wxLongStringProperty(name, UniqueRowName(), value)
{
  SetHelpString(description);
}

bool CCustomDlgProp::DisplayEditorDialog(wxPropertyGrid*, wxVariant& value)
{
  // Where a dialog of the row's own would edit the value.
  Tell("Show your dialog here...");
  value = wxString("New value");
  // True makes the grid take the changed value as the result of the edit; false would leave the
  // row as it was.
  return true;
}
