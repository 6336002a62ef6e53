/*
 * Lets the user step a line width up or down and shows it at once as a number and as a sample
 * line. A spin event goes to Step, which changes m_Width, rewrites the text and has the panel
 * repainted; OnPaintPreview then draws with the current m_Width. Cancel does not restore the
 * starting width, so GetWidth is a choice only after OK.
 */
#include "viewer/ui/gvlinewidthchooserdialog.h"

#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

GvLineWidthChooserDialog::GvLineWidthChooserDialog(int width, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Line width"),
      m_Width(width)
{
  m_Preview = new wxPanel(this, ID_PREVIEW, wxDefaultPosition, wxSize(200, 40), wxBORDER_SUNKEN);
  m_Preview->SetBackgroundColour(*wxWHITE);
  m_Preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaintPreview(); });

  // The text only shows the width: what is typed there would never be read.
  m_Text = new wxTextCtrl(this, ID_WIDTH_TEXT, wxEmptyString, wxDefaultPosition, wxSize(60, -1), wxTE_READONLY);
  auto* spin = new wxSpinButton(this, ID_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // The buttons only report a direction: keep their own value far from its
  // ends so that both directions always report.
  spin->SetRange(-1000000, 1000000);
  spin->SetValue(0);
  // Up passes -1 because Step widens on 0 or less; the sign runs against the change in width.
  spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Step(-1); });
  spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Step(1); });

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Width:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  row->Add(m_Text, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(spin, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_Preview, 1, wxEXPAND | wxALL, 10);
  top->Add(row, 0, wxLEFT | wxRIGHT, 10);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  ShowWidth();
}

// The limits are tested per step and the starting width is not clamped: from 25, up changes
// nothing and down gives 24.
void GvLineWidthChooserDialog::Step(int step)
{
  if (step <= 0)
  {
    if (m_Width + 1 <= kMaxWidth)
      ++m_Width;
  }
  else if (m_Width - 1 >= kMinWidth)
  {
    --m_Width;
  }
  ShowWidth();
  m_Preview->Refresh();
}

void GvLineWidthChooserDialog::ShowWidth()
{
  // ChangeValue sends no text event, unlike SetValue.
  m_Text->ChangeValue(wxString::Format("%d", m_Width));
}

void GvLineWidthChooserDialog::OnPaintPreview()
{
  wxPaintDC dc(m_Preview);
  const wxSize size = m_Preview->GetClientSize();
  wxPen pen(*wxBLACK, m_Width);
  pen.SetCap(wxCAP_BUTT);
  dc.SetPen(pen);
  dc.DrawLine(0, size.y / 2, size.x, size.y / 2);
}
