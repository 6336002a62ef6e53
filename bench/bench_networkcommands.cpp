// Command files on a network layer, each against its floor in the same run
// (x_raw is the ratio):
// - undoing a read group of N added nodes (the group is run first), the box
//   read afterwards as a redraw reads it, against running the same group
//   (adding the N nodes, the box read likewise); the nodes lie on one line,
//   every one on the box's edge, or at random. Linear when x_raw stays the
//   same from 20,000 to 200,000 nodes (target: under 2 at every N);
// - reading a file whose one node-properties edit names the most property
//   names a network holds onto the most nodes that take them (8,189: the
//   most property values a network holds, less those the edit keeps),
//   against parsing the same file and giving that many value lists that many
//   empty values (target: at most 1.5); peak_MB is the process's peak during
//   the first read, which is what the values of that many properties take;
// - refusing a file whose edit names 100,000 property names on a network of
//   4 nodes, against parsing the same file (target: at most 2: the refusal
//   reads every name, and each of its three attributes, after the parse);
// - refusing a file whose node-properties edit names 2,048 properties and
//   whose link-properties edit names 2,047, on a network of 20,002 nodes and
//   20,000 links (more values than a network holds), against parsing the
//   same file (target: at most 2, as above); peak_MB is the process's peak
//   during the refusals, which hold no value of those properties;
// - refusing a file just past the most property values a network holds
//   whose node-properties edit (419 names) stays within them and whose
//   link-properties edit (418 names) then passes them, on a network of
//   20,004 nodes and 20,001 links with one link property, against parsing
//   the same file (target: at most 2: the file is counted whole before its
//   first command is read, so that no node gets a value); peak_MB as above;
// - refusing to run a group of 100,000 added nodes read before another file
//   gave that network 419 node properties (more values than a network
//   holds, counted on the network as it is when the group runs), against
//   parsing the group's file (target: at most 1: refused before its first
//   command runs); peak_MB is what one refusal adds to the process's peak.
// Run by hand: build/bin/bench_networkcommands.

#include "measureagainst.h"

#include "testsupport/tempfolder.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvnetwork2.h"
#include "viewer/gvnetworklayer.h"
#include "platform/exception.h"

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kPropertyNodes =
  static_cast<int>((GvNetwork2::kMaxValueCount - 3 * GvNetwork2::kMaxPropertyCount) / GvNetwork2::kMaxPropertyCount);
constexpr int kRefusedNames = 100000;
constexpr int kChainLinks = 20000;

// A network of `nodes` nodes on a line, made when the layer is attached.
class LineOfNodesReader : public GvDataReaderNetwork2
{
public:
  explicit LineOfNodesReader(int nodes) : m_Nodes(nodes) {}
  bool ReadData(GvNetwork2& network, int) override
  {
    for (int i = 0; i < m_Nodes; ++i)
      new GvNetwork2::GvNetworkNode(i, 5, &network);
    return true;
  }

private:
  int m_Nodes;
};

// A chain of `links` links from (0,0) along y = 0, ten apart, and a node at
// (0,5) beside it.
class ChainReader : public GvDataReaderNetwork2
{
public:
  explicit ChainReader(int links) : m_Links(links) {}
  bool ReadData(GvNetwork2& network, int) override
  {
    new GvNetwork2::GvNetworkNode(0, 5, &network);
    auto* begin = new GvNetwork2::GvNetworkNode(0, 0, &network);
    for (int i = 1; i <= m_Links; ++i)
    {
      auto* end = new GvNetwork2::GvNetworkNode(10.0 * i, 0, &network);
      new GvNetwork2::GvNetworkLink(begin, end, &network);
      begin = end;
    }
    return true;
  }

private:
  int m_Links;
};

