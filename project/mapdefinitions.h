#pragma once
// The region maps and overlay maps of the open project, as the settings file
// describes them, and the two lists of the project document that own them.
//
// A region map divides the study area into named regions (a region grid and
// a table naming the regions); an overlay map is a line map drawn over the
// map windows. The layers drawn from them belong to the program's map
// windows, which follow each definition's change signal.

#include <sigc++/sigc++.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modelcore/grid.h"

class GvLayer;
class QuaskoMainFrameRequests;

// A colour value: red in the low byte, then green, then blue.
using QuaskoColour = uint32_t;

class QuaskoRegionMapDefinition : public sigc::trackable
{
public:
  using ChangeSignal = sigc::signal<void, QuaskoRegionMapDefinition*>;
  // A layer the definition is about to let go of: whoever shows it takes it
  // out first.
  using LayerSignal = sigc::signal<void, GvLayer*>;

  // Every text empty, colour 0, width 1, solid lines.
  QuaskoRegionMapDefinition() = default;
  QuaskoRegionMapDefinition(const std::string& name, const std::string& rasterPath, const std::string& tablePath,
                            const std::string& idField, const std::string& nameField, QuaskoColour lineColour,
                            int lineWidth, int penStyle, const std::string& shapePath);
  // The nine edited fields only: no grid, names, users or layer (the map
  // catalogue edits such copies and hands them to Assign).
  QuaskoRegionMapDefinition(const QuaskoRegionMapDefinition& other);
  // Emits the change signal with null first: whoever shows or holds the
  // region map lets go of it (its grid and layer go with it).
  virtual ~QuaskoRegionMapDefinition();
  QuaskoRegionMapDefinition& operator=(const QuaskoRegionMapDefinition&) = delete;

  const std::string& GetName() const { return m_Name; }
  // Stored trimmed; emits nothing.
  void SetName(const std::string& name);

  // The region grid, and the table that names the regions by id.
  std::string rasterPath;
  std::string tablePath;
  std::string idField;
  std::string nameField;
  QuaskoColour lineColour = 0;
  int lineWidth = 1;
  int penStyle = 0;

  // A polygon shape file of the region borders (projects of the first
  // settings layout); empty when none.
  const std::string& GetShape() const { return m_ShapePath; }
  void SetShape(const std::string& path) { m_ShapePath = path; }

  // The region grid for one more user: read (dense) from the raster path on
  // first use, with the names of its regions. The names come from the table
  // (first layer; id field read as an integer, name field as text; a
  // repeated id keeps its first name) when the table and both fields are
  // set; a table that cannot be opened shows message 20605 with its path.
  // Without a table, or when it cannot be read, each distinct id of the
  // grid's data cells is named by its decimal text. Null, counting no user,
  // when the raster cannot be read (the reader has shown its message).
  //
  // Each user gives back the grid it took (ReleaseGrid); the grid lives
  // until the last of its users has, also when an edit (Assign) made the
  // definition drop it meanwhile.
  const quasko::Grid<int>* AcquireGrid();
  // One use of that grid fewer; the last one's release deletes it (and the
  // names, when it is the definition's current grid). Nothing for null or
  // for a grid nobody uses.
  void ReleaseGrid(const quasko::Grid<int>* grid);
  // Region id to region name, ascending by id; empty while no grid is held.
  const std::map<int, std::string>& GetRegionNames() const { return m_RegionNames; }
  // The users of the current grid.
  int GetGridUsers() const { return m_GridUsers; }

  // The layer of the region borders shown over the map windows while the
  // region map is used as overlay; the definition holds one reference, the
  // map windows that show it theirs.
  GvLayer* GetOverlayLayer() const { return m_OverlayLayer; }
  bool HasOverlayLayer() const { return m_OverlayLayer != nullptr; }
  // Makes the border layer (none when one exists): the outlines of the
  // border shape's polygons when that file exists, else the borders traced
  // from the region grid (held only while the layer is made; nothing when
  // it cannot be read), drawn in the line colour. A layer that cannot be
  // attached is reported and not kept.
  void CreateOverlayLayer();
  // Takes the layer out of the map windows (SignalLayerLeaving), drops the
  // definition's reference and holds none.
  void DeleteOverlayLayer();

  // Takes over the nine edited fields of an edited copy. When the
  // definition held a grid or a layer, the grid is dropped (its users keep
  // it until they release it), the layer is made anew from the new fields,
  // and the change signal is emitted with the definition, on which users
  // acquire the grid again.
  void Assign(const QuaskoRegionMapDefinition& edited);

  ChangeSignal& SignalChanged() { return m_Changed; }
  LayerSignal& SignalLayerLeaving() { return m_LayerLeaving; }

private:
  // The border layer over the polygons of the border shape.
  void CreateShapeBorderLayer();
  struct HeldGrid
  {
    std::unique_ptr<quasko::Grid<int>> grid;
    int users = 0;
  };

  void ReadRegionNames();

  std::string m_Name;
  std::string m_ShapePath;
  int m_GridUsers = 0;
  std::unique_ptr<quasko::Grid<int>> m_RegionGrid;
  // Grids an edit dropped while they had users.
  std::vector<HeldGrid> m_DroppedGrids;
  std::map<int, std::string> m_RegionNames;
  GvLayer* m_OverlayLayer = nullptr;
  ChangeSignal m_Changed;
  LayerSignal m_LayerLeaving;
};

