/*
 * Builds small sewer networks node by node and checks what the adders accept, refuse and leave
 * behind. An adder takes a new id, the ids of existing parents with the share each hands down,
 * and, for kinds other than a junction, outlet cells with their shares. Parents must therefore be
 * added before their children. Many tests follow a refused add with a look at the counts, totals
 * and child lists, because a throw must leave the network as it was. The last test covers the
 * order of the finished graph and its destruction.
 */
#include "modelcore/sewernetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

using Network = quasko::SewerNetwork<int, float>;
using quasko::GridLocation;

const std::vector<GridLocation> kOneOutlet{GridLocation(0, 0)};
const std::vector<float> kWhole{1.0f};

// Runs one refusal and puts its label in the failure message. EXPECT_THROW accepts E or a class
// derived from it and does not stop the test, so a wrong exception in one case still lets the
// following cases run.
template <class E>
void ExpectThrows(const std::function<void()>& call, const char* what)
{
  SCOPED_TRACE(what);
  EXPECT_THROW(call(), E);
}

TEST(SewerNetwork, OutletFractionsMayNotExceedOne)
{
  Network net(true);
  const std::vector<GridLocation> two{GridLocation(0, 0), GridLocation(0, 1)};
  const std::vector<GridLocation> three{GridLocation(0, 0), GridLocation(0, 1), GridLocation(1, 1)};
  net.AddOutfall(1, {}, {}, two, {0.5f, 0.5f});
  EXPECT_EQ(net.Find(1)->OutletTotal(), 1.0f);

  // Any third positive share above the tolerance is refused for every kind
  // with outlets, and nothing is added.
  const float third = 2.5e-7f;
  // In float arithmetic 1 + 2.5e-7 rounds to 1 + 2^-22, two steps above 1, while the 1.0e-7 used
  // further down rounds to 1 + 2^-23, a single step. Id 2 is tried again and again, so a refused
  // node that stayed behind would turn the next refusal into one for a taken id.
  EXPECT_THROW(net.AddOutfall(2, {}, {}, three, {0.5f, 0.5f, third}), quasko::InvalidValueException);
  EXPECT_THROW(net.AddOverflow(2, 0.1f, {}, {}, three, {0.5f, 0.5f, third}), quasko::InvalidValueException);
  EXPECT_THROW(net.AddWwtp(2, 0.5f, 0.5f, {}, {}, three, {0.5f, 0.5f, third}), quasko::InvalidValueException);
  EXPECT_THROW(net.AddOutfall(2, {}, {}, kOneOutlet, {-0.1f}), quasko::InvalidValueException);
  // NaN compares false with everything, so a check made only of "below 0" and "above 1" would let
  // it through.
  EXPECT_THROW(net.AddOutfall(2, {}, {}, kOneOutlet, {std::nanf("")}), quasko::InvalidValueException);
  EXPECT_EQ(net.Find(2), nullptr);
  EXPECT_EQ(net.Size(), 1u);
  EXPECT_EQ(net.OutfallCount(), 1);
  EXPECT_EQ(net.OverflowCount(), 0);
  EXPECT_EQ(net.PlantCount(), 0);

  // Within the tolerance is still accepted.
  net.AddOutfall(3, {}, {}, three, {0.5f, 0.5f, 1.0e-7f});
  EXPECT_EQ(net.Find(3)->Outlets().size(), 3u);
}

