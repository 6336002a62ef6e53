#include "project/importtable.h"

#include <cpl_conv.h>
#include <ogr_api.h>
#include <ogr_feature.h>

#include <memory>

#include "algorithms/ogrinput.h"
#include "app/core/shellutilities.h"
#include "framework/resourcetext.h"
#include "platform/texttrim.h"

namespace
{

std::vector<std::string> OpenOptions(QuaskoTableHeader header)
{
  if (header == QuaskoTableHeader::FirstLine)
    return {"HEADERS=YES"};
  return {};
}

// The first layer of an opened table and its definition; NotOpened after the
// file message, NoLayer without a message.
QuaskoTableRead OpenFirstLayer(const OgrSource& source, const std::string& path, OGRLayerH& layer,
                               OGRFeatureDefnH& definition)
{
  if (!source.IsOpen())
  {
    ShowResourceMessage(path);
    return QuaskoTableRead::NotOpened;
  }
  layer = source.FirstLayer();
  definition = layer ? OGR_L_GetLayerDefn(layer) : nullptr;
  return definition ? QuaskoTableRead::Read : QuaskoTableRead::NoLayer;
}

} // namespace

QuaskoTableRead ForEachTableFeature(const std::string& path, const std::function<void(OGRFeature*)>& row,
                                    QuaskoTableHeader header)
{
  OgrSource source{QuaskoPath(path), OpenOptions(header)};
  OGRLayerH layer = nullptr;
  OGRFeatureDefnH definition = nullptr;
  const QuaskoTableRead opened = OpenFirstLayer(source, path, layer, definition);
  if (opened != QuaskoTableRead::Read)
    return opened;
  OGR_L_ResetReading(layer);
  while (OgrFeature feature = NextFeature(layer))
    row(OGRFeature::FromHandle(feature.get()));
  return QuaskoTableRead::Read;
}

QuaskoTableRead ReadTableFieldNames(const std::string& path, int first, std::vector<std::string>& names,
                                    QuaskoTableHeader header)
{
  OgrSource source{QuaskoPath(path), OpenOptions(header)};
  OGRLayerH layer = nullptr;
  OGRFeatureDefnH definition = nullptr;
  const QuaskoTableRead opened = OpenFirstLayer(source, path, layer, definition);
  if (opened != QuaskoTableRead::Read)
    return opened;
  const int count = OGR_FD_GetFieldCount(definition);
  for (int field = first; field < count; ++field)
  {
    OGRFieldDefnH fieldDefinition = OGR_FD_GetFieldDefn(definition, field);
    names.push_back(fieldDefinition ? OGR_Fld_GetNameRef(fieldDefinition) : "");
  }
  return QuaskoTableRead::Read;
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
  if (!HasTableField(feature, field))
    return 0.0;
  if (feature->GetFieldDefnRef(field)->GetType() == OFTString)
    return CPLAtofM(feature->GetFieldAsString(field));
  return feature->GetFieldAsDouble(field);
}

bool TableFieldEmpty(OGRFeature* feature, int field)
{
  return !HasTableField(feature, field) || IsFeatureFieldEmpty(feature, field);
}
