#pragma once
// A network layer over a network built in the test: a reader that runs a
// function to fill the network it is asked to make.

#include "viewer/gvdatareader.h"
#include "viewer/gvnetworklayer.h"

#include <functional>
#include <memory>

class FunctionNetworkReader : public GvDataReaderNetwork2
{
public:
  explicit FunctionNetworkReader(std::function<void(GvNetwork2&)> fill) : m_Fill(std::move(fill)) {}
  bool ReadData(GvNetwork2& network, int) override
  {
    m_Fill(network);
    return true;
  }

private:
  std::function<void(GvNetwork2&)> m_Fill;
};

// Links along the given points; link i gets values[i] under the property
// names.
struct NetworkSpec
{
  std::vector<std::string> properties;
  struct LinkSpec
  {
    std::vector<GvNetworkPoint> points;
    std::vector<GvAttributeValue> values;
  };
  std::vector<LinkSpec> links;
};

inline void FillNetwork(GvNetwork2& network, const NetworkSpec& spec)
{
  for (const std::string& name : spec.properties)
    network.AddLinkProperty(name);
  for (const auto& link : spec.links)
  {
    auto* begin = new GvNetwork2::GvNetworkNode(link.points.front().x, link.points.front().y, &network);
    auto* end = new GvNetwork2::GvNetworkNode(link.points.back().x, link.points.back().y, &network);
    auto* made = new GvNetwork2::GvNetworkLink(begin, end, &network);
    made->SetWaypoints(std::vector<GvNetworkPoint>(link.points.begin() + 1, link.points.end() - 1));
    for (std::size_t k = 0; k < link.values.size(); ++k)
      made->SetValue(static_cast<int>(k), link.values[k]);
  }
}

// A new attached layer over that network, one reference (the caller's).
inline std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)>
AttachedNetworkLayer(const NetworkSpec& spec, const std::map<std::string, std::string>& properties = {})
{
  std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)> layer(new GvNetworkLayer,
                                                                   [](GvNetworkLayer* l) { l->Release(); });
  layer->SetReader(std::make_unique<FunctionNetworkReader>([spec](GvNetwork2& n) { FillNetwork(n, spec); }));
  for (const auto& [key, value] : properties)
    layer->SetProperty(key, value);
  layer->Attach();
  return layer;
}
