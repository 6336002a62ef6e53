/*
 * Tests what layer kinds share, using a fake layer with the grid, polygon and network descriptors.
 * A descriptor supplies the key table, the file extensions, the type identifier and the creation
 * of a layer; the layer holds the property texts, and setting one looks up its key in the
 * descriptor to choose the handler that emits Changed or Redraw. The last test covers the
 * collection, which lists layers and marks itself as their owner without taking a reference.
 */
#include "fakelayer.h"

#include "viewer/gvlayercollection.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The caller owns the result, and the unique_ptr deletes it whatever its reference count is. The
// static_cast relies on the descriptor making a FakeLayer.
std::unique_ptr<FakeLayer> NewLayer(const GvLayer::GvLayerInfo& info)
{
  return std::unique_ptr<FakeLayer>(static_cast<FakeLayer*>(info.CreateLayer()));
}

struct SignalCounts
{
  int changed = 0;
  int redraw = 0;
  std::string visibleWhenChanged;

  // Reads "visible" back inside the slot, which tells whether the new value was already stored
  // when the signal went out.
  void Attach(GvLayer& layer)
  {
    layer.Changed.connect([this](GvLayer* l) {
      ++changed;
      visibleWhenChanged = l->GetProperty("visible");
    });
    layer.Redraw.connect([this] { ++redraw; });
  }
};
} // namespace

TEST(GvLayer, NewLayersCarryTheirKindsDefaults)
{
  auto grid = NewLayer(GridInfo());
  // Built directly, because the polygon descriptor's CreateLayer returns null.
  FakeLayer polygon(PolygonInfo(), kPolygonLayerDefaults);
  auto network = NewLayer(NetworkInfo());
  for (GvLayer* layer :
       {static_cast<GvLayer*>(grid.get()), static_cast<GvLayer*>(&polygon), static_cast<GvLayer*>(network.get())})
  {
    EXPECT_EQ(layer->GetProperty("mapname"), "Unknown");
    EXPECT_EQ(layer->GetProperty("visible"), "true");
    EXPECT_EQ(layer->GetProperty("useradiobuttonlegend"), "true");
    EXPECT_EQ(layer->GetRefCount(), 1);
    EXPECT_EQ(layer->GetOwner(), nullptr);
  }
  EXPECT_EQ(network->GetProperty("snapdistance"), "10");
  EXPECT_EQ(network->GetProperty("showlinks"), "true");
  EXPECT_EQ(grid->GetProperty("showlinks"), "");
}

// Reading is not free of side effects: GetProperty adds the missing key with an empty text. Code
// that goes through the properties afterwards will meet that key.
TEST(GvLayer, ReadingAnUnsetKeyStoresItEmpty)
{
  auto layer = NewLayer(GridInfo());
  EXPECT_EQ(layer->GetProperties().count("editable"), 0u);
  EXPECT_EQ(layer->GetProperty("editable"), "");
  EXPECT_EQ(layer->GetProperties().count("editable"), 1u);
}

TEST(GvLayer, SettingAKeyRunsTheHandlerItsKindGivesIt)
{
  struct Case
  {
    const GvLayer::GvLayerInfo& info;
    const char* key;
    int changed, redraw;
  };
  // The same key may act differently by kind: "visible" emits Changed for grids and networks but
  // nothing for polygons. Keys match exactly, including case and the spelling "transparancy", and
  // an unmatched key is stored without a handler.
  const Case cases[] = {
    {GridInfo(), "visible", 1, 0},
    {NetworkInfo(), "visible", 1, 0},
    {PolygonInfo(), "visible", 0, 0},
    {GridInfo(), "transparancy", 0, 1},
    {GridInfo(), "transparency", 0, 0}, // a new, unrelated key
    {GridInfo(), "Visible", 0, 0},
    {PolygonInfo(), "fillmasterfield", 1, 0},
    {NetworkInfo(), "colormasterfield", 1, 0},
    {NetworkInfo(), "snapdistance", 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key);
    // Starts with no defaults, so the signals counted come from the one key set here.
    FakeLayer layer(c.info, {});
    SignalCounts counts;
    counts.Attach(layer);
    layer.SetProperty(c.key, "false");
    EXPECT_EQ(layer.GetProperty(c.key), "false");
    EXPECT_EQ(counts.changed, c.changed);
    EXPECT_EQ(counts.redraw, c.redraw);
    if (c.changed && std::string(c.key) == "visible")
    {
      EXPECT_EQ(counts.visibleWhenChanged, "false") << "the value is stored before the handler runs";
    }
  }
  // Index 0 means that the kind has no handler for the key; "visible" has index 1.
  EXPECT_EQ(GridInfo().GetHandlerIndex("Visible"), 0);
  EXPECT_EQ(GridInfo().GetHandlerIndex("visible"), 1);
}

// Checks positions as well as sizes, so a key inserted in the middle of a table shows up here even
// when no handler changes.
TEST(GvLayer, KeyTablesHaveTheirSizesAndOrder)
{
  EXPECT_EQ(GridInfo().GetKeys().size(), 13u);
  EXPECT_EQ(PolygonInfo().GetKeys().size(), 14u);
  EXPECT_EQ(NetworkInfo().GetKeys().size(), 23u);
  EXPECT_EQ(GridInfo().GetKeys()[9].key, "transparancy");
  EXPECT_EQ(NetworkInfo().GetKeys()[22].key, "addlinksallowed");
  EXPECT_EQ(GridInfo().GetKeys()[3].flag, 0);
}

