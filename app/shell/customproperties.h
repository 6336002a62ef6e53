#pragma once
// The further rows of the property grid (app/shell/propertygrid.h) that no
// view shows. Each takes its name, value and description as given (no
// language text); the grid's rows need their own unique internal names,
// which every constructor gives.
//
// - CCheckBoxProp: a true/false row shown as a check box in its value
//   cell; a click on the box, a double click on the row or the space bar
//   toggles it.
// - CPasswordProp: a text row shown as asterisks, edited in a password
//   field; its value never shows or leaves the row as text except through
//   GetPassword.
// - CSliderProp: a whole number edited with an in-place CPropSliderCtrl;
//   each move of the slider commits its position.
// - CBoundedNumberPairProp: "height, width", two whole numbers each within
//   bounds of its own (app/core/boundedpair.h); a refused text keeps the
//   edit open and tells why.
// - CIconListProp: options drawn with an icon each, chosen in a CIconCombo
//   drop-down list with no text field.
// - CComboBoxExProp: options with an image each, chosen in the toolkit's
//   extended (bitmap) combo box.
// - COwnerDrawDescrProp: a text row whose description area the grid paints
//   with a diagonal gradient and "Custom Text" while the row is selected.
// - CTwoButtonsProp: a text row with two buttons; each tells which one was
//   clicked ("Left button clicked", "Right button clicked").
// - CCustomDlgProp: a text row whose button tells "Show your dialog
//   here..." and then sets the value "New value".
//
// Messages go through the message service (platform/messageservice.h).

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/odcombo.h>
#include <wx/propgrid/props.h>
#include <wx/slider.h>

#include "app/core/boundedpair.h"

class CCheckBoxProp : public wxBoolProperty
{
public:
  CCheckBoxProp(const wxString& name, bool checked, const wxString& description = wxString());
  bool IsChecked() const;
};

class CPasswordProp : public wxStringProperty
{
public:
  CPasswordProp(const wxString& name, const wxString& password, const wxString& description = wxString());
  // The password itself, for the code that uses it.
  wxString GetPassword() const;
  // Read-only unless the row is enabled and editable.
  bool IsPasswordReadOnly() const;
};

class CSliderProp : public wxIntProperty
{
public:
  CSliderProp(const wxString& name, long position, int minimum = 0, int maximum = 100,
              const wxString& description = wxString());
  const wxPGEditor* DoGetEditorClass() const override;
  wxValidator* DoGetValidator() const override;
  int GetMinimum() const { return m_Minimum; }
  int GetMaximum() const { return m_Maximum; }
  long GetPosition() const;

private:
  int m_Minimum;
  int m_Maximum;
};

// The slider of a CSliderProp's value cell, on the grid's background
// colour (the system's window colour when the grid has none).
class CPropSliderCtrl : public wxSlider
{
public:
  CPropSliderCtrl(wxPropertyGrid* grid, wxWindow* parent, int position, int minimum, int maximum,
                  const wxPoint& where, const wxSize& size);
};

class CBoundedNumberPairProp : public wxStringProperty
{
public:
  CBoundedNumberPairProp(const wxString& name, int first, int second, QuaskoIntBounds firstBounds,
                         QuaskoIntBounds secondBounds, const wxString& description = wxString());
  // A text that ReadBoundedPair refuses fails with its message; an
  // accepted one is stored as "first, second".
  bool ValidateValue(wxVariant& value, wxPGValidationInfo& info) const override;
  int GetFirst() const;
  int GetSecond() const;

private:
  QuaskoIntBounds m_FirstBounds;
  QuaskoIntBounds m_SecondBounds;
};

// An option with its picture.
struct CImageOption
{
  wxString text;
  wxBitmap image;
};

// The options of the icon and image rows: each option's picture drawn
// before its text in the value cell; the value is the option's index.
class CImageOptionsProp : public wxEnumProperty
{
public:
  int GetSelectedOption() const;

protected:
  CImageOptionsProp(const wxString& name, const std::vector<CImageOption>& options, int selected,
                    const wxString& description);
};

class CIconListProp : public CImageOptionsProp
{
public:
  CIconListProp(const wxString& name, const std::vector<CImageOption>& options, int selected = -1,
                const wxString& description = wxString());
  const wxPGEditor* DoGetEditorClass() const override;
};

// A drop-down list that draws each option's icon before its text and
// shows the chosen option the same way, with no text field.
class CIconCombo : public wxOwnerDrawnComboBox
{
public:
  CIconCombo(wxWindow* parent, const wxPoint& position, const wxSize& size, const std::vector<CImageOption>& options);
  const CImageOption& GetOption(unsigned index) const { return m_Options.at(index); }

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;
  wxCoord OnMeasureItemWidth(size_t item) const override;

private:
  std::vector<CImageOption> m_Options;
};

class CComboBoxExProp : public CImageOptionsProp
{
public:
  CComboBoxExProp(const wxString& name, const std::vector<CImageOption>& options, int selected = -1,
                  const wxString& description = wxString());
  const wxPGEditor* DoGetEditorClass() const override;
};

class COwnerDrawDescrProp : public wxStringProperty
{
public:
  COwnerDrawDescrProp(const wxString& name, const wxString& value);
  // Paints the description area: the gradient from its top-left corner to
  // its bottom-right one and "Custom Text" in its middle.
  static void DrawDescription(wxDC& dc, const wxRect& rect);
  static constexpr const char* kText = "Custom Text";
};

class CTwoButtonsProp : public wxStringProperty
{
public:
  CTwoButtonsProp(const wxString& name, const wxString& value, const wxString& description = wxString());
  const wxPGEditor* DoGetEditorClass() const override;
  // A click of the left or the right button.
  virtual void OnClickButton(bool left);
};

class CCustomDlgProp : public wxLongStringProperty
{
public:
  CCustomDlgProp(const wxString& name, const wxString& value, const wxString& description = wxString());

protected:
  bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override;
};