// A chain of 20,000 nodes along y = -100, ten apart, each linked to the one
// before, and a square of two links (0,0)-(10,0) and (0,5)-(10,5) with one
// link property: 20,004 nodes and 20,001 links.
class NearBoundReader : public GvDataReaderNetwork2
{
public:
  bool ReadData(GvNetwork2& network, int) override
  {
    network.AddLinkProperty("name");
    for (const double y : {0.0, 5.0})
      new GvNetwork2::GvNetworkLink(new GvNetwork2::GvNetworkNode(0, y, &network),
                                    new GvNetwork2::GvNetworkNode(10, y, &network), &network);
    GvNetwork2::GvNetworkNode* before = nullptr;
    for (int i = 0; i < 20000; ++i)
    {
      auto* node = new GvNetwork2::GvNetworkNode(10.0 * i, -100, &network);
      if (before)
        new GvNetwork2::GvNetworkLink(before, node, &network);
      before = node;
    }
    return true;
  }
};

using LayerPtr = std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)>;

LayerPtr AttachedLayer(std::unique_ptr<GvDataReaderNetwork2> reader)
{
  LayerPtr layer(new GvNetworkLayer, [](GvNetworkLayer* l) { l->Release(); });
  layer->SetReader(std::move(reader));
  layer->Attach();
  return layer;
}

LayerPtr AttachedLayer(int nodes)
{
  return AttachedLayer(std::make_unique<LineOfNodesReader>(nodes));
}

const TempFolder& Folder()
{
  static const TempFolder folder;
  return folder;
}

// N add-node commands, on the line y = 1 or at random in a square.
std::string AddNodesFile(int count, bool random)
{
  std::mt19937 generator(1);
  std::uniform_real_distribution<double> coordinate(0, 1e5);
  std::string text = "<?xml version=\"1.0\"?>\n<commands>\n";
  for (int i = 0; i < count; ++i)
  {
    const double x = random ? coordinate(generator) : i;
    const double y = random ? coordinate(generator) : 1;
    text += "<command class=\"networkcommand\" type=\"addnode\"><newnode X=\"" + GvCommandXml::DoubleText(x) +
            "\" Y=\"" + GvCommandXml::DoubleText(y) + "\"/></command>\n";
  }
  text += "</commands>\n";
  return Folder().Write("add-" + std::to_string(count) + (random ? "-random" : "") + ".xml", text);
}

std::string PropertiesText(int count, const char* prefix = "p")
{
  std::string text = "<oldProperties>";
  for (int i = 0; i < count; ++i)
    text += "<property property=\"" + std::string(prefix) + std::to_string(i) + "\" oldvalue=\"o\" newvalue=\"n\"/>";
  return text + "</oldProperties>";
}

// One edit of the node at (0,5) naming `count` properties p0, p1, ...
std::string PropertyNamesFile(int count)
{
  return Folder().Write("props-" + std::to_string(count) + ".xml",
                        "<?xml version=\"1.0\"?><commands><command class=\"networkcommand\" "
                        "type=\"editnodeproperties\"><node X=\"0\" Y=\"5\"/>" +
                          PropertiesText(count) + "</command></commands>");
}

// That edit, then one of the link from (0,0) to (10,0) naming `count` - 1.
std::string BothKindsFile(int count)
{
  return Folder().Write("props-both-" + std::to_string(count) + ".xml",
                        "<?xml version=\"1.0\"?><commands><command class=\"networkcommand\" "
                        "type=\"editnodeproperties\"><node X=\"0\" Y=\"5\"/>" +
                          PropertiesText(count) +
                          "</command><command class=\"networkcommand\" type=\"editlinkproperties\">"
                          "<beginnode X=\"0\" Y=\"0\"/><endnode X=\"10\" Y=\"0\"/>" +
                          PropertiesText(count - 1) + "</command></commands>");
}

// `adds` added nodes at (100000 + i, 3), then an edit of the node at (0,5)
// naming `nodeNames` properties p0, p1, ... and one of the link from (0,0)
// to (10,0) naming `linkNames` properties l0, l1, ...
std::string NearBoundFile(const std::string& name, int adds, int nodeNames, int linkNames)
{
  std::string text = "<?xml version=\"1.0\"?>\n<commands>\n";
  for (int i = 0; i < adds; ++i)
    text += "<command class=\"networkcommand\" type=\"addnode\"><newnode X=\"" + std::to_string(100000 + i) +
            "\" Y=\"3\"/></command>\n";
  if (nodeNames > 0)
    text += "<command class=\"networkcommand\" type=\"editnodeproperties\"><node X=\"0\" Y=\"5\"/>" +
            PropertiesText(nodeNames) + "</command>\n";
  if (linkNames > 0)
    text += "<command class=\"networkcommand\" type=\"editlinkproperties\"><beginnode X=\"0\" Y=\"0\"/>"
            "<endnode X=\"10\" Y=\"0\"/>" +
            PropertiesText(linkNames, "l") + "</command>\n";
  return Folder().Write(name, text + "</commands>\n");
}

