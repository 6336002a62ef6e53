#pragma once
// The network layer: shows a network (gvnetwork2.h) on a map window. Links
// are drawn as polylines from their begin node through their waypoints to
// their end node, coloured and sized by a link-colour and a link-width
// legend over two link attributes (the colour and the width master
// fields); nodes as small filled circles; selected links and nodes in
// highlight colours.
//
// The layer decides what each link is drawn with (LinkDrawMode, LinkPen)
// and converts world points to pixels; the drawers of the UI library
// (viewer/ui/gvnetworklayerdrawers.h) do the drawing and are installed as
// every new layer's defaults when that library loads, so the layer itself
// includes no wx header and is used and tested without a display.
//
// A width legend's class value holds a pen: bits 0 to 7 the width in
// pixels (0 draws one pixel wide), bits 8 to 15 the stored pen style
// (framework/ui/penstyle.h).
//
// Drawing holds the network's lock. User-interface thread only.

#include "framework/maps/colourref.h"
#include "framework/maps/gvmaplegend.h"
#include "viewer/gvlayer.h"
#include "viewer/gvnetwork2.h"
#include "viewer/layertypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GvCommandHistory;
class GvDataReaderNetwork2;
class GvPropertiesDlgBase;

class GvNetworkLayer : public GvLayer, public GvMapLegend::GvLegendObserver
{
public:
  class GvNetworkLayerInfo : public GvNetworkLayerInfoBase
  {
  public:
    GvLayer* CreateLayer() const override { return new GvNetworkLayer; }
  };

  // Draws part of the layer.
  class GvNetworkDrawer
  {
  public:
    virtual ~GvNetworkDrawer() = default;
    virtual void Draw(wxDC& /*dc*/, GvNetworkLayer& /*layer*/) {}
  };

  class GvNetworkDrawerNodes : public GvNetworkDrawer
  {
  public:
    // The world rectangle the node covers when drawn.
    virtual WorldRect GetNodeRect(const GvNetwork2::GvNetworkNode& node, const GvNetworkLayer& layer) const = 0;
  };

  // Draws the selected links over the others: Begin, DrawLink for each,
  // End.
  class GvSelectedLinkDrawer
  {
  public:
    virtual ~GvSelectedLinkDrawer() = default;
    virtual void Begin(wxDC& dc) = 0;
    virtual void DrawLink(wxDC& dc, const GvNetwork2::GvNetworkLink& link, const GvNetworkLayer& layer) = 0;
    virtual void End(wxDC& dc) = 0;
  };

  // How the links are drawn.
  enum LinkDrawMode
  {
    // "displaywaypoints" "false": one line from node to node, one pen.
    LINKS_STRAIGHT,
    // One polyline each, one pen of the default pen's style.
    LINKS_PLAIN,
    // Each link's own colour and width from the legends.
    LINKS_BY_LEGEND,
  };

  struct LinkPen
  {
    COLORREF colour = RGB(0, 0, 0);
    // In pixels, at least 1.
    int width = 1;
    // A stored pen style (0 solid, 1 dash, ...).
    int style = 0;
  };

  // The links drawer, the node drawer and the selected-link drawer of a new
  // layer.
  struct Drawers
  {
    std::unique_ptr<GvNetworkDrawer> links;
    std::unique_ptr<GvNetworkDrawerNodes> nodes;
    std::unique_ptr<GvSelectedLinkDrawer> selectedLinks;
  };
  using DrawerFactory = std::function<Drawers()>;
  // What new layers draw with: the UI library installs its drawers when it
  // loads. Without a factory new layers draw nothing.
  static void SetDefaultDrawerFactory(DrawerFactory factory);

  // Four legends (link colour, link width, node colour, node width; the
  // width legends of value type 1), "showlinks", "shownodes", "visible",
  // "useradiobuttonlegend" and "drawnodeswithborder" "true", "snapdistance"
  // "10", edit mode 0, the default drawers, no reader, no network.
  GvNetworkLayer();
  ~GvNetworkLayer() override;

  // A world point on every mouse move over the layer.
  sigc::signal<void, double, double> CursorMoved;

