/*
 * Reads the first layer of an OGR table by field position and turns its fields into text, integers
 * and checked numbers. Both table readers go through one helper that opens the source, finds the
 * layer and runs a callback while the source is still open. Row callbacks pull fields from the
 * feature they are given, and a position outside its fields counts as empty instead of reaching
 * OGR. Number reading builds up from parsing a text, through checking one field, to filling a
 * whole row.
 */
#include "project/importtable.h"

#include <cpl_conv.h>
#include <ogr_api.h>
#include <ogr_feature.h>

#include <cmath>
#include <limits>
#include <memory>

#include "algorithms/ogrinput.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/texttrim.h"
#include "project/tablefields.h"

namespace
{

std::vector<std::string> OpenOptions(QuaskoTableHeader header)
{
  if (header == QuaskoTableHeader::FirstLine)
    return {"HEADERS=YES"};
  return {};
}

// Opens the table and hands its first layer and the layer's definition to
// use; the source is closed after it. NotOpened after the file message,
// NoLayer without a message.
template <class Use>
QuaskoTableRead WithFirstLayer(const std::string& path, QuaskoTableHeader header, Use use)
{
  OgrSource source{QuaskoPath(path), OpenOptions(header)};
  if (!source.IsOpen())
  {
    ShowResourceMessage(path);
    return QuaskoTableRead::NotOpened;
  }
  OGRLayerH layer = source.FirstLayer();
  OGRFeatureDefnH definition = layer ? OGR_L_GetLayerDefn(layer) : nullptr;
  if (!definition)
    return QuaskoTableRead::NoLayer;
  // The layer and definition handles belong to the open source, so use must finish with them
  // before it returns.
  use(layer, definition);
  return QuaskoTableRead::Read;
}

} // namespace

QuaskoTableRead ForEachTableFeature(const std::string& path, const std::function<void(OGRFeature*)>& row,
                                    QuaskoTableHeader header)
{
  return WithFirstLayer(path, header, [&](OGRLayerH layer, OGRFeatureDefnH) {
    OGR_L_ResetReading(layer);
    // The feature goes out of scope with each pass, so row must copy whatever it wants to keep.
    while (OgrFeature feature = NextFeature(layer))
      row(OGRFeature::FromHandle(feature.get()));
  });
}

QuaskoTableRead ReadTableFieldNames(const std::string& path, int first, std::vector<std::string>& names,
                                    QuaskoTableHeader header)
{
  return WithFirstLayer(path, header, [&](OGRLayerH, OGRFeatureDefnH definition) {
    const int count = OGR_FD_GetFieldCount(definition);
    for (int field = first; field < count; ++field)
    {
      OGRFieldDefnH fieldDefinition = OGR_FD_GetFieldDefn(definition, field);
      names.push_back(fieldDefinition ? OGR_Fld_GetNameRef(fieldDefinition) : "");
    }
  });
}

bool HasTableField(OGRFeature* feature, int field)
{
  return field >= 0 && field < feature->GetFieldCount();
}

std::string TableFieldText(OGRFeature* feature, int field)
{
  return HasTableField(feature, field) ? ArdentaLib::Trim(OGR_F_GetFieldAsString(OGRFeature::ToHandle(feature), field))
                                       : std::string();
}

int TableFieldInt(OGRFeature* feature, int field)
{
  return HasTableField(feature, field) ? OGR_F_GetFieldAsInteger(OGRFeature::ToHandle(feature), field) : 0;
}

bool ParseTableNumber(const std::string& text, double& value)
{
  std::string point = text;
  const std::size_t comma = point.find(',');
  // Only a lone comma without a point is a decimal mark: "2,5" becomes "2.5", while "1,234,5" and
  // "1.234,5" keep their commas and are refused. A thousands comma is not recognised, so "1,234"
  // reads as 1.234.
  if (comma != std::string::npos && point.find('.') == std::string::npos &&
      point.find(',', comma + 1) == std::string::npos)
    point[comma] = '.';
  std::size_t pos = 0;
  if (point.empty() || !ArdentaLib::ScanDouble(point, pos, value))
    return false;
  // Blanks may follow the number, but nothing else: "2.5 m" leaves pos at the m and fails.
  while (pos < point.size() && (point[pos] == ' ' || point[pos] == '\t'))
    ++pos;
  return pos == point.size();
}

bool TableFieldNumberChecked(OGRFeature* feature, int field, double& value, std::string& problem)
{
  value = 0.0;
  problem.clear();
  if (!HasTableField(feature, field) || IsFeatureFieldEmpty(feature, field))
    return true;
  // Parsing goes into a local, so value is still 0 when a check below fails.
  double read = 0.0;
  if (feature->GetFieldDefnRef(field)->GetType() == OFTString)
  {
    const std::string text = ArdentaLib::Trim(OGR_F_GetFieldAsString(OGRFeature::ToHandle(feature), field));
    if (!ParseTableNumber(text, read))
    {
      problem = "'" + text + "' is not a number";
      return false;
    }
  }
  else
    read = OGR_F_GetFieldAsDouble(OGRFeature::ToHandle(feature), field);
  // Every value ends up in float grids: one they cannot hold would turn a
  // run's results into infinities or NaN.
  if (!std::isfinite(read) || std::fabs(read) > std::numeric_limits<float>::max())
  {
    // A text such as "1e39" is finite as a double but lies above the float maximum of about
    // 3.4e38, so it gets this message too.
    problem = "'" + TableFieldText(feature, field) + "' is not a finite number";
    return false;
  }
  value = read;
  return true;
}

bool ReadTableNumbers(OGRFeature* feature, int rowNumber, const std::string& path,
                      std::initializer_list<std::pair<int, double*>> fields)
{
  // Targets are filled in order up to the first bad field: that one is left at 0 and later ones
  // are untouched, so after false the row may be partly written.
  for (const auto& [field, value] : fields)
  {
    std::string problem;
    if (!TableFieldNumberChecked(feature, field, *value, problem))
    {
      ArdentaLib::ShowApplicationMessage("Row " + std::to_string(rowNumber) + ", column " + std::to_string(field + 1) +
                                         " of '" + path + "': " + problem + "; the row is left out.");
      return false;
    }
  }
  return true;
}

bool TableFieldEmpty(OGRFeature* feature, int field)
{
  return !HasTableField(feature, field) || IsFeatureFieldEmpty(feature, field);
}
