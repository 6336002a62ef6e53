#pragma once
// The forms of the water-model inputs: the sewage system (view kind 138:
// the sewer masks, networks, connected fractions and gully holes, three
// percentages and the plant tables) and runoff (view kind 137: the runoff
// coefficients, river ids and river links). Each row is a named input of
// the document (app/docview/modelinputediting.h): a path field with a browse
// button or a number field, and for an input with a grid a button that
// shows that grid in a map window.
//
// A field's text is applied when the field is left, when a file is picked
// and before the project is saved; the field then shows what the input
// holds, or keeps a refused text. The fields may be edited only while the
// current data version is not locked (as at the form's opening); a grid
// button is enabled while the document holds its input's grid.

#include <vector>

#include <wx/dialog.h>

#include "app/docview/modelinputediting.h"
#include "app/shell/formview.h"

class QuaskoEditBrowseCtrl;
class QuaskoGridButtonBase;
class wxBoxSizer;
class wxTextCtrl;

class QuaskoModelInputView : public QuaskoFormView
{
public:
  ~QuaskoModelInputView() override;

  // The fields show the inputs, enabled when the version may be edited.
  void OnInitialUpdate() override;
  // Texts typed but not yet applied are applied.
  void CommitEdits() override;

  // The text field of the row of that control id (a path field's edit);
  // null for another id.
  wxTextCtrl* GetEdit(int control) const;
  QuaskoEditBrowseCtrl* GetPathField(int control) const;
  QuaskoGridButtonBase* GetGridButton(int button) const;

protected:
  QuaskoModelInputView(wxWindow* parent, const TulmorCreateContext& context, const std::vector<QuaskoInputRow>& rows);

  // The form's column of sections, for further controls below them.
  wxBoxSizer* GetColumn() const { return m_Column; }

private:
  struct Field
  {
    const QuaskoInputRow* row = nullptr;
    QuaskoEditBrowseCtrl* path = nullptr;
    wxTextCtrl* edit = nullptr;
    QuaskoGridButtonBase* button = nullptr;
    // Typed since it was last applied.
    bool typed = false;
  };

  QuaskoDoc* GetWaterModel() const;
  void Apply(Field& field);
  void ShowInput(Field& field);
  void EnableGridButton(Field& field);
  void OnGridButton(Field& field);

  std::vector<Field> m_Fields;
  wxBoxSizer* m_Column = nullptr;
};

class QuaskoSewageSystemView : public QuaskoModelInputView
{
public:
  // The button that opens the sewer-data dialog.
  static constexpr int kSewerDataId = 1022;

  QuaskoSewageSystemView(wxWindow* parent, const TulmorCreateContext& context);
};

class QuaskoRunoffView : public QuaskoModelInputView
{
public:
  QuaskoRunoffView(wxWindow* parent, const TulmorCreateContext& context);
};

// The dialog of the sewer-data button: a caption, a text and its buttons,
// nothing more.
class QuaskoSewageFromNusk : public wxDialog
{
public:
  explicit QuaskoSewageFromNusk(wxWindow* parent);
};
