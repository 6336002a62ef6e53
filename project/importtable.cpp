#include "project/importtable.h"

#include <cpl_conv.h>
#include <ogr_api.h>
#include <ogr_feature.h>

#include <memory>

#include "algorithms/ogrinput.h"
#include "app/core/shellutilities.h"
#include "framework/resourcetext.h"
#include "platform/texttrim.h"

QuaskoTableRead ForEachTableFeature(const std::string& path, const std::function<void(OGRFeature*)>& row)
{
  OgrSource source{QuaskoPath(path)};
  if (!source.IsOpen())
  {
    ShowResourceMessage(path);
    return QuaskoTableRead::NotOpened;
  }
  OGRLayerH layer = source.FirstLayer();
  if (!layer || !OGR_L_GetLayerDefn(layer))
    return QuaskoTableRead::NoLayer;
  OGR_L_ResetReading(layer);
  while (OgrFeature feature = NextFeature(layer))
    row(OGRFeature::FromHandle(feature.get()));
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

bool TableFieldEmpty(OGRFeature* feature, int field)
{
  return !HasTableField(feature, field) || IsFeatureFieldEmpty(feature, field);
}