TEST(SewerNetwork, ChildFractionToleranceIsTwoToTheMinus23)
{
  Network net(true);
  net.AddJunction(1, {}, {});
  net.AddOutfall(2, {1}, {0.5f}, kOneOutlet, kWhole);

  // Both values are exact floats, as the spacing between 0.5 and 1 is 2^-24. With the 0.5 already
  // handed down, justAbove makes 1 + 2^-24 and tooMuch makes 1 + 2^-22.
  const float justAbove = 0.5f + std::ldexp(1.0f, -24);
  const float tooMuch = 0.5f + std::ldexp(1.0f, -22);
  EXPECT_THROW(net.AddOutfall(3, {1}, {tooMuch}, kOneOutlet, kWhole), quasko::InvalidValueException);
  // The cast holds because id 1 was added as a junction. The pointer is used again after a later
  // add, so nodes must keep their address while the network grows.
  auto* parent = static_cast<quasko::Junction<int, float>*>(net.Find(1));
  EXPECT_EQ(parent->ChildTotal(), 0.5f);
  EXPECT_EQ(parent->Children().size(), 1u);

  net.AddOutfall(3, {1}, {justAbove}, kOneOutlet, kWhole);
  // The exact sum 1 + 2^-24 lies halfway between 1 and the next float, and rounding to even gives
  // 1.0f.
  EXPECT_EQ(parent->ChildTotal(), 1.0f);
  EXPECT_EQ(parent->Children().size(), 2u);
  EXPECT_THROW(net.AddJunction(4, {1}, {std::ldexp(1.0f, -22)}), quasko::InvalidValueException);
  EXPECT_THROW(net.AddJunction(4, {1}, {-0.0001f}), quasko::InvalidValueException);
}

TEST(SewerNetwork, AddersCheckInTheirOrder)
{
  // Most cases below carry more than one fault, so the type of the exception tells which check
  // came first.
  Network waste(true);
  Network rain(false);
  for (Network* net : {&waste, &rain})
  {
    net->AddJunction(1, {}, {});
    net->AddOutfall(2, {1}, {0.25f}, kOneOutlet, kWhole);
  }
  const std::vector<GridLocation> none;
  const std::vector<float> noFractions;

  // A taken id wins over every other fault.
  ExpectThrows<quasko::InvalidIdException>([&] { waste.AddJunction(1, {99, 98}, {2.0f}); }, "junction id");
  ExpectThrows<quasko::InvalidIdException>([&] { waste.AddOutfall(2, {99}, {}, none, {0.5f}); }, "outfall id");
  ExpectThrows<quasko::InvalidIdException>([&] { waste.AddOverflow(1, 7.0f, {99}, {}, none, {}); }, "overflow id");
  ExpectThrows<quasko::InvalidIdException>([&] { waste.AddWwtp(2, -1.0f, 3.0f, {99}, {}, none, {}); }, "plant id");
  // ... except a plant in a network that takes none.
  ExpectThrows<quasko::InvalidTypeException>([&] { rain.AddWwtp(2, -1.0f, 3.0f, {99}, {}, none, {}); }, "rain plant");
  ExpectThrows<quasko::InvalidTypeException>([&] { rain.AddWwtp(5, 0.5f, 0.5f, {}, {}, kOneOutlet, kWhole); },
                                             "valid rain plant");

  ExpectThrows<quasko::InvalidSizeException>([&] { waste.AddJunction(5, {1}, {}); }, "parent lists");
  ExpectThrows<quasko::InvalidSizeException>([&] { waste.AddOutfall(5, {}, {}, none, noFractions); }, "no outlet");
  ExpectThrows<quasko::InvalidSizeException>(
    [&] {
      waste.AddOutfall(5, {}, {}, kOneOutlet, {0.5f, 0.5f});
    },
    "outlet lists");
  ExpectThrows<quasko::InvalidSizeException>([&] { waste.AddOverflow(5, 7.0f, {}, {}, none, {}); },
                                             "size before overflow fraction");
  // The literal becomes 1 + 2^-23, the smallest float above 1, an excess that a sum of shares is
  // allowed.
  ExpectThrows<quasko::InvalidValueException>([&] { waste.AddOverflow(5, 1.0000001f, {}, {}, kOneOutlet, kWhole); },
                                              "overflow fraction has no tolerance");
  ExpectThrows<quasko::InvalidValueException>([&] { waste.AddOverflow(5, std::nanf(""), {}, {}, kOneOutlet, kWhole); },
                                              "overflow fraction NaN");
  ExpectThrows<quasko::InvalidValueException>([&] { waste.AddWwtp(5, 1.1f, 0.5f, {}, {}, kOneOutlet, kWhole); },
                                              "efficiency");
  ExpectThrows<quasko::InvalidValueException>([&] { waste.AddWwtp(5, 0.5f, -0.1f, {}, {}, kOneOutlet, kWhole); },
                                              "untreated fraction");
  // Parent 77 does not exist either, so an unknown id here would mean that parents were looked up
  // before the outlet shares were checked.
  ExpectThrows<quasko::InvalidValueException>([&] { waste.AddOutfall(5, {77}, {0.5f}, kOneOutlet, {1.5f}); },
                                              "outlets before parents");
  ExpectThrows<quasko::UnknownIdException>([&] { waste.AddJunction(5, {77}, {0.5f}); }, "unknown parent");
  ExpectThrows<quasko::InvalidTypeException>([&] { waste.AddJunction(5, {2}, {0.5f}); }, "outfall parent");

  EXPECT_EQ(waste.Size(), 2u);
  EXPECT_EQ(waste.Find(5), nullptr);
  waste.AddJunction(5, {}, {});
  EXPECT_EQ(waste.TopNodes().size(), 2u) << "a junction without parents or children is a top node";
}

