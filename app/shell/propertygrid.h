#pragma once
// The property grid of the source view and its rows.
//
// QuaskoPropertyGrid is a property grid with a header ("Property",
// "Value") and a description box of three lines below the rows; the
// description of the selected row shows there. Group rows are categories.
//
// Every row takes its name and description from one language text, split
// at its first line feed (the per-substance rows format theirs with the
// substance's symbol, name, unit and data version first), and carries its
// item number: the number of that text, or for a per-substance row the
// substance. Reals show as "%.15g"; a real row takes any text (what is not
// a number reads as 0). The rows of percentages from 0 to 100 refuse a
// value outside them when the edit ends, with the message "Value must be
// between %d and %d." (0 and 100), and keep the edit open. An emission
// factor's row has a browse button that picks an ASCII grid as its path.
//
// The grid's further rows, which no view shows, are in
// app/shell/customproperties.h; the grid paints the description area of an
// owner-drawn row (COwnerDrawDescrProp) while it is selected.

#include <string>

#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

class QuaskoSubstance;

// What every row of the program carries.
class CRowItem
{
public:
  virtual ~CRowItem() = default;
  // The number of the row's language text; 0 for a per-substance row or a
  // sub-group.
  unsigned GetItemNumber() const { return m_ItemNumber; }
  // The substance of a per-substance row; null otherwise.
  const QuaskoSubstance* GetSubstance() const { return m_Substance; }

protected:
  unsigned m_ItemNumber = 0;
  const QuaskoSubstance* m_Substance = nullptr;
};

// The row item of a grid row; null for a row the program did not make.
CRowItem* RowItemOf(wxPGProperty* property);

// An internal name no other row has: the grid finds rows by their names.
wxString UniqueRowName();

// A text row, or with a real value a real row.
class CMyPropertyGridProperty : public wxStringProperty, public CRowItem
{
public:
  CMyPropertyGridProperty(unsigned textId, const wxString& value);

protected:
  // For the per-substance rows: name and description set by the caller.
  CMyPropertyGridProperty(const std::string& text, const wxString& value, const QuaskoSubstance* substance);
  void SetTexts(const std::string& text);
};

// A real row: shown "%.15g"; an edited text is trimmed, and empty text or
// text that does not start with a number gives 0.
class CRealProperty : public wxFloatProperty, public CRowItem
{
public:
  CRealProperty(unsigned textId, double value);

  wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
  bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
  wxValidator* DoGetValidator() const override { return nullptr; }
  double GetReal() const;
};

// A real row between 0 and 100.
class CBoundedNumberSubProp : public CRealProperty
{
public:
  CBoundedNumberSubProp(double value, unsigned textId) : CRealProperty(textId, value) {}
  static constexpr int kLowerBound = 0;
  static constexpr int kUpperBound = 100;
};

// A group row (a category).
class CMyPropertyGridGroupProperty : public wxPropertyCategory, public CRowItem
{
public:
  explicit CMyPropertyGridGroupProperty(unsigned textId);
  // A sub-group titled by a text of its own (item number 0).
  explicit CMyPropertyGridGroupProperty(const wxString& title);
};

// A row with a fixed list of options, chosen from a list (no typing); it
// keeps the index of the chosen option, -1 for none.
class CMyPropertyGridOptionsProperty : public wxEnumProperty, public CRowItem
{
public:
  explicit CMyPropertyGridOptionsProperty(unsigned textId);

  // The options, each once in order (texts may repeat); no option is
  // chosen afterwards.
  void SetOptions(const std::vector<std::string>& options);
  // Option n becomes the chosen one; out of range: none, and an empty
  // value.
  void SelectOption(int n);
  int GetSelectedOption() const { return m_Selected; }
  // A choice in the list; the grid then reports the change.
  void OnSetValue() override;

private:
  int m_Selected = -1;
};

// The per-substance rows: a text value (a real shown as "%.15g", the path
// of a factor raster, or empty when the source has no value).
class CSubstanceValueProp : public CMyPropertyGridProperty
{
public:
  // The value as a number: the whole text, trimmed, must be one.
  bool GetValueAsDouble(double& value) const;
  // The value's text as typed.
  std::string GetValueAsText() const;

protected:
  using CMyPropertyGridProperty::CMyPropertyGridProperty;
};

