// Sewer network files read into a network that accepts plants (the first
// byte even) or one that does not, with their plant lines linked.

#include "fuzzing.h"
#include "quietmessages.h"

#include <map>

#include "project/sewernetworkfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  fuzzing::QuietMessages();
  const std::string path = fuzzing::InputFile(data + 1, size - 1, "network.txt");
  quasko::SewerNetwork<int, float> network(data[0] % 2 == 0);
  std::map<long, long> plants;
  QuaskoNetworkFileReading reading;
  reading.extent = StudyAreaExtent{100, 100, 0.0, 0.0, 10.0};
  reading.plantNodes = &plants;
  ReadSewerNetworkFile(path, network, reading);
  if (network.Size() > 0)
    network.RoutePlan();
  return 0;
}
