// Whole project settings files as both documents read them: the three
// layouts of the water model and both layouts of the gross-emission
// document, with their region-map and overlay-map entries and line styles.
// A damaged file's failure is a thrown format failure (the open shows it);
// a broken map entry is shown and skipped.

#include "fuzzing.h"
#include "quietmessages.h"

#include <string>

#include "platform/exception.h"
#include "project/dorvikdoc.h"
#include "project/quaskodoc.h"

namespace
{
template <class Read>
void Reading(Read read)
{
  try
  {
    read();
  }
  catch (const ArdentaLib::FormatException&)
  {
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  const std::string path = fuzzing::InputFile(data, size, "input.ini");
  // The emissions folder the readers name is made only by an open that
  // succeeds, never by the readers.
  Reading([&] { QuaskoDoc().ReadSettingsFileV3(path); });
  Reading([&] { QuaskoDoc().ReadSettingsFileV2(path); });
  Reading([&] {
    QuaskoDoc doc;
    doc.ReadSettingsFileV1(path);
    doc.ConvertRegionShapesToOverlayMaps();
  });
  Reading([&] { DorvikDoc().ReadSettingsFileV2(path); });
  Reading([&] { DorvikDoc().ReadSettingsFileV1(path); });
  return 0;
}