// Only the extension at the very end counts, and its case matters: "dir.asc/rivers.shp" is a
// network file despite the folder's name, and "land.ASC" opens as nothing.
TEST(GvLayer, DescriptorsOpenTheirExtensionsExactly)
{
  struct Case
  {
    const char* path;
    bool grid, network;
  };
  const Case cases[] = {
    {"maps/land.asc", true, false},  {"maps/land.rst", true, false},  {"C:\\maps\\land.img", true, false},
    {"maps/land.ASC", false, false}, {"maps/land.txt", false, false}, {"maps/land", false, false},
    {"rivers.shp", false, true},     {"rivers.SHP", false, false},    {"dir.asc/rivers.shp", false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GridInfo().CanOpen(c.path), c.grid);
    EXPECT_EQ(NetworkInfo().CanOpen(c.path), c.network);
    EXPECT_FALSE(PolygonInfo().CanOpen(c.path));
  }
  EXPECT_EQ(PolygonInfo().CreateLayer(), nullptr);
}

// Unlike CanOpen, this check ignores case. A "doc" in the folder part does not count either, as
// "doc/a.asc" shows.
TEST(GvLayer, IdrisiDocNamesAreDocAndImgInAnyCase)
{
  for (const char* path : {"a.doc", "a.img", "dir/A.DOC", "b.ImG"})
    EXPECT_TRUE(IsIdrisiDocFileName(path)) << path;
  for (const char* path : {"a.rdc", "a.rst", "a", "doc/a.asc"})
    EXPECT_FALSE(IsIdrisiDocFileName(path)) << path;
}

TEST(GvLayer, TypeIdentifiersAreTheGuidsBytes)
{
  GvTypeId grid, polygon, network;
  GridInfo().GetTypeId(grid);
  PolygonInfo().GetTypeId(polygon);
  NetworkInfo().GetTypeId(network);
  // Compared byte by byte, so the order in which the identifier is laid out is fixed as well as
  // its value.
  const GvTypeId expected = {0xBB, 0x72, 0x93, 0xA0, 0xB2, 0xC9, 0x7B, 0x44,
                             0xA5, 0x4D, 0x5E, 0xD4, 0x31, 0x0F, 0x14, 0x37};
  EXPECT_EQ(grid, expected);
  EXPECT_TRUE(EqualTypeIds(grid, grid));
  EXPECT_FALSE(EqualTypeIds(grid, polygon));
  EXPECT_FALSE(EqualTypeIds(grid, network));
  EXPECT_FALSE(EqualTypeIds(polygon, network));
}

// A new layer starts at one reference, and AddRef and Release return the count after the call. The
// slot reads one property set here and one default, so both must still be there when Deleted goes
// out.
TEST(GvLayer, DestructionSignalsWhileTheLayerIsWholeAndReferencesDeleteAtZero)
{
  auto* layer = static_cast<FakeLayer*>(NetworkInfo().CreateLayer());
  layer->SetProperty("mapname", "rivers");
  std::string seen;
  layer->Deleted.connect([&](GvLayer* l) { seen = l->GetProperty("mapname") + "/" + l->GetProperty("snapdistance"); });

  EXPECT_EQ(layer->AddRef(), 2);
  EXPECT_EQ(layer->Release(), 1);
  EXPECT_EQ(seen, "");
  // The count reaches 0 and the layer deletes itself; only seen, which lives outside it, may be
  // read from here on.
  EXPECT_EQ(layer->Release(), 0);
  EXPECT_EQ(seen, "rivers/10");
}

// The signal returns what its slot returns. With no view connected there is no slot and the result
// is null, so an emitter must test the pointer before adding a rectangle.
TEST(GvLayer, DirtyRectsIsNullWithoutAView)
{
  auto layer = NewLayer(GridInfo());
  EXPECT_EQ(layer->DirtyRects.emit(), nullptr);
  std::vector<WorldRect> pending;
  layer->DirtyRects.connect([&] { return &pending; });
  layer->DirtyRects.emit()->push_back(WorldRect{1, 2, 3, 4});
  EXPECT_EQ(pending.size(), 1u);
}

// Visibility is kept per legend index: hiding index 2 leaves 3 visible, and an index that was not
// set counts as visible.
TEST(GvLayer, LegendsAreShownUnlessHidden)
{
  auto layer = NewLayer(NetworkInfo());
  EXPECT_TRUE(layer->IsLegendVisible(0));
  layer->SetLegendVisible(2, false);
  EXPECT_FALSE(layer->IsLegendVisible(2));
  EXPECT_TRUE(layer->IsLegendVisible(3));
  EXPECT_EQ(layer->CreateLegendDataProvider(0), nullptr);
}

// AddLayer neither refuses a duplicate nor changes the reference count, so the caller must keep
// the layer alive for as long as it is listed. An empty history has position -1.
TEST(GvLayerCollection, ListsWhatItIsGivenAndOwnsTheHistory)
{
  auto shared = NewLayer(GridInfo());
  {
    GvLayerCollection collection;
    collection.AddLayer(shared.get());
    collection.AddLayer(shared.get());
    EXPECT_EQ(collection.GetLayers(), (std::vector<GvLayer*>{shared.get(), shared.get()}));
    EXPECT_EQ(shared->GetOwner(), &collection);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(collection.GetCommandHistory().GetPosition(), -1);
  }
  // A layer that outlives its collection no longer points at it.
  EXPECT_EQ(shared->GetOwner(), nullptr);

  GvLayerCollection first;
  GvLayerCollection second;
  first.AddLayer(shared.get());
  second.AddLayer(shared.get());
  // The layer was added to both collections and belongs to the later one. Emptying the first list
  // must not clear that owner. The layer is declared before the collections and so outlives them,
  // which matters because a collection's end still resets the owner of its layers.
  first.GetLayers().clear();
  EXPECT_EQ(shared->GetOwner(), &second);
}
