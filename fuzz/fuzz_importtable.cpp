// The tables the documents import through OGR, fed as a CSV table written
// from the input: every field read as text, integer and number, and the
// water model's imports of explanatory-variable definitions, emission
// factors and point sources and the gross-emission document's imports run
// on it. Refused rows are shown and left out.

#include "fuzzing.h"
#include "quietmessages.h"

#include <gdal.h>
#include <ogrsf_frmts.h>

#include <string>

#include "project/dorvikdoc.h"
#include "project/importtable.h"
#include "project/quaskodoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  static const bool registered = (GDALAllRegister(), CPLSetErrorHandler(CPLQuietErrorHandler), true);
  (void)registered;
  const std::string path = fuzzing::InputFile(data, size, "input.csv");
  ForEachTableFeature(path, [](OGRFeature* row) {
    for (int field = 0; field < 16; ++field)
    {
      TableFieldText(row, field);
      TableFieldInt(row, field);
      TableFieldEmpty(row, field);
      double value = 0;
      std::string problem;
      TableFieldNumberChecked(row, field, value, problem);
    }
  });
  {
    QuaskoDoc doc;
    doc.ImportEEVDefinitions(path);
    doc.ImportEmissionFactors(path);
    doc.ImportPointSources(path);
  }
  {
    DorvikDoc doc;
    doc.ImportSourceEevs(path);
    doc.ImportDiffuseEmissionColumn(path, 3);
    doc.ImportPointEmissionColumn(path, 3);
  }
  return 0;
}
