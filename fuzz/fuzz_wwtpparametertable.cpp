// The tab-separated plant tables of the older settings layouts, for two
// known substances; the first byte picks the kind of value.

#include "fuzzing.h"
#include "quietmessages.h"

#include <memory>

#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/wwtp.h"
#include "project/wwtptables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  fuzzing::QuietMessages();
  static QuaskoSubstanceContainer substances;
  if (substances.GetGroups().empty())
  {
    QuaskoSubstanceGroup* group = substances.AddGroup(std::make_unique<QuaskoSubstanceGroup>("g"));
    group->AddSubstance(std::make_unique<QuaskoSubstance>("Cu", "Copper", ""))->SetId(1);
    group->AddSubstance(std::make_unique<QuaskoSubstance>("Zn", "Zinc", ""))->SetId(2);
  }
  const std::string path = fuzzing::InputFile(data + 1, size - 1, "plants.txt");
  QuaskoWWTPContainer plants;
  ReadWwtpParameterTable(path, static_cast<QuaskoWwtpValueKind>(1 + data[0] % 3), plants, substances);
  return 0;
}
