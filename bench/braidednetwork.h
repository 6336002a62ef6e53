#pragma once
// Generated braided sewer networks for the benchmarks: `layers` layers of
// `width` nodes, every node below the top layer fed half by its own column
// and half by the next column of the layer above (wrapping round), so the
// number of paths grows exponentially with depth while nodes and links grow
// linearly. Every overflowEvery-th node of the inner layers is an overflow
// (fraction 0.1), the others junctions; the last layer holds treatment
// plants when the network accepts them, else outfalls.

#include "modelcore/sewernetwork.h"

#include <functional>
#include <memory>
#include <vector>

inline std::unique_ptr<quasko::SewerNetwork<int, float>>
BuildBraidedNetwork(bool plants, int layers, int width, int overflowEvery,
                    const std::function<quasko::GridLocation(int layer, int k, int id)>& outletOf)
{
  auto net = std::make_unique<quasko::SewerNetwork<int, float>>(plants);
  for (int layer = 0; layer < layers; ++layer)
    for (int k = 0; k < width; ++k)
    {
      const int id = layer * width + k + 1;
      std::vector<int> parents;
      std::vector<float> fractions;
      if (layer > 0)
      {
        const int above = (layer - 1) * width + 1;
        parents = {above + k, above + (k + 1) % width};
        fractions = {0.5f, 0.5f};
      }
      const std::vector<quasko::GridLocation> outlet{outletOf(layer, k, id)};
      if (layer == layers - 1 && plants)
        net->AddWwtp(id, 0.8f, 0.05f, parents, fractions, outlet, {1.0f});
      else if (layer == layers - 1)
        net->AddOutfall(id, parents, fractions, outlet, {1.0f});
      else if (k % overflowEvery == 0)
        net->AddOverflow(id, 0.1f, parents, fractions, outlet, {1.0f});
      else
        net->AddJunction(id, parents, fractions);
    }
  return net;
}
