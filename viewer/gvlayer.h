#pragma once
// The abstract map layer: grid, polygon and network layers derive from it.
//
// A layer is configured by text properties under fixed keys (booleans are
// "true" and "false"; a key never set reads as empty); setting a key runs
// the change handler that the layer's type descriptor gives it. The map
// window, its view and its bars follow a layer only through its six
// signals. Windows share a layer by reference count.
//
// Drawing goes through wxDC in the UI library; this header only names the
// type, so the non-drawing parts of layers are used and tested without a
// display. User-interface thread only.

#include "viewer/legenddataprovider.h"
#include "viewer/worldcoordinates.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxDC;
class GvLayerCollection;
class GvMapLegend;
struct ArdentaCursorResource;

// The 16-byte identifier of a layer type: a GUID's first group as a
// little-endian 32-bit word, the next two as little-endian 16-bit words,
// then eight bytes in order.
using GvTypeId = std::array<std::uint8_t, 16>;

constexpr GvTypeId MakeTypeId(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::array<std::uint8_t, 8> d4)
{
  return GvTypeId{static_cast<std::uint8_t>(d1),
                  static_cast<std::uint8_t>(d1 >> 8),
                  static_cast<std::uint8_t>(d1 >> 16),
                  static_cast<std::uint8_t>(d1 >> 24),
                  static_cast<std::uint8_t>(d2),
                  static_cast<std::uint8_t>(d2 >> 8),
                  static_cast<std::uint8_t>(d3),
                  static_cast<std::uint8_t>(d3 >> 8),
                  d4[0],
                  d4[1],
                  d4[2],
                  d4[3],
                  d4[4],
                  d4[5],
                  d4[6],
                  d4[7]};
}

bool EqualTypeIds(const GvTypeId& a, const GvTypeId& b);

// The extension of the path's last component with its dot ("" without
// one), as path splitting gives it; '/' and '\\' both separate.
std::string PathExtension(const std::string& path);

// True when the path's extension (its last component's, with the dot) is
// ".doc" or ".img" in any case: the older IDRISI naming of raster files.
bool IsIdrisiDocFileName(const std::string& path);

// The key-state flags of mouse messages that layers receive.
enum GvMouseFlags : unsigned
{
  GV_MK_LBUTTON = 0x0001,
  GV_MK_RBUTTON = 0x0002,
  GV_MK_SHIFT = 0x0004,
  GV_MK_CONTROL = 0x0008,
};

// The mouse cursor a layer asks for: none (the view decides), the system's
// standard arrow, or a cursor of the layer viewer's language library (null
// when the library has no such cursor).
struct GvLayerCursor
{
  enum Kind
  {
    NONE,
    STANDARD_ARROW,
    RESOURCE,
  };
  Kind kind = NONE;
  const ArdentaCursorResource* resource = nullptr;
};

// One row of the owner-drawn layer list, in client pixels of the list.
struct GvOwnerDrawItem
{
  wxDC* dc = nullptr;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool selected = false;
};

class GvLayer : public virtual sigc::trackable
{
public:
  // A layer type: its identifier, which files it opens, a factory, and its
  // property keys with their change handlers.
  class GvLayerInfo
  {
  public:
    struct KeyInfo
    {
      std::string key;
      int flag = 0;    // stored with the key; nothing reads it
      int handler = 0; // index of the layer's change handler; 0 none
    };

    virtual ~GvLayerInfo() = default;

    // Whether a file of that name can be shown by a layer of this type.
    virtual bool CanOpen(const std::string& path) const = 0;
    // A new layer of this type with one reference, owned by the caller; null
    // for a type that cannot be made this way.
    virtual GvLayer* CreateLayer() const = 0;
    virtual void GetTypeId(GvTypeId& id) const = 0;

    // The handler of the first entry whose key equals key exactly (case
    // counts); 0 when there is none.
    int GetHandlerIndex(const std::string& key) const;
    const std::vector<KeyInfo>& GetKeys() const { return m_Keys; }

  protected:
    void AddKey(const std::string& key, int flag, int handler) { m_Keys.push_back(KeyInfo{key, flag, handler}); }

  private:
    std::vector<KeyInfo> m_Keys;
  };

