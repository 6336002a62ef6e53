#pragma once
// The small picture button beside the path field of a grid input in the
// sewage-system and runoff forms: a click shows the document's current grid
// of that input in a map window. The first click opens a window, later
// clicks bring the same window forward, and once the user has closed it the
// next click opens a new one. The owning form sets the window's name and
// the grid before every click.

#include <string>

#include <sigc++/sigc++.h>

#include <wx/bmpbuttn.h>

class GvLayerWindow;
namespace quasko
{
template <class T>
class Grid;
}

class QuaskoGridButtonBase : public wxBitmapButton
{
public:
  QuaskoGridButtonBase(wxWindow* parent, wxWindowID id);

  // Opens or brings forward the map window of the button's grid; null when
  // no window could be opened (or there is no grid).
  virtual GvLayerWindow* OpenMapWindow() = 0;
};

// T: float or int, the cell type of the input's grid (integer grids are
// masks, river ids and links).
template <class T>
class QuaskoGridButton : public QuaskoGridButtonBase, public sigc::trackable
{
public:
  QuaskoGridButton(wxWindow* parent, wxWindowID id) : QuaskoGridButtonBase(parent, id) {}

  // The window's title, the map name of its layer and the base of its
  // legend file's name.
  void SetMapName(const std::string& name) { m_Name = name; }
  const std::string& GetMapName() const { return m_Name; }
  // The document's current grid of the input (not owned; null: none). The
  // map's layer reads it as the map opens and keeps its own cells, as the
  // document frees the grid when it builds the input anew.
  void SetGrid(const quasko::Grid<T>* grid) { m_Grid = grid; }

  GvLayerWindow* OpenMapWindow() override;
  // The window this button opened, until it is destroyed.
  GvLayerWindow* GetMapWindow() const { return m_Window; }

private:
  void OnMapWindowClosed(GvLayerWindow* window);

  std::string m_Name;
  GvLayerWindow* m_Window = nullptr;
  const quasko::Grid<T>* m_Grid = nullptr;
};

extern template class QuaskoGridButton<float>;
extern template class QuaskoGridButton<int>;