// One use of a region map's grid over a scope: acquired on construction
// (none for a null definition), released when the scope ends.
class QuaskoRegionGridUse
{
public:
  explicit QuaskoRegionGridUse(QuaskoRegionMapDefinition* definition)
      : m_Definition(definition),
        m_Grid(definition ? definition->AcquireGrid() : nullptr)
  {
  }
  ~QuaskoRegionGridUse()
  {
    if (m_Grid)
      m_Definition->ReleaseGrid(m_Grid);
  }
  QuaskoRegionGridUse(const QuaskoRegionGridUse&) = delete;
  QuaskoRegionGridUse& operator=(const QuaskoRegionGridUse&) = delete;

  // Null without a definition or when its raster cannot be read.
  const quasko::Grid<int>* Grid() const { return m_Grid; }

private:
  QuaskoRegionMapDefinition* m_Definition;
  const quasko::Grid<int>* m_Grid;
};

class QuaskoOverlayMapDefinition : public sigc::trackable
{
public:
  using ChangeSignal = sigc::signal<void, QuaskoOverlayMapDefinition*>;
  using LayerSignal = sigc::signal<void, GvLayer*>;

  QuaskoOverlayMapDefinition(const std::string& name, const std::string& shapePath, QuaskoColour lineColour,
                             int lineWidth, int penStyle);
  // The five edited fields only, no layer.
  QuaskoOverlayMapDefinition(const QuaskoOverlayMapDefinition& other);
  // Drops the layer (DeleteLayer).
  virtual ~QuaskoOverlayMapDefinition();
  QuaskoOverlayMapDefinition& operator=(const QuaskoOverlayMapDefinition&) = delete;

  std::string name;
  // A polyline shape file with its ".dbf" table.
  std::string shapePath;
  QuaskoColour lineColour = 0;
  int lineWidth = 1;
  int penStyle = 0;

  // The line map's layer shown over the map windows, held as the region
  // map's border layer is.
  GvLayer* GetLayer() const { return m_Layer; }
  bool HasLayer() const { return m_Layer != nullptr; }
  // Makes the line layer (none when one exists) in the line colour; nothing
  // when the shape file is not set or missing; a layer that cannot be
  // attached is reported and not kept.
  void CreateLayer();
  // As the region map's DeleteOverlayLayer.
  void DeleteLayer();
  // Takes over name, shape path, colour, width and style; a layer is made
  // anew and the change signal emitted.
  void Assign(const QuaskoOverlayMapDefinition& edited);

  ChangeSignal& SignalChanged() { return m_Changed; }
  LayerSignal& SignalLayerLeaving() { return m_LayerLeaving; }

private:
  GvLayer* m_Layer = nullptr;
  ChangeSignal m_Changed;
  LayerSignal m_LayerLeaving;
};

// An ordered list that owns its definitions, with the changed flag that the
// map catalogue sets. List order is the order of the settings file and of
// every menu and combo box built from the list.
template <class Definition>
class QuaskoMapDefinitionList
{
public:
  virtual ~QuaskoMapDefinitionList() = default;

  // Appends; then, when the document has a main frame, connects the
  // definition's change signal to the frame's handler. Answers the
  // definition, now the list's (null for null).
  Definition* Add(std::unique_ptr<Definition> definition)
  {
    if (!definition)
      return nullptr;
    Definition* added = definition.get();
    m_Items.push_back({std::move(definition), {}});
    if (m_MainFrame)
      m_Items.back().connections = Connect(*added, *m_MainFrame);
    return added;
  }
  // Deletes the definition; nothing when it is not in the list.
  void Remove(Definition* definition)
  {
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
      if (it->definition.get() == definition)
      {
        m_Items.erase(it);
        return;
      }
  }
  // Deletes every definition.
  void Clear() { m_Items.clear(); }

  std::size_t Size() const { return m_Items.size(); }
  Definition* At(std::size_t index) const { return m_Items.at(index).definition.get(); }
  std::vector<Definition*> Items() const
  {
    std::vector<Definition*> items;
    for (const auto& item : m_Items)
      items.push_back(item.definition.get());
    return items;
  }

  bool IsChanged() const { return m_Changed; }
  void SetChanged(bool changed) { m_Changed = changed; }

  // The frame that follows the definitions; null: none. Every definition,
  // those already in the list and those added later, is connected to this
  // frame's handler once and to no earlier frame.
  void SetMainFrame(QuaskoMainFrameRequests* frame)
  {
    m_MainFrame = frame;
    for (Item& item : m_Items)
    {
      for (sigc::connection& connection : item.connections)
        connection.disconnect();
      item.connections.clear();
      if (frame)
        item.connections = Connect(*item.definition, *frame);
    }
  }

protected:
  // The definition's change signal to the frame's handler, and its leaving
  // layers to the frame's removal from the map windows.
  virtual std::vector<sigc::connection> Connect(Definition& definition, QuaskoMainFrameRequests& frame) = 0;

private:
  struct Item
  {
    std::unique_ptr<Definition> definition;
    std::vector<sigc::connection> connections;
  };

  std::vector<Item> m_Items;
  bool m_Changed = false;
  QuaskoMainFrameRequests* m_MainFrame = nullptr;
};

class QuaskoRegionMapList : public QuaskoMapDefinitionList<QuaskoRegionMapDefinition>
{
protected:
  std::vector<sigc::connection> Connect(QuaskoRegionMapDefinition& definition, QuaskoMainFrameRequests& frame) override;
};

class QuaskoOverlayMapList : public QuaskoMapDefinitionList<QuaskoOverlayMapDefinition>
{
protected:
  std::vector<sigc::connection> Connect(QuaskoOverlayMapDefinition& definition,
                                        QuaskoMainFrameRequests& frame) override;
};

// The map lists of the open project, for the map windows: set by the
// settings readers (null before a project's maps are read) and cleared when
// the document that holds them goes.
extern QuaskoRegionMapList* CurrentRegionMaps;
extern QuaskoOverlayMapList* CurrentOverlayMaps;
