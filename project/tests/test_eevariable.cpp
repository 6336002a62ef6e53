/*
 * Checks the life of an explanatory variable: the algorithm it takes over, the grid it computes
 * and keeps, its place in a container and the links sources hold to it. A scripted algorithm
 * stands in for a real one, so a test can make the computation return a grid, return null or
 * throw, and can count its runs. Message boxes are recorded by a service installed for the scope
 * of a test, which lets the tests compare the exact text and show that the quiet paths raise no
 * box.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/eevariablecontainer.h"
#include "project/rootsector.h"
#include "project/treewalk.h"

namespace
{

// An algorithm whose computation the test chooses.
class ScriptedAlgorithm : public QuaskoAlgorithm
{
public:
  // The function runs anew on each Compute call, and an exception from it passes straight through
  // to the variable.
  explicit ScriptedAlgorithm(std::function<std::unique_ptr<quasko::Grid<float>>()> compute, bool canCompute = true)
      : m_Compute(std::move(compute)),
        m_CanCompute(canCompute)
  {
  }
  std::string GetName() const override { return "Scripted"; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return m_CanCompute; }
  std::unique_ptr<quasko::Grid<float>> Compute() override
  {
    // Counted before the function runs, so a computation that throws or gives null counts too.
    ++calls;
    return m_Compute();
  }
  int calls = 0;

private:
  std::function<std::unique_ptr<quasko::Grid<float>>()> m_Compute;
  bool m_CanCompute;
};

std::unique_ptr<quasko::Grid<float>> NewGrid()
{
  return std::make_unique<quasko::DenseGrid<float>>(2, 3, -1.0f);
}

TEST(EEVariable, NewVariableAndAlgorithmOwnership)
{
  QuaskoEEVariable variable(" Population ");
  EXPECT_EQ(variable.GetName(), "Population");
  EXPECT_EQ(variable.GetId(), 0);
  EXPECT_EQ(variable.GetDimension(), -1);
  EXPECT_EQ(variable.GetAlgorithmName(), "");
  variable.SetUnit("  inhabitants ");
  EXPECT_EQ(variable.GetUnit(), "inhabitants");

  // The scripted algorithm reports dimension 2, yet the variable stays at -1 after taking it.
  variable.SetAlgorithm(std::make_unique<ScriptedAlgorithm>(NewGrid));
  EXPECT_EQ(variable.GetAlgorithmName(), "Scripted");
  EXPECT_EQ(variable.GetDimension(), -1) << "the dimension is the caller's to set";
  variable.SetAlgorithm(nullptr);
  EXPECT_EQ(variable.GetAlgorithmName(), "");
  EXPECT_EQ(variable.GetAlgorithm(), nullptr);
}

TEST(EEVariable, ComputeGridWithoutFailures)
{
  // Declared before the scope that refers to it, so it is destroyed after that scope ends.
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  QuaskoEEVariable variable("v");

  EXPECT_FALSE(variable.ComputeGrid()) << "no algorithm";
  variable.SetAlgorithm(std::make_unique<ScriptedAlgorithm>(NewGrid, false));
  EXPECT_FALSE(variable.ComputeGrid()) << "cannot compute";

  auto owned = std::make_unique<ScriptedAlgorithm>(NewGrid);
  // The raw pointer is taken before the move empties the unique_ptr. It is good only while the
  // variable keeps this algorithm, so calls is read before the next SetAlgorithm.
  ScriptedAlgorithm* algorithm = owned.get();
  variable.SetAlgorithm(std::move(owned));
  EXPECT_TRUE(variable.ComputeGrid());
  ASSERT_NE(variable.GetGridIfComputed(), nullptr);
  EXPECT_EQ(variable.GetGrid()->Rows(), 2);
  EXPECT_EQ(algorithm->calls, 1) << "GetGrid keeps a computed grid";

  // Losing the algorithm loses the grid at the next computation.
  variable.SetAlgorithm(nullptr);
  // Clearing the algorithm leaves the old grid readable; it is the failing ComputeGrid that drops
  // it.
  EXPECT_NE(variable.GetGridIfComputed(), nullptr);
  EXPECT_FALSE(variable.ComputeGrid());
  EXPECT_EQ(variable.GetGridIfComputed(), nullptr);

  // A null result (the algorithm has told the user) is a success without a
  // grid, and asking for the grid tries again.
  auto ownedFailing =
    std::make_unique<ScriptedAlgorithm>([]() -> std::unique_ptr<quasko::Grid<float>> { return nullptr; });
  ScriptedAlgorithm* failing = ownedFailing.get();
  variable.SetAlgorithm(std::move(ownedFailing));
  EXPECT_TRUE(variable.ComputeGrid());
  EXPECT_EQ(variable.GetGrid(), nullptr);
  // One run comes from ComputeGrid and one from GetGrid, which found no grid to return.
  EXPECT_EQ(failing->calls, 2);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(EEVariable, ComputeFailuresShowOneBoxWithTheReason)
{
  struct Case
  {
    const char* name;
    // A callable rather than an exception object, because the cases throw unrelated types, down to
    // a plain int.
    std::function<void()> raise;
    std::string reason;
  };
  const std::vector<Case> cases = {
    {"InvalidValue", [] { throw quasko::InvalidValueException(); },
     "The value of some input paramater is out of range"},
    {"NullPointer", [] { throw quasko::NullPointerException(); }, "Some necessary input data is missing"},
    {"UnknownGridType", [] { throw quasko::UnknownGridTypeException(); }, "Some grid has an unknown type"},
    {"InvalidSize", [] { throw quasko::InvalidSizeException(); },
     "The extent of some input grid differs from the extent of the study area"},
    {"InvalidType", [] { throw quasko::InvalidTypeException(); },
     "Some sewernetwork contains nodes of an incompatible type"},
    {"InvalidId", [] { throw quasko::InvalidIdException(); },
     "Some id in a sewermask is not found in the corresponding sewernetwork"},
    {"IO", [] { throw quasko::IOException(); }, "input/output exception"},
    {"standard", [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
    {"other", [] { throw 42; }, "Unknown error"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ArdentaLib::RecordingMessageService boxes;
    ArdentaLib::ScopedMessageService scope(boxes);
    // The name holds "%1", which looks like a message placeholder; the text expected below has it
    // unchanged.
    QuaskoEEVariable variable("Roads 100%1");
    variable.SetAlgorithm(std::make_unique<ScriptedAlgorithm>(NewGrid));
    // A first successful run gives the variable a grid, so the null check after the failure shows
    // that the old grid was discarded and not merely never made.
    ASSERT_TRUE(variable.ComputeGrid());
    auto raise = c.raise;
    variable.SetAlgorithm(std::make_unique<ScriptedAlgorithm>([raise]() -> std::unique_ptr<quasko::Grid<float>> {
      raise();
      // Not reached, since each case throws in raise.
      return nullptr;
    }));
    EXPECT_FALSE(variable.ComputeGrid());
    EXPECT_EQ(variable.GetGridIfComputed(), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The emission explanatory variable 'Roads 100%1' could not be computed.\n" + c.reason);
  }
}

TEST(EEVariableContainer, IdOrderNameLookupAndRemoval)
{
  // The id is set before insertion because Insert refuses an id already in the container.
  auto make = [](const char* name, int id) {
    auto variable = std::make_unique<QuaskoEEVariable>(name);
    variable->SetId(id);
    return variable;
  };
  QuaskoEEVariableContainer container;
  QuaskoEEVariable* a = container.Insert(make("Roads", 5));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(container.Insert(make("Houses", 2)), nullptr);
  QuaskoEEVariable* c = container.Insert(make("Roads", 9));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(container.Insert(make("Clash", 5)), nullptr) << "a taken id";
  EXPECT_EQ(container.FindById(5), a);
  EXPECT_EQ(container.Size(), 3u);

  // Ids 5 and 9 share this name, and 5 is found; once it is removed, the same lookup gives 9.
  EXPECT_EQ(container.FindByName("Roads"), a);
  EXPECT_EQ(container.FindByName("roads"), nullptr);
  // Remove hands ownership back, so the object behind a stays alive through removed; a second
  // removal of the id gives null.
  std::unique_ptr<QuaskoEEVariable> removed = container.Remove(5);
  EXPECT_EQ(removed.get(), a);
  EXPECT_EQ(container.Remove(5), nullptr);
  EXPECT_EQ(container.FindByName("Roads"), c);
  EXPECT_EQ(container.Size(), 2u);
}

TEST(EEVariable, RemovingAVariableClearsTheLinksOfSources)
{
  QuaskoRootSector root;
  QuaskoSector* sector = root.AddSector("s");
  QuaskoDiffuseSource* linked = sector->AddDiffuseSource("linked");
  QuaskoDiffuseSource* other = sector->AddDiffuseSource("other");
  QuaskoEEVariable gone("gone"), kept("kept");
  linked->SetVariable(&gone);
  other->SetVariable(&kept);
  ForgetExplanatoryVariable(&root, &gone);
  EXPECT_EQ(linked->GetVariable(), nullptr);
  EXPECT_EQ(other->GetVariable(), &kept);
  // A null variable matches no link to clear, so the source linked to kept is left as it was.
  ForgetExplanatoryVariable(&root, nullptr);
  EXPECT_EQ(other->GetVariable(), &kept);
}

} // namespace
