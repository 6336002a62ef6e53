// Legend files, version 1 and version 2 (the file's first line tells).

#include "fuzzing.h"
#include "quietmessages.h"

#include "framework/maps/gvmaplegend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  // A palette the legend names is looked up in the harness's folder, never
  // searched for (or made) around the current folder.
  static const bool folders =
    (GvMapLegend::SetPalettesDir(fuzzing::Folder().Path()), GvMapLegend::SetLegendsDir(fuzzing::Folder().Path()), true);
  (void)folders;
  GvMapLegend legend;
  legend.Read(fuzzing::InputFile(data, size, "input.leg"));
  return 0;
}