  void Draw(wxDC& dc) override;
  // Draws the whole layer.
  void DrawCell(wxDC& dc, double, double) override { Draw(dc); }
  void MarkPoint(wxDC&, double, double) override {}
  // Reads the legends named by "linkcolorlegendfilename",
  // "linkwidthlegendfilename", "nodeslegendfilename" and
  // "nodeswidthlegendfilename" (those set), selects class 0 of the two
  // colour legends when "editable" is "true" (none otherwise), then has the
  // reader make the network; its result is not checked (a file that cannot
  // be read shows an empty network). False, before the network is made,
  // when the user gives up the search for the legends folder.
  bool Attach() override;
  // The network's bounding box; all 0 without a network.
  WorldRect GetWorldRect() const override;
  // ---- editing with the mouse and keys ---------------------------------------
  // Mouse positions are pixels of the view. Adds are commands of the owner's
  // history (gvnetwork2commands.h), so that Ctrl+Z takes them back; merges,
  // connections, re-begun links and deletions change the network directly
  // and drop the history's commands on the network, since they may remove
  // elements those commands point at. Nothing changes the network while
  // "editable" is "false" (deletion needs "true"); selecting still works.

  // Starts a drag: mode 0 selects (Ctrl adds to the selection), mode 1 adds
  // a node, mode 2 a link from the press point; the new node (the link's end
  // node) becomes the selection.
  void OnLButtonDown(unsigned flags, int x, int y) override;
  // Ends a drag; over a snap node mode 0 merges the dragged node into it and
  // mode 2 ends the drawn link there.
  void OnLButtonUp(unsigned flags, int x, int y) override;
  // Edits the one selected element's attributes.
  void OnLButtonDblClk(unsigned, int, int) override { EditSelectedProperties(); }
  void OnRButtonDown(unsigned, int, int) override {}
  // Outside the selection acts as a left click first; then "Delete" (when
  // editable), a separator and "Properties...".
  void GetContextMenuItems(int x, int y) override;
  // Follows the cursor; while dragging without a selected link moves the
  // first selected node, jumping onto a node within "snapdistance" pixels
  // unless Ctrl is down; reports the position in StatusText.
  void OnMouseMove(unsigned flags, int x, int y) override;
  // Delete (46) deletes the selection.
  void OnKeyDown(unsigned key, unsigned, unsigned) override;
  // kCommandDelete and kCommandProperties.
  void OnCommand(int id) override;

  // What lies under a pixel: a node within the pick tolerance (the first of
  // equally near ones), else a link within it, else nothing.
  struct Element
  {
    GvNetwork2::GvNetworkNode* node = nullptr;
    GvNetwork2::GvNetworkLink* link = nullptr;
  };
  Element FindElementAt(int x, int y) const;
  void SelectElementAt(unsigned flags, int x, int y);
  void ClearSelection();
  // The nearest node within "snapdistance" pixels of the world point, the
  // first selected node left out; null when none.
  GvNetwork2::GvNetworkNode* FindSnapNode(double x, double y);
  // Through the owner's history; null without an owner or a network.
  GvNetwork2::GvNetworkNode* AddNodeAt(int x, int y);
  GvNetwork2::GvNetworkLink* AddLinkAt(int x, int y);
  // The selected elements, each once, with the links of deleted nodes and
  // the nodes that only a deleted link held. Cannot be undone.
  void DeleteSelection();
  void EditSelectedProperties();
  void EditNodeProperties();
  void EditLinkProperties();
  // Whether Ctrl is held now (the keyboard, not the event's flags); the UI
  // library installs the query, without one Ctrl is never held.
  static void SetControlKeyQuery(std::function<bool()> query);

  GvLayerCursor GetCursor() override { return GvLayerCursor{GvLayerCursor::STANDARD_ARROW, nullptr}; }
  std::string GetToolTipText(double, double) override { return {}; }
  std::string GetTypeName() const override { return "GvNetworkLayer"; }
  const GvLayerInfo& GetLayerInfo() const override { return m_Info; }

  // Emits Changed.
  void OnLegendChanged() override { EmitChanged(); }

  // Takes the reader, before Attach.
  void SetReader(std::unique_ptr<GvDataReaderNetwork2> reader);
  GvDataReaderNetwork2* GetReader() const { return m_Reader.get(); }
  // The network shown, owned by the reader; null before Attach.
  GvNetwork2* GetNetwork() const { return m_Network; }

  enum Legend
  {
    LEGEND_LINK_COLOUR = 0,
    LEGEND_LINK_WIDTH = 1,
    LEGEND_NODE_COLOUR = 2,
    LEGEND_NODE_WIDTH = 3,
  };
  GvMapLegend& GetLegend(Legend which) const { return *m_OwnLegends[which]; }