void ParseOnly(const std::string& path)
{
  std::unique_ptr<GvCommandXml::ParsedFile> file = GvCommandXml::ParseCommandFile(path);
  benchmark::DoNotOptimize(file.get());
}

void BM_UndoAddedNodes(benchmark::State& state)
{
  const int count = static_cast<int>(state.range(0));
  const bool random = state.range(1) != 0;
  GvCommandXml::XercesScope xerces;
  LayerPtr layer = AttachedLayer(0);
  GvNetwork2& network = *layer->GetNetwork();
  GvCommandHistory history;
  history.ReadCommandFile(layer.get(), AddNodesFile(count, random));
  GvCommandGroup& group = history.GetCommandGroup(0);
  group.Do();
  // The parsed file is gone: the peak is what the network and the commands
  // hold while they are undone and run.
  malloc_trim(0);
  bench::ResetPeak();
  double box = 0;
  // Each undo is followed by the floor, which runs the group again: the
  // next undo meets the same network.
  bench::MeasureAgainst(
    state,
    [&] {
      group.Undo();
      box += network.GetBoundingBox().right;
    },
    [&] {
      group.Do();
      box += network.GetBoundingBox().right;
    });
  benchmark::DoNotOptimize(box);
  if (static_cast<int>(network.GetNodes().size()) != count)
    state.SkipWithError("the group did not add its nodes again");
  state.counters["nodes"] = count;
  state.counters["peak_MB"] = bench::PeakMegabytes();
}
BENCHMARK(BM_UndoAddedNodes)
  ->ArgNames({"nodes", "random"})
  ->Args({20000, 0})
  ->Args({80000, 0})
  ->Args({200000, 0})
  ->Args({200000, 1})
  ->Unit(benchmark::kMillisecond)
  ->MinTime(1.0);

