/*
 * Gives tests layers and layer descriptors that need no data and draw nothing. A descriptor's
 * CreateLayer makes a FakeLayer that refers back to that descriptor and takes over the default
 * properties of its kind. The inline functions at the end each hand out one shared descriptor.
 */
#pragma once
// A layer that does nothing but be a layer, with the descriptor and the
// defaults of the kind it stands for.

#include "viewer/gvlayer.h"
#include "viewer/layertypes.h"

#include <map>
#include <string>

class FakeLayer : public GvLayer
{
public:
  // Keeps a reference to info, not a copy, so the descriptor must outlive the layer. The defaults
  // are set one by one, in the order of their keys.
  FakeLayer(const GvLayer::GvLayerInfo& info, const std::map<std::string, std::string>& defaults) : m_Info(info)
  {
    for (const auto& [key, value] : defaults)
      SetProperty(key, value);
  }

  void Draw(wxDC&) override {}
  void DrawCell(wxDC&, double, double) override {}
  void MarkPoint(wxDC&, double, double) override {}
  // Succeeds without a reader or any data.
  bool Attach() override { return true; }
  WorldRect GetWorldRect() const override { return {}; }
  void OnLButtonDown(unsigned, int, int) override {}
  void OnLButtonUp(unsigned, int, int) override {}
  void OnLButtonDblClk(unsigned, int, int) override {}
  void OnRButtonDown(unsigned, int, int) override {}
  void GetContextMenuItems(int, int) override {}
  void OnMouseMove(unsigned, int, int) override {}
  void OnKeyDown(unsigned, unsigned, unsigned) override {}
  void OnCommand(int) override {}
  GvLayerCursor GetCursor() override { return {}; }
  std::string GetToolTipText(double, double) override { return {}; }
  std::string GetTypeName() const override { return "FakeLayer"; }
  const GvLayerInfo& GetLayerInfo() const override { return m_Info; }

  using GvLayer::SetMapListItemDrawer;

private:
  const GvLayer::GvLayerInfo& m_Info;
};

struct FakeGridInfo : GvGridLayerInfoBase
{
  // The caller gets a raw pointer and has to see to its release; the descriptor keeps no record of
  // it.
  GvLayer* CreateLayer() const override { return new FakeLayer(*this, kGridLayerDefaults); }
};

struct FakeNetworkInfo : GvNetworkLayerInfoBase
{
  GvLayer* CreateLayer() const override { return new FakeLayer(*this, kNetworkLayerDefaults); }
};

inline const FakeGridInfo& GridInfo()
{
  // Made at the first call and kept until the program ends, so layers that refer to it stay valid
  // and each call answers the same object.
  static const FakeGridInfo info;
  return info;
}

inline const GvPolygonLayerInfoBase& PolygonInfo()
{
  // The base descriptor serves as it is here, without a CreateLayer that makes a FakeLayer.
  static const GvPolygonLayerInfoBase info;
  return info;
}

inline const FakeNetworkInfo& NetworkInfo()
{
  static const FakeNetworkInfo info;
  return info;
}