  // ---- what the drawers draw ------------------------------------------------
  LinkDrawMode GetLinkDrawMode();
  // Class 0 of the link-colour legend with the pen of class 0 of the
  // link-width legend; an empty legend gives black, one pixel, solid.
  LinkPen GetDefaultLinkPen() const;
  // The link attributes the legends apply to ("colormasterfield",
  // "widthmasterfield", ignoring case; the first attribute for a name the
  // network lacks) and whether widths apply (the width attribute's value on
  // the first link is a number). Meaningful in LINKS_BY_LEGEND.
  struct LegendFields
  {
    int colour = 0;
    int width = 0;
    bool widths = false;
  };
  LegendFields GetLegendFields();
  // A link's colour and width in LINKS_BY_LEGEND (solid).
  LinkPen GetLinkPen(const GvNetwork2::GvNetworkLink& link, const LegendFields& fields) const;
  // The pen a width legend value holds.
  static LinkPen PenOfWidthValue(COLORREF value);

  // World to the view's pixels (truncated after adding 0.5); false when no
  // view has set its conversion.
  bool WorldToPixel(double x, double y, int& px, int& py) const;

  // Indices of the selected nodes and links, in the order selected.
  std::vector<int>& NodeSelection() { return m_NodeSelection; }
  std::vector<int>& LinkSelection() { return m_LinkSelection; }
  const std::vector<int>& NodeSelection() const { return m_NodeSelection; }
  const std::vector<int>& LinkSelection() const { return m_LinkSelection; }

  GvNetworkDrawer* GetLinkDrawer() const { return m_LinkDrawer.get(); }
  GvNetworkDrawerNodes* GetNodeDrawer() const { return m_NodeDrawer.get(); }
  GvSelectedLinkDrawer* GetSelectedLinkDrawer() const { return m_SelectedLinkDrawer.get(); }

  // 0 select and move, 1 add nodes, 2 add links.
  int EditMode = 0;
  double GetPickTolerance() const { return m_PickTolerance; }
  int GetSnapNode() const { return m_SnapNode; }
  // The attribute names of legend kinds 0 to 3; nothing adds any.
  const std::map<int, std::set<std::string>>& GetLegendFieldSets() const { return m_LegendFieldSets; }

private:
  GvCommandHistory* History() const;
  // After a change made outside the commands.
  void DropHistoryCommands();
  GvNetworkPoint WorldPoint(int x, int y) const;
  // Whether a world distance is within the pick tolerance in pixels.
  bool WithinTolerance(double distance) const;
  WorldRect NodeRect(const GvNetwork2::GvNetworkNode& node) const;
  static WorldRect LinkRect(const GvNetwork2::GvNetworkLink& link);
  WorldRect NodeMoveRect(const GvNetwork2::GvNetworkNode& node) const;
  GvNetwork2::GvNetworkNode* SelectedNode(std::size_t k) const;
  GvNetwork2::GvNetworkLink* SelectedLink(std::size_t k) const;
  void EditProperties(GvNetwork2::GvNetworkElement& element, const std::vector<std::string>& names,
                      std::unique_ptr<GvPropertiesDlgBase>& dialog, bool link);

  // The coordinates that picking scans, flat, in element order: node x and
  // y; link polylines (begin node, waypoints, end node; an open end left
  // out) with the start of each link's points. Made again when the network
  // or its change count differs.
  struct PickCoordinates
  {
    const GvNetwork2* network = nullptr;
    std::int64_t changeCount = -1;
    std::vector<double> nodes;
    std::vector<double> points;
    std::vector<std::size_t> starts;
  };
  const PickCoordinates& CurrentPickCoordinates() const;
  mutable PickCoordinates m_PickCoordinates;

  bool m_Dragging = false;
  int m_LastX = 0;
  int m_LastY = 0;
  int m_PressX = 0;
  int m_PressY = 0;
  std::unique_ptr<GvPropertiesDlgBase> m_NodeDialog;
  std::unique_ptr<GvPropertiesDlgBase> m_LinkDialog;

  GvNetworkLayerInfo m_Info;
  std::unique_ptr<GvDataReaderNetwork2> m_Reader;
  GvNetwork2* m_Network = nullptr;
  std::vector<int> m_NodeSelection;
  std::vector<int> m_LinkSelection;
  double m_PickTolerance = 5;
  std::unique_ptr<GvNetworkDrawer> m_LinkDrawer;
  std::unique_ptr<GvNetworkDrawerNodes> m_NodeDrawer;
  std::unique_ptr<GvSelectedLinkDrawer> m_SelectedLinkDrawer;
  int m_SnapNode = -1;
  std::map<int, std::set<std::string>> m_LegendFieldSets;
  std::unique_ptr<GvMapLegend> m_OwnLegends[4];
};
