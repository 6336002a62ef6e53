#pragma once
// The dialog in which a line width from 1 to 20 pixels is chosen with the
// spin buttons, with a preview line of that width.

#include <wx/dialog.h>

class wxPanel;
class wxTextCtrl;

class GvLineWidthChooserDialog : public wxDialog
{
public:
  enum ControlId
  {
    ID_PREVIEW = 1084,
    ID_SPIN = 1085,
    ID_WIDTH_TEXT = 1086,
  };
  static constexpr int kMinWidth = 1;
  static constexpr int kMaxWidth = 20;

  // The dialog starts at width as given; a step never takes it above 20
  // or below 1.
  explicit GvLineWidthChooserDialog(int width, wxWindow* parent = nullptr);

  int GetWidth() const { return m_Width; }

  // One step of the spin buttons: a step of 0 or less widens the line by one
  // up to 20, a positive step narrows it by one down to 1. The text shows the
  // width and the preview is repainted.
  void Step(int step);

private:
  void ShowWidth();
  void OnPaintPreview();

  int m_Width;
  wxTextCtrl* m_Text = nullptr;
  wxPanel* m_Preview = nullptr;
};
