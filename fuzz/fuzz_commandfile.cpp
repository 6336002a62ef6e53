// Command files of the layer viewer: XML read with DTDs and external entities
// off, each "command" element built through the command factory and read,
// with a network layer as the selected layer so that network commands are
// bound and read too; the commands read are then run and undone.

#include "fuzzing.h"
#include "quietmessages.h"

#include "platform/exception.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvnetworklayer.h"

#include <memory>

namespace
{
// Two links with their own nodes: (0,0)-(10,0) and (0,5)-(10,5).
class TwoLinksReader : public GvDataReaderNetwork2
{
public:
  bool ReadData(GvNetwork2& network, int) override
  {
    network.AddLinkProperty("name");
    for (double y : {0.0, 5.0})
    {
      auto* begin = new GvNetwork2::GvNetworkNode(0, y, &network);
      auto* end = new GvNetwork2::GvNetworkNode(10, y, &network);
      new GvNetwork2::GvNetworkLink(begin, end, &network);
    }
    return true;
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)> layer(new GvNetworkLayer,
                                                                   [](GvNetworkLayer* l) { l->Release(); });
  layer->SetReader(std::make_unique<TwoLinksReader>());
  layer->Attach();
  GvCommandHistory history;
  try
  {
    if (history.ReadCommandFile(layer.get(), fuzzing::InputFile(data, size, "input.xml")))
    {
      GvCommandGroup& group = history.GetCommandGroup(0);
      group.Do();
      group.Undo();
    }
  }
  catch (const ArdentaLib::FormatException&)
  {
    // A file that cannot be parsed, an element the factory refuses, or a
    // number that does not convert.
  }
  return 0;
}
