#include "project/importtable.h"

#include <cpl_conv.h>
#include <ogr_api.h>
#include <ogr_feature.h>

#include <memory>

#include "algorithms/ogrinput.h"
#include "project/tablefields.h"
#include "framework/base/resourcetext.h"
#include "platform/texttrim.h"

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
  use(layer, definition);
  return QuaskoTableRead::Read;
}

} // namespace

QuaskoTableRead ForEachTableFeature(const std::string& path, const std::function<void(OGRFeature*)>& row,
                                    QuaskoTableHeader header)
{
  return WithFirstLayer(path, header, [&](OGRLayerH layer, OGRFeatureDefnH) {
    OGR_L_ResetReading(layer);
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
  return HasTableField(feature, field) ? ArdentaLib::Trim(feature->GetFieldAsString(field)) : std::string();
}

int TableFieldInt(OGRFeature* feature, int field)
{
  return HasTableField(feature, field) ? feature->GetFieldAsInteger(field) : 0;
}

double TableFieldNumber(OGRFeature* feature, int field)
{
  if (!HasTableField(feature, field))
    return 0.0;
  if (feature->GetFieldDefnRef(field)->GetType() == OFTString)
    return CPLAtof(feature->GetFieldAsString(field));
  return feature->GetFieldAsDouble(field);
}

double TableFieldNumberPointOrComma(OGRFeature* feature, int field)
{
  return HasTableField(feature, field) ? GetFeatureFieldAsDouble(feature, field) : 0.0;
}

bool TableFieldEmpty(OGRFeature* feature, int field)
{
  return !HasTableField(feature, field) || IsFeatureFieldEmpty(feature, field);
}