  // Draws a layer's row in the layer list and may take clicks on it.
  class GvMapListItemDrawer
  {
  public:
    // The layer list, which an item drawer tells when a click changed what
    // the layer shows (the map is drawn anew) or only what its row shows.
    class GvMapListItemDrawerObserver
    {
    public:
      virtual ~GvMapListItemDrawerObserver() = default;
      virtual void OnItemChanged() = 0;
      virtual void OnItemRedraw() = 0;
    };

    explicit GvMapListItemDrawer(GvLayer& layer) : m_Layer(layer) {}
    virtual ~GvMapListItemDrawer() = default;

    virtual void Draw(const GvOwnerDrawItem& item) = 0;
    // Each answers whether it handled the click.
    virtual bool OnLButtonDown(unsigned flags, int x, int y) = 0;
    virtual bool OnLButtonUp(unsigned flags, int x, int y) = 0;

    // The observer list becomes this one observer (the layer list registers
    // itself before it passes a click).
    void SetObserver(GvMapListItemDrawerObserver* observer) { m_Observers.assign(1, observer); }
    GvLayer& GetLayer() const { return m_Layer; }

  protected:
    GvLayer& m_Layer;
    std::vector<GvMapListItemDrawerObserver*> m_Observers;
  };

  // The drawer every layer kind gives its layers: the layer's "mapname" on a
  // plain row (defined in the UI library, viewer/ui).
  class GvMapListItemDrawerNameOnly;

  // Makes the list item drawer of a new layer. The UI library installs the
  // name-only drawer's when it loads; without one (no display library)
  // layers have no list item drawer.
  using ListItemDrawerFactory = std::function<std::unique_ptr<GvMapListItemDrawer>(GvLayer&)>;
  static void SetListItemDrawerFactory(ListItemDrawerFactory factory);

  // Whether editing at a world point (x, y) is allowed.
  using EditPermission = std::function<bool(double x, double y)>;

  // One reference (the creator's), "mapname" "Unknown", handlers 1
  // (EmitChanged) and 2 (EmitRedraw).
  GvLayer();
  // Emits Deleted first, unless the subclass announced its deletion before
  // it began to free its own members.
  virtual ~GvLayer();
  GvLayer(const GvLayer&) = delete;
  GvLayer& operator=(const GvLayer&) = delete;

  // The content or configuration changed (property handler 1, legends,
  // cells).
  sigc::signal<void, GvLayer*> Changed;
  sigc::signal<void, GvLayer*> Deleted;
  // A world rectangle to redraw; with defer false the view repaints every
  // pending rectangle at once.
  sigc::signal<void, const WorldRect&, int> RedrawRect;
  // The whole layer must be redrawn (property handler 2).
  sigc::signal<void> Redraw;
  // The view's list of world rectangles waiting to be redrawn, to which the
  // layer appends; null when nothing is connected.
  sigc::signal<std::vector<WorldRect>*> DirtyRects;
  // A status message while the user edits.
  sigc::signal<void, const std::string&> StatusText;

  // The layer's legends in its own order; the layer owns them.
  virtual std::vector<GvMapLegend*> GetLegends() const { return m_Legends; }
  // A new provider of the layer's data for generating legend classes, owned
  // by the caller; null for layers without such data.
  virtual std::unique_ptr<GvLegendDataProvider> CreateLegendDataProvider(int argument) const;