void BM_ReadMostPropertyNames(benchmark::State& state)
{
  const int names = GvNetwork2::kMaxPropertyCount;
  const std::string path = PropertyNamesFile(names);
  GvCommandXml::XercesScope xerces;
  // The read and the floor take turns, each after the other's values went
  // back to the system (malloc_trim), so that each takes fresh pages and
  // neither meets the other's gigabytes.
  double readSeconds = 0;
  double floorSeconds = 0;
  double peak = -1;
  std::vector<std::vector<GvAttributeValue>> values;
  for (auto _ : state)
  {
    state.PauseTiming();
    LayerPtr layer = AttachedLayer(kPropertyNodes);
    GvCommandHistory history;
    bench::ResetPeak();
    state.ResumeTiming();
    readSeconds += bench::Seconds([&] { history.ReadCommandFile(layer.get(), path); });
    state.PauseTiming();
    if (peak < 0)
      peak = bench::PeakMegabytes();
    if (layer->GetNetwork()->GetNodePropertyCount() != names)
      state.SkipWithError("the file was not taken");
    layer.reset();
    malloc_trim(0);
    floorSeconds += bench::Seconds([&] {
      ParseOnly(path);
      values.assign(kPropertyNodes, std::vector<GvAttributeValue>(static_cast<std::size_t>(names)));
    });
    benchmark::DoNotOptimize(values.data());
    values = {};
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["raw_ms"] = floorSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_raw"] = readSeconds / floorSeconds;
  state.counters["names"] = names;
  state.counters["nodes"] = kPropertyNodes;
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ReadMostPropertyNames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times reading the file onto the layer against parsing it; false when a
// read took the file instead of refusing it.
bool MeasureRefusals(benchmark::State& state, GvNetworkLayer& layer, const std::string& path)
{
  GvCommandHistory history;
  bool refused = true;
  bench::MeasureAgainst(
    state,
    [&] {
      try
      {
        history.ReadCommandFile(&layer, path);
        refused = false;
      }
      catch (const ArdentaLib::FormatException&)
      {
      }
    },
    [&] { ParseOnly(path); });
  return refused;
}

void BM_RefuseTooManyPropertyNames(benchmark::State& state)
{
  const std::string path = PropertyNamesFile(kRefusedNames);
  GvCommandXml::XercesScope xerces;
  LayerPtr layer = AttachedLayer(4);
  if (!MeasureRefusals(state, *layer, path) || layer->GetNetwork()->GetNodePropertyCount() != 0)
    state.SkipWithError("the file was taken");
  state.counters["names"] = kRefusedNames;
}
BENCHMARK(BM_RefuseTooManyPropertyNames)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RefuseMorePropertyValuesThanANetworkHolds(benchmark::State& state)
{
  const int names = GvNetwork2::kMaxPropertyCount;
  const std::string path = BothKindsFile(names);
  GvCommandXml::XercesScope xerces;
  LayerPtr layer = AttachedLayer(std::make_unique<ChainReader>(kChainLinks));
  GvNetwork2& network = *layer->GetNetwork();
  malloc_trim(0);
  bench::ResetPeak();
  if (!MeasureRefusals(state, *layer, path) || network.GetNodePropertyCount() != 0 ||
      network.GetLinkPropertyCount() != 0)
    state.SkipWithError("the file was taken");
  state.counters["nodes"] = static_cast<double>(network.GetNodes().size());
  state.counters["links"] = static_cast<double>(network.GetLinks().size());
  state.counters["peak_MB"] = bench::PeakMegabytes();
}
BENCHMARK(BM_RefuseMorePropertyValuesThanANetworkHolds)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RefuseAFilePastTheBoundAtItsLastEdit(benchmark::State& state)
{
  // (20,004 + 31) × 419 + 20,001 × 419 + 3 × 419 + 3 × 419 values: 382
  // more than a network holds, where the node edit alone stays within.
  const std::string path = NearBoundFile("bound-over.xml", 31, 419, 418);
  GvCommandXml::XercesScope xerces;
  LayerPtr layer = AttachedLayer(std::make_unique<NearBoundReader>());
  GvNetwork2& network = *layer->GetNetwork();
  const std::int64_t changes = network.GetChangeCount();
  malloc_trim(0);
  bench::ResetPeak();
  if (!MeasureRefusals(state, *layer, path) || network.GetChangeCount() != changes)
    state.SkipWithError("the file was taken, or the network changed before it was refused");
  state.counters["peak_MB"] = bench::PeakMegabytes();
}
BENCHMARK(BM_RefuseAFilePastTheBoundAtItsLastEdit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RefuseARunPastTheBound(benchmark::State& state)
{
  constexpr int kAdds = 100000;
  const std::string adds = NearBoundFile("adds.xml", kAdds, 0, 0);
  const std::string edits = NearBoundFile("edits.xml", 0, 419, 418);
  GvCommandXml::XercesScope xerces;
  LayerPtr layer = AttachedLayer(std::make_unique<NearBoundReader>());
  GvNetwork2& network = *layer->GetNetwork();
  GvCommandHistory history;
  history.ReadCommandFile(layer.get(), adds);
  history.ReadCommandFile(layer.get(), edits);
  GvCommandGroup& group = history.GetCommandGroup(0);
  const std::int64_t changes = network.GetChangeCount();
  bool refused = true;
  const auto run = [&] {
    try
    {
      group.Do();
      refused = false;
    }
    catch (const ArdentaLib::OutOfMemoryException&)
    {
    }
  };
  const double peak = bench::PeakMegabytesOf(run);
  bench::MeasureAgainst(state, run, [&] { ParseOnly(adds); });
  if (!refused || network.GetChangeCount() != changes)
    state.SkipWithError("the group ran");
  state.counters["nodes"] = kAdds;
  state.counters["peak_MB"] = peak;
}
// A fixed count: each refusal takes a fraction of the parse that follows it.
BENCHMARK(BM_RefuseARunPastTheBound)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

BENCHMARK_MAIN();
