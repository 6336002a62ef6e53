/*
 * Lets the user choose between a predefined gradient and one drawn in the editor, and hands out
 * the chosen one after OK. Choose keeps m_Choice and the two radio buttons in step, and turning to
 * the list or the editor calls it, so that using either one also selects it. Initialise loads the
 * remembered settings when the dialog is shown; Accept collects the result and stores the settings
 * again.
 */
#include "viewer/ui/gvgeneratecolorsdlg.h"

#include "viewer/legendgenerators.h"
#include "viewer/ui/gvgradienteditorctrl.h"
#include "viewer/ui/gvgradientlistbox.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

GvGenerateColorsDlg::GvGenerateColorsDlg(int classCount, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Generate colours", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
  // wxRB_GROUP starts a group that the second radio button, made without it, joins; setting one
  // clears the other.
  m_Predefined =
    new wxRadioButton(this, ID_PREDEFINED, "Predefined gradient:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_List = new GvGradientListBox(this, ID_LIST, wxDefaultPosition, wxSize(250, -1));
  m_OwnRadio = new wxRadioButton(this, ID_OWN, "Own gradient:");
  auto* listText = new wxStaticText(this, ID_LIST_TEXT,
                                    "Click into the gradient to add a colour; drag a colour to move it, "
                                    "right-click it to delete it.");
  auto* editorText =
    new wxStaticText(this, ID_EDITOR_TEXT, "Click a marker below the gradient and choose its colour at the right.");
  // Made in two steps: the constructor only takes the tick count, and Create makes the window and
  // its colour button. SetGradient uses that button, so it may be called only after Create.
  m_Editor = new GvGradientEditorCtrl(classCount);
  m_Editor->Create(this, ID_EDITOR, "Gradient editor", wxDefaultPosition, wxSize(420, 110));

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* predefined = new wxBoxSizer(wxHORIZONTAL);
  predefined->Add(m_Predefined, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  predefined->Add(m_List, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(predefined, 0, wxEXPAND | wxALL, 10);
  top->Add(m_OwnRadio, 0, wxLEFT | wxRIGHT, 10);
  top->Add(listText, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  top->Add(editorText, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  top->Add(m_Editor, 1, wxEXPAND | wxALL, 10);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(top);

  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Initialise(); });
  m_List->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    Choose(0);
  });
  m_List->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
    event.Skip();
    Choose(0);
  });
  m_List->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
    event.Skip();
    Choose(0);
  });
  // Command events travel up from child windows, so the id and the code are both checked before
  // the choice moves to the own gradient.
  Bind(GV_EVT_GRADIENT_EDITOR, [this](wxCommandEvent& event) {
    if (event.GetId() == ID_EDITOR && event.GetInt() == kGradientEditorNotifyCode)
      Choose(1);
  });
  m_Predefined->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_Choice = 0; });
  m_OwnRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_Choice = 1; });
  Bind(
    wxEVT_BUTTON,
    [this](wxCommandEvent&) {
      Accept();
      EndModal(wxID_OK);
    },
    wxID_OK);
}

void GvGenerateColorsDlg::Initialise()
{
  const GvColorSettings& remembered = RememberedColorSettings();
  m_Choice = remembered.choice;
  m_ListIndex = remembered.listIndex;
  m_Own = remembered.ownGradient;
  // Filled only while empty, so that showing the dialog again does not list the gradients twice.
  if (m_List->GetCount() == 0)
    m_List->FillPredefined();
  // A remembered index may be -1, when nothing was selected, or lie past the end; both select the
  // first gradient.
  if (m_ListIndex >= 0 && m_ListIndex < static_cast<int>(m_List->GetCount()))
    m_List->SetSelection(m_ListIndex);
  else
    m_List->SetSelection(0);
  m_Editor->SetGradient(m_Own);
  Choose(m_Choice);
}

void GvGenerateColorsDlg::Choose(int choice)
{
  // A value other than 1 counts as the predefined choice. SetValue sends no radio event, so the
  // handlers bound in the constructor are not run from here.
  m_Choice = choice == 1 ? 1 : 0;
  m_Predefined->SetValue(m_Choice == 0);
  m_OwnRadio->SetValue(m_Choice == 1);
}

void GvGenerateColorsDlg::Accept()
{
  // The radio button has the last word over m_Choice.
  m_Choice = m_OwnRadio->GetValue() ? 1 : 0;
  GvColorSettings& remembered = RememberedColorSettings();
  m_ListIndex = m_List->GetSelection();
  remembered.listIndex = m_ListIndex;
  // The drawn gradient is remembered even when a predefined one is chosen, so the user finds it
  // again next time.
  m_Own = m_Editor->GetGradient();
  remembered.ownGradient = m_Own;
  m_Result = m_Choice == 0 ? m_List->GetSelectedGradient() : m_Own;
  remembered.choice = m_Choice;
}