// The value text of a real.
wxString RealText(double value);

// The emission factor of one substance for a diffuse source (text 20499:
// %1 symbol, %2 name, %3 unit label, %4 version), with a browse button.
class CEmissionFactorProp : public CSubstanceValueProp
{
public:
  static constexpr unsigned kTextId = 20499;
  CEmissionFactorProp(const std::string& symbol, const std::string& name, const std::string& unit,
                      const wxString& value, const QuaskoSubstance* substance, const std::string& version);
  // Formats the description again; the name stays.
  void UpdateDescription(const std::string& symbol, const std::string& name, const std::string& unit,
                         const std::string& version);

  const wxPGEditor* DoGetEditorClass() const override;
  bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
};

// The measured emission of one substance at a sample point (text 20533).
class CEmissionProp : public CSubstanceValueProp
{
public:
  static constexpr unsigned kTextId = 20533;
  CEmissionProp(const std::string& symbol, const std::string& name, const std::string& unit, const wxString& value,
                const QuaskoSubstance* substance);
};

// A percentage of one substance between 0 and 100: the efficiency of
// individual treatment (text 20506) or the rain sensitivity (text 20510);
// %1 symbol, %2 name, %3 version.
class CBoundedSubstanceProp : public CSubstanceValueProp
{
public:
  static constexpr int kLowerBound = 0;
  static constexpr int kUpperBound = 100;
  void UpdateDescription(const std::string& symbol, const std::string& name, const std::string& version);

protected:
  CBoundedSubstanceProp(unsigned textId, const std::string& symbol, const std::string& name, const wxString& value,
                        const QuaskoSubstance* substance, const std::string& version);

private:
  unsigned m_TextId;
};

class CRendementIWWTProp : public CBoundedSubstanceProp
{
public:
  static constexpr unsigned kTextId = 20506;
  CRendementIWWTProp(const std::string& symbol, const std::string& name, const wxString& value,
                     const QuaskoSubstance* substance, const std::string& version)
      : CBoundedSubstanceProp(kTextId, symbol, name, value, substance, version)
  {
  }
};

class CRainSensitivityProp : public CBoundedSubstanceProp
{
public:
  static constexpr unsigned kTextId = 20510;
  CRainSensitivityProp(const std::string& symbol, const std::string& name, const wxString& value,
                       const QuaskoSubstance* substance, const std::string& version)
      : CBoundedSubstanceProp(kTextId, symbol, name, value, substance, version)
  {
  }
};

class QuaskoPropertyGrid : public wxPropertyGridManager
{
public:
  QuaskoPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

  // Every row enabled or disabled, sub-rows included.
  void EnableAll(bool enable);
  // The row and its sub-rows; nothing for null.
  void EnableRow(wxPGProperty* property, bool enable);
  // The name column's width.
  void SetNameColumnWidth(int width);

  // The first row (sub-rows included) with that item number; null for
  // none.
  wxPGProperty* FindByItemNumber(unsigned number) const;

  // The message of a refused percentage.
  static std::string BoundsMessage(int low, int high);

  // The window that paints the description area while an owner-drawn row
  // is selected; null before the first such row is selected.
  wxWindow* GetDescriptionPainter() const { return m_DescriptionPainter; }

protected:
  wxPropertyGrid* CreatePropertyGrid() const override;

private:
  void OnChanging(wxPropertyGridEvent& event);

  // The row and text refused last: the grid validates the same pending text
  // again when its editor loses the focus, and the user was told once.
  const wxPGProperty* m_RefusedRow = nullptr;
  wxString m_RefusedText;
  void OnSize(wxSizeEvent& event);
  // The header and the description box, once the grid has a size.
  void ShowDecorations();
  // Shows the painter over the description area while an owner-drawn row
  // is selected, hides it otherwise.
  void PlaceDescriptionPainter();

  wxWindow* m_DescriptionPainter = nullptr;

  bool m_Decorated = false;
};
