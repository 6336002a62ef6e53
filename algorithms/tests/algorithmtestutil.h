#pragma once
// Small fixtures for the algorithm tests: writers of the files the
// algorithms read (into a TempFolder of the test-support library).

#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "testsupport/studyareascopes.h"
#include "testsupport/tablefixtures.h"
#include "testsupport/tempfolder.h"

// An ArcInfo ASCII grid of the given rows of values (texts, so that nodata
// tokens can be written as they are).
inline std::string AsciiGrid(const std::vector<std::vector<std::string>>& rows, const std::string& nodata = "-9999")
{
  std::string text = "ncols " + std::to_string(rows.empty() ? 0 : rows.front().size()) + "\n";
  text += "nrows " + std::to_string(rows.size()) + "\n";
  text += "xllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value " + nodata + "\n";
  for (const auto& row : rows)
  {
    for (std::size_t i = 0; i < row.size(); ++i)
      text += (i == 0 ? "" : " ") + row[i];
    text += "\n";
  }
  return text;
}

// One feature of a test layer: its geometry as WKT ("" for none) and its
// attribute.
struct TestFeature
{
  std::string wkt;
  double value;
};

// Writes one layer of features, each with the attribute field `field` of the
// given type, through OGR: a GeoPackage, or a shapefile for a ".shp" name.
// Answers the data source's path.
inline std::filesystem::path WriteVectorLayer(const TempFolder& folder, const std::string& file,
                                              const std::string& layerName, const std::vector<TestFeature>& features,
                                              OGRFieldType type = OFTReal, const std::string& field = "VALUE")
{
  GDALAllRegister();
  const std::filesystem::path path = folder.Path() / file;
  const bool shapefile = path.extension() == ".shp";
  GDALDriverH driver = GDALGetDriverByName(shapefile ? "ESRI Shapefile" : "GPKG");
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  OGRLayerH layer =
    GDALDatasetCreateLayer(dataset, layerName.c_str(), nullptr, shapefile ? wkbMultiLineString : wkbUnknown, nullptr);
  OGRFieldDefnH definition = OGR_Fld_Create(field.c_str(), type);
  OGR_L_CreateField(layer, definition, TRUE);
  OGR_Fld_Destroy(definition);
  for (const TestFeature& item : features)
  {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldDouble(feature, 0, item.value);
    if (!item.wkt.empty())
    {
      char* wkt = const_cast<char*>(item.wkt.c_str());
      OGRGeometryH geometry = nullptr;
      OGR_G_CreateFromWkt(&wkt, nullptr, &geometry);
      OGR_F_SetGeometryDirectly(feature, geometry);
    }
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE) << item.wkt;
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  return path;
}

// A new algorithm of that display name with the given path and text
// parameters set.
inline std::unique_ptr<QuaskoAlgorithm> AlgorithmWith(const std::string& name,
                                                      const std::map<std::string, QuaskoPath>& paths,
                                                      const std::map<std::string, std::string>& texts)
{
  std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm(name);
  for (const auto& [parameter, path] : paths)
    QuaskoParameter::SetPath(*algorithm->FindParameter(parameter), path);
  for (const auto& [parameter, text] : texts)
    QuaskoParameter::SetString(*algorithm->FindParameter(parameter), text);
  return algorithm;
}