  virtual void Draw(wxDC& dc) = 0;
  // Draws the part of the layer at a world point.
  virtual void DrawCell(wxDC& dc, double x, double y) = 0;
  virtual void MarkPoint(wxDC& dc, double x, double y) = 0;
  // Called once, after the reader, the drawer and the properties are set:
  // the layer makes or fetches its data and reads its legends.
  virtual bool Attach() = 0;
  // The extent of the layer's data.
  virtual WorldRect GetWorldRect() const = 0;
  // Mouse events at client pixels of the view; flags are GvMouseFlags.
  virtual void OnLButtonDown(unsigned flags, int x, int y) = 0;
  virtual void OnLButtonUp(unsigned flags, int x, int y) = 0;
  virtual void OnLButtonDblClk(unsigned flags, int x, int y) = 0;
  virtual void OnRButtonDown(unsigned flags, int x, int y) = 0;
  // Appends the layer's items for that pixel to ContextMenuItems().
  virtual void GetContextMenuItems(int x, int y) = 0;
  virtual void OnMouseMove(unsigned flags, int x, int y) = 0;
  virtual void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags) = 0;
  // A context-menu command.
  virtual void OnCommand(int id) = 0;
  // The commands of an element-editing layer's context menu.
  static constexpr int kCommandDelete = 58023;
  static constexpr int kCommandProperties = 58024;
  virtual GvLayerCursor GetCursor() = 0;
  virtual std::string GetToolTipText(double x, double y) = 0;
  // "GvGridLayer", "GvPolygonLayer" or "GvNetworkLayer".
  virtual std::string GetTypeName() const = 0;
  // The descriptor embedded in the layer.
  virtual const GvLayerInfo& GetLayerInfo() const = 0;

  // The stored text; a key never set is stored empty and reads as empty.
  std::string GetProperty(const std::string& key);
  // Stores the text, then runs the handler that the descriptor gives the
  // key, which thus sees the new value. A key the descriptor does not list
  // runs no handler.
  void SetProperty(const std::string& key, const std::string& value);
  const std::map<std::string, std::string>& GetProperties() const { return m_Properties; }

  // Handlers 1 and 2.
  void EmitChanged() { Changed.emit(this); }
  void EmitRedraw() { Redraw.emit(); }

  // References of the windows that show the layer. Release deletes the
  // layer when its count reaches 0 and answers the count left.
  int AddRef() { return ++m_RefCount; }
  int Release();
  int GetRefCount() const { return m_RefCount; }

  // The collection that holds the layer; null until one adds it, and again
  // when that collection goes.
  GvLayerCollection* GetOwner() const { return m_Owner; }
  void SetOwner(GvLayerCollection* owner) { m_Owner = owner; }

  GvMapListItemDrawer* GetMapListItemDrawer() const { return m_ListItemDrawer.get(); }

  // The conversion of the view that passes mouse events, set by the view
  // before it does; not owned.
  const Pixel2WorldConv* GetViewConversion() const { return m_ViewConversion; }
  void SetViewConversion(const Pixel2WorldConv* conversion) { m_ViewConversion = conversion; }

  // True when the layer draws in cell units (x = column, y = row) into the
  // view's cell bitmap.
  bool DrawsInCellUnits() const { return m_CellUnits; }

  void SetEditPermission(EditPermission permission) { m_EditPermission = std::move(permission); }
  const EditPermission& GetEditPermission() const { return m_EditPermission; }

  // Whether the legend bar shows legend index of this layer: yes unless it
  // was set to false.
  bool IsLegendVisible(int index) const;
  void SetLegendVisible(int index, bool visible) { m_LegendVisible[index] = visible; }

protected:
  // Emits Deleted once, from a subclass destructor before it frees anything,
  // so that the slots meet the whole layer (its own type and data included).
  void AnnounceDeletion();

  // Registers an operation of the layer under a handler index.
  void SetHandler(int index, std::function<void()> handler) { m_Handlers[index] = std::move(handler); }
  // The subclass constructor gives the layer its list item drawer.
  void SetMapListItemDrawer(std::unique_ptr<GvMapListItemDrawer> drawer) { m_ListItemDrawer = std::move(drawer); }
  // The same with the installed factory's drawer (ListItemDrawerFactory).
  void SetDefaultMapListItemDrawer();
  // Appends "Delete" and a separator when the layer's "editable" property
  // is "true", then "Properties...", to ContextMenuItems().
  void AppendDeleteAndPropertiesItems();

  bool m_CellUnits = false;
  // Owned by the subclass, which deletes them.
  std::vector<GvMapLegend*> m_Legends;

private:
  GvLayerCollection* m_Owner = nullptr;
  std::unique_ptr<GvMapListItemDrawer> m_ListItemDrawer;
  const Pixel2WorldConv* m_ViewConversion = nullptr;
  std::map<std::string, std::string> m_Properties;
  int m_RefCount = 1;
  std::map<int, std::function<void()>> m_Handlers;
  EditPermission m_EditPermission;
  std::map<int, bool> m_LegendVisible;
  bool m_DeletionAnnounced = false;
};
