#pragma once
// Tables and vector sources of the algorithms, read through OGR.
//
// Paths come from the project database, which may be shared, so a text is
// checked before it reaches GDAL: GDAL would otherwise read network
// locations ("/vsicurl/...", "http://..."), archives and whole databases
// ("PG:...") or inline definitions ("<OGRVRTDataSource>...") named by it.
// Such texts are refused like a file that cannot be opened.

#include <gdal.h>
#include <ogr_api.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "algorithms/quaskoparameter.h"

// True only for a text that names an existing regular local file and that
// GDAL reads as nothing else. Refused, even after leading white space: a
// "/vsi" prefix, "://" anywhere, a driver prefix such as "CSV:" or "PG:"
// (letters, digits or '_' followed by ':') and a leading '<'. Every text
// handed to GDAL to open goes through this test.
bool IsPlainFilePath(const std::string& path);

// Read-only OGR data source, closed when the object goes.
class OgrSource
{
public:
  // Opens `path` as a vector source, read-only, with the drivers' open
  // options ("HEADERS=YES"; a driver ignores those it does not know); GDAL's
  // own error output is kept quiet. Refused texts (IsPlainFilePath) are not
  // handed to GDAL.
  explicit OgrSource(const QuaskoPath& path, const std::vector<std::string>& openOptions = {});
  ~OgrSource();
  OgrSource(const OgrSource&) = delete;
  OgrSource& operator=(const OgrSource&) = delete;

  bool IsOpen() const { return m_Dataset != nullptr; }
  GDALDatasetH Handle() const { return m_Dataset; }

  // The first layer, or null when there is none.
  OGRLayerH FirstLayer() const;
  // The layer of that name, or null.
  OGRLayerH LayerByName(const std::string& name) const;

  void Close();

private:
  GDALDatasetH m_Dataset = nullptr;
};

// For the kernels that throw instead of telling the user: the layer of that
// name, or the first layer, of the source; quasko::IOException when the
// source did not open or has no such layer.
OGRLayerH RequireLayer(const OgrSource& source, const std::string& name);
OGRLayerH RequireFirstLayer(const OgrSource& source);

// Field types that the algorithms accept as numbers; a 64-bit integer field
// counts as an integer field.
bool IsIntegerFieldType(OGRFieldType type);
bool IsNumericFieldType(OGRFieldType type);

// The geometry's type without its Z and M variants, so that "Point Z" is a
// point; wkbUnknown for null.
OGRwkbGeometryType FlatGeometryType(OGRGeometryH geometry);

// A feature read from a layer, destroyed when the object goes.
struct OgrFeatureDeleter
{
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using OgrFeature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, OgrFeatureDeleter>;

// The layer's next feature, or null after the last.
inline OgrFeature NextFeature(OGRLayerH layer)
{
  return OgrFeature(OGR_L_GetNextFeature(layer));
}

// The position of the first field of the definition whose name equals `name`
// exactly (OGR's own lookup ignores case). quasko::InvalidFieldException
// when there is none, or when its type is neither integer nor real.
int NumericFieldIndex(OGRFeatureDefnH definition, const std::string& name);

// Reads the first layer of a table: per row, the id field through OGR's
// integer accessor and the value field through its real accessor, in the
// source's order, appended to `ids` and `values`.
// - A source that cannot be opened (or a refused path): message 20605 with
//   the path, false.
// - No first layer or layer definition: false without a message.
// - A field name the layer lacks: quasko::InvalidFieldException (otherwise
//   every row would silently read 0).
bool ReadIdValueTable(const QuaskoPath& path, const std::string& idField, const std::string& valueField,
                      std::vector<int>& ids, std::vector<double>& values);

// A weights table: class ids and weights, a negative weight becoming 0.
// Failures as ReadIdValueTable.
bool ReadWeightsTable(const QuaskoPath& path, const std::string& idField, const std::string& weightField,
                      std::vector<int>& classIds, std::vector<float>& weights);

// Divides each weight by the sum of all (in double) when that sum is
// positive; otherwise every weight becomes 1 / count.
void NormaliseWeights(std::vector<float>& weights);

// A zone-value table: zone ids and values (as float), in row order.
// Failures as ReadIdValueTable.
bool ReadZoneValueTable(const QuaskoPath& path, const std::string& idField, const std::string& valueField,
                        std::vector<int>& zoneIds, std::vector<float>& values);

// Zone id to value; where an id occurs on several rows the first row wins.
std::map<int, float> MakeZoneValueMap(const std::vector<int>& zoneIds, const std::vector<float>& values);

// The lowest 16 bits of each id, for comparison with 16-bit land-use values
// (65537 matches 1).
std::vector<short> ToShortClassIds(const std::vector<int>& classIds);
