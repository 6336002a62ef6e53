#pragma once
// The type descriptors of the three layer kinds without their factories:
// type identifiers, the files each kind opens and the property keys with
// their flags, handlers and the defaults the layers store.
//
// Each layer class embeds a descriptor derived from its base here
// (GvGridLayer::GvGridLayerInfo, ...), which makes its layers.

#include "viewer/gvlayer.h"

// {A09372BB-C9B2-447B-A54D-5ED4310F1437}
constexpr GvTypeId kGridLayerTypeId =
  MakeTypeId(0xA09372BB, 0xC9B2, 0x447B, {0xA5, 0x4D, 0x5E, 0xD4, 0x31, 0x0F, 0x14, 0x37});
// {DDEB5B0F-9A80-4519-97C8-521699C9F575}
constexpr GvTypeId kPolygonLayerTypeId =
  MakeTypeId(0xDDEB5B0F, 0x9A80, 0x4519, {0x97, 0xC8, 0x52, 0x16, 0x99, 0xC9, 0xF5, 0x75});
// {49A0E9C1-1ECA-40B2-84C7-64E30ABEF247}
constexpr GvTypeId kNetworkLayerTypeId =
  MakeTypeId(0x49A0E9C1, 0x1ECA, 0x40B2, {0x84, 0xC7, 0x64, 0xE3, 0x0A, 0xBE, 0xF2, 0x47});

// Grid layers open ".asc", ".rst" and ".img" (exactly, case counts); 13 keys.
class GvGridLayerInfoBase : public GvLayer::GvLayerInfo
{
public:
  GvGridLayerInfoBase();
  bool CanOpen(const std::string& path) const override;
  void GetTypeId(GvTypeId& id) const override { id = kGridLayerTypeId; }
};

// Polygon layers open no file and are not made by their descriptor; 14 keys.
class GvPolygonLayerInfoBase : public GvLayer::GvLayerInfo
{
public:
  GvPolygonLayerInfoBase();
  bool CanOpen(const std::string&) const override { return false; }
  GvLayer* CreateLayer() const override { return nullptr; }
  void GetTypeId(GvTypeId& id) const override { id = kPolygonLayerTypeId; }
};

// Network layers open ".shp" (exactly, case counts); 23 keys.
class GvNetworkLayerInfoBase : public GvLayer::GvLayerInfo
{
public:
  GvNetworkLayerInfoBase();
  bool CanOpen(const std::string& path) const override;
  void GetTypeId(GvTypeId& id) const override { id = kNetworkLayerTypeId; }
};

// The properties each kind's constructor stores beyond the base's
// "mapname" "Unknown".
extern const std::map<std::string, std::string> kGridLayerDefaults;
extern const std::map<std::string, std::string> kPolygonLayerDefaults;
extern const std::map<std::string, std::string> kNetworkLayerDefaults;
