#pragma once
// A button that shows a colour and drops down a choice of colours: an
// optional "automatic" entry above them, a grid of colours in a number of
// columns, and an optional entry below them that opens the colour chooser
// (gvcolourchooser.h) for any other colour. The toolkit's colour picker has
// neither entry.
//
// A choice made by the user sets the button's colour and sends wxEVT_BUTTON
// with the button's id; setting the colour from code sends nothing.

#include "framework/maps/colourref.h"

#include <wx/control.h>
#include <wx/popupwin.h>

#include <string>
#include <vector>

class GvColourDropDown;

class GvColourButton : public wxControl
{
public:
  // No colour at all: the button shows an empty frame.
  static constexpr COLORREF kNoColour = 0xFFFFFFFF;

  // What an entry of the drop-down is, besides a colour of the grid (0 and
  // more).
  enum Entry : int
  {
    ENTRY_AUTOMATIC = -1,
    ENTRY_OTHER = -2,
    ENTRY_NONE = -3,
  };

  GvColourButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  ~GvColourButton() override;

  COLORREF GetColour() const { return m_Colour; }
  // Shows the colour (kNoColour: none) without sending an event.
  void SetColour(COLORREF colour);

  // The entry above the grid, with its label, that chooses automaticColour
  // (kNoColour: none).
  void EnableAutomaticButton(const std::string& label, COLORREF automaticColour, bool enable = true);
  bool HasAutomaticButton() const { return m_HasAutomatic; }
  COLORREF GetAutomaticColour() const { return m_AutomaticColour; }
  const std::string& GetAutomaticLabel() const { return m_AutomaticLabel; }
  // The entry below the grid, with its label, that opens the colour chooser.
  void EnableOtherButton(const std::string& label, bool enable = true);
  bool HasOtherButton() const { return m_HasOther; }
  const std::string& GetOtherLabel() const { return m_OtherLabel; }
  // The grid's colours, in rows of this many columns (at least 1).
  void SetColumnsNumber(int columns);
  int GetColumnsNumber() const { return m_Columns; }
  const std::vector<COLORREF>& GetPalette() const { return m_Palette; }

  // The choices of the drop-down; each sets the colour and sends the event.
  // ChooseOther opens the colour chooser on the colour and answers false
  // (nothing sent) when the user cancels it.
  void ChooseAutomatic();
  void ChoosePaletteColour(int index);
  bool ChooseOther();
  // The choice of an entry (Entry or a grid index); ENTRY_NONE chooses
  // nothing.
  void ChooseEntry(int entry);

  // Opens the drop-down below the button, as a click on it does; it closes
  // when an entry is chosen or the user clicks elsewhere.
  void ShowDropDown();
  // The drop-down while it is open, else null.
  GvColourDropDown* GetDropDown() const { return m_DropDown; }

protected:
  wxSize DoGetBestSize() const override;

private:
  friend class GvColourDropDown;

  void OnPaint();
  void Choose(COLORREF colour);

  COLORREF m_Colour = kNoColour;
  bool m_HasAutomatic = false;
  COLORREF m_AutomaticColour = kNoColour;
  std::string m_AutomaticLabel;
  bool m_HasOther = false;
  std::string m_OtherLabel;
  int m_Columns = 10;
  std::vector<COLORREF> m_Palette;
  GvColourDropDown* m_DropDown = nullptr;
};

// Where the entries of a drop-down lie, in its own pixels.
struct GvColourDropDownLayout
{
  // The entry (GvColourButton::Entry or a grid index) at a point.
  int EntryAt(int x, int y) const;
  // The rectangle of an entry; empty when there is no such entry.
  wxRect EntryRect(int entry) const;

  int width = 0;
  int height = 0;
  int columns = 1;
  int colours = 0;
  bool automatic = false;
  bool other = false;
};

// The layout of the drop-down of a button.
GvColourDropDownLayout ColourDropDownLayout(const GvColourButton& button);

// The drop-down of a colour button: the automatic entry, the grid and the
// other-colours entry, one below the other. A click on an entry chooses it
// for the button.
class GvColourDropDown : public wxPopupTransientWindow
{
public:
  explicit GvColourDropDown(GvColourButton& button);
  ~GvColourDropDown() override;

  const GvColourDropDownLayout& GetLayout() const { return m_Layout; }

private:
  void OnPaint();
  void OnClick(int x, int y);
  void OnDismiss() override;

  GvColourButton& m_Button;
  GvColourDropDownLayout m_Layout;
  int m_Hot = GvColourButton::ENTRY_NONE;
};