TEST(SewerNetwork, RefusedLinkLeavesEarlierParentsUntouched)
{
  Network net(true);
  net.AddJunction(1, {}, {});
  net.AddJunction(2, {}, {});
  net.AddJunction(3, {1, 2}, {0.3f, 0.9f});
  net.AddWwtp(4, 0.9f, 0.1f, {3}, {1.0f}, kOneOutlet, kWhole);
  auto junction = [&](int id) { return static_cast<quasko::Junction<int, float>*>(net.Find(id)); };
  const float total1 = junction(1)->ChildTotal();

  // In these cases the first parent could take the link: node 1 has handed down 0.3, and 0.3 + 0.6
  // stays below 1. The fault comes with a later parent, such as node 2 at 0.9 + 0.2, so linking
  // parents one by one while checking them would leave node 9 behind in node 1.
  struct Case
  {
    const char* what;
    std::vector<int> parents;
    std::vector<float> fractions;
  } cases[] = {
    {"too large for the second parent", {1, 2}, {0.6f, 0.2f}},
    {"unknown third parent", {1, 2, 42}, {0.1f, 0.1f, 0.1f}},
    {"plant as second parent", {1, 4}, {0.1f, 0.1f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_ANY_THROW(net.AddOutfall(9, c.parents, c.fractions, kOneOutlet, kWhole));
    EXPECT_EQ(junction(1)->Children().size(), 1u);
    // Children and their fractions are parallel lists, so both must stay at one entry.
    EXPECT_EQ(junction(1)->ChildFractions().size(), 1u);
    EXPECT_EQ(junction(1)->ChildTotal(), total1);
    EXPECT_EQ(junction(2)->Children().size(), 1u);
    EXPECT_EQ(junction(2)->ChildTotal(), 0.9f);
    EXPECT_EQ(net.Find(9), nullptr);
    EXPECT_EQ(net.OutfallCount(), 0);
  }
  EXPECT_EQ(net.PlantCount(), 1);
}

TEST(SewerNetwork, SharedChildrenAndOrder)
{
  // A feeds C directly and through B; the same parent may be listed twice.
  auto net = std::make_unique<Network>(false);
  net->AddJunction(10, {}, {});
  net->AddOverflow(20, 0.5f, {10}, {0.5f}, kOneOutlet, kWhole);
  net->AddOutfall(30, {10, 20, 20}, {0.5f, 0.25f, 0.25f}, kOneOutlet, kWhole);
  net->AddJunction(40, {}, {});

  const auto& parents = net->Find(30)->Parents();
  ASSERT_EQ(parents.size(), 3u);
  EXPECT_EQ(parents[0]->ID(), 10);
  EXPECT_EQ(parents[1]->ID(), 20);
  EXPECT_EQ(parents[2]->ID(), 20);
  EXPECT_EQ(net->OverflowCount(), 1);
  ASSERT_EQ(net->TopNodes().size(), 2u);
  EXPECT_EQ(net->TopNodes()[1]->ID(), 40);
  std::vector<int> order;
  for (auto* node : net->NodesInOrder())
    order.push_back(node->ID());
  // Node 30 comes once, after both of its parents, although three links lead to it.
  EXPECT_EQ(order, (std::vector<int>{10, 20, 30, 40}));
  // Freeing nodes by following child links would reach node 30 three times.
  net.reset(); // every node destroyed once (checked under the sanitizers)
}

} // namespace
