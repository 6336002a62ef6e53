/*
 * Opens vector sources through OGR and turns table rows into parallel lists of ids and numbers.
 * OgrSource tests the text, makes sure drivers are registered and holds the dataset; the weights
 * and zone tables both go through ReadIdValueTable, which delivers doubles that are then narrowed
 * to float. The lists are appended to, not cleared, and an id and its value share one index. Layer
 * handles belong to the dataset, so they are valid only until their OgrSource is closed or
 * destroyed.
 */
#include "algorithms/ogrinput.h"

#include <cpl_error.h>

#include <cctype>
#include <filesystem>
#include <mutex>

#include "framework/base/resourcetext.h"
#include "modelcore/exceptions.h"

namespace
{

void RegisterDriversOnce()
{
  // Concurrent first callers wait here until registration has finished. A process that already has
  // drivers keeps its own set.
  static std::once_flag once;
  std::call_once(once, [] {
    if (GDALGetDriverCount() == 0)
      GDALAllRegister();
  });
}

// Quiets GDAL's error output on this thread for a scope.
class QuietGdalErrors
{
public:
  // GDAL keeps a stack of handlers per thread, so push and pop must pair up on one thread; a
  // copied object would pop a handler it never pushed.
  QuietGdalErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
  ~QuietGdalErrors() { CPLPopErrorHandler(); }
  QuietGdalErrors(const QuietGdalErrors&) = delete;
  QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;
};

int FieldIndex(OGRFeatureDefnH definition, const std::string& name)
{
  const int index = OGR_FD_GetFieldIndex(definition, name.c_str());
  if (index < 0)
    throw quasko::InvalidFieldException();
  return index;
}

} // namespace

bool IsPlainFilePath(const std::string& path)
{
  // GDAL skips leading white space before it looks for an inline definition
  // or a prefix, so the forms are recognised after it too.
  std::string::size_type start = 0;
  // The cast matters for bytes above 127: passing a negative char to isspace is undefined.
  while (start < path.size() && std::isspace(static_cast<unsigned char>(path[start])))
    ++start;
  const std::string text = path.substr(start);
  if (text.compare(0, 4, "/vsi") == 0 || text.find("://") != std::string::npos)
    return false;
  if (!text.empty() && text.front() == '<')
    return false;
  std::string::size_type at = 0;
  // The scan stops at the first character that cannot belong to a prefix. In "CSV:a.txt" that is
  // the colon at 3, so the text is refused; in "data/a.csv" it is the slash at 4, and the file
  // test below decides.
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
    ++at;
  if (at > 0 && at < text.size() && text[at] == ':')
    return false;
  // Whatever else GDAL may read into a text, it opens an existing regular
  // file as that file.
  std::error_code error;
  // Tests the path as given, not the trimmed copy, since the untrimmed text is what gets opened.
  // With the error_code overload a failed lookup gives false instead of an exception.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

OgrSource::OgrSource(const QuaskoPath& path, const std::vector<std::string>& openOptions)
{
  const std::string text = path.string();
  if (!IsPlainFilePath(text))
    return;
  RegisterDriversOnce();
  QuietGdalErrors quiet;
  std::vector<const char*> options;
  for (const std::string& option : openOptions)
    options.push_back(option.c_str());
  // GDAL expects a null-terminated list. The pointers borrow from openOptions, which outlives the
  // call.
  options.push_back(nullptr);
  m_Dataset = GDALOpenEx(text.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options.data(), nullptr);
}

OgrSource::~OgrSource()
{
  Close();
}

void OgrSource::Close()
{
  if (m_Dataset != nullptr)
  {
    GDALClose(m_Dataset);
    // Clearing the handle makes a second call harmless, such as the destructor's after an explicit
    // Close.
    m_Dataset = nullptr;
  }
}

OGRLayerH OgrSource::FirstLayer() const
{
  if (m_Dataset == nullptr || GDALDatasetGetLayerCount(m_Dataset) < 1)
    return nullptr;
  return GDALDatasetGetLayer(m_Dataset, 0);
}

OGRLayerH OgrSource::LayerByName(const std::string& name) const
{
  if (m_Dataset == nullptr)
    return nullptr;
  return GDALDatasetGetLayerByName(m_Dataset, name.c_str());
}

OGRLayerH RequireLayer(const OgrSource& source, const std::string& name)
{
  OGRLayerH layer = source.LayerByName(name);
  if (layer == nullptr)
    throw quasko::IOException();
  return layer;
}

OGRLayerH RequireFirstLayer(const OgrSource& source)
{
  OGRLayerH layer = source.FirstLayer();
  if (layer == nullptr)
    throw quasko::IOException();
  return layer;
}

bool IsIntegerFieldType(OGRFieldType type)
{
  return type == OFTInteger || type == OFTInteger64;
}

bool IsNumericFieldType(OGRFieldType type)
{
  return IsIntegerFieldType(type) || type == OFTReal;
}

OGRwkbGeometryType FlatGeometryType(OGRGeometryH geometry)
{
  if (geometry == nullptr)
    return wkbUnknown;
  return OGR_GT_Flatten(OGR_G_GetGeometryType(geometry));
}

int NumericFieldIndex(OGRFeatureDefnH definition, const std::string& name)
{
  // A null definition counts as having no fields and so ends in the exception at the bottom.
  const int count = definition == nullptr ? 0 : OGR_FD_GetFieldCount(definition);
  for (int index = 0; index < count; ++index)
  {
    OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, index);
    if (name == OGR_Fld_GetNameRef(field))
    {
      // The first exact match decides: a text field of that name throws even if a numeric field of
      // the same name follows.
      if (!IsNumericFieldType(OGR_Fld_GetType(field)))
        throw quasko::InvalidFieldException();
      return index;
    }
  }
  throw quasko::InvalidFieldException();
}

bool ReadIdValueTable(const QuaskoPath& path, const std::string& idField, const std::string& valueField,
                      std::vector<int>& ids, std::vector<double>& values)
{
  OgrSource source(path);
  if (!source.IsOpen())
  {
    ShowResourceMessage(path.string());
    return false;
  }
  OGRLayerH layer = source.FirstLayer();
  if (layer == nullptr)
    return false;
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  if (definition == nullptr)
    return false;
  // Both fields are looked up before the first row is read, so an unknown name throws while the
  // lists are still untouched.
  const int idIndex = FieldIndex(definition, idField);
  const int valueIndex = FieldIndex(definition, valueField);

  OGR_L_ResetReading(layer);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer))
  {
    // A row whose field is null still adds an entry, read as 0, which keeps both lists equally
    // long.
    ids.push_back(OGR_F_GetFieldAsInteger(feature, idIndex));
    values.push_back(OGR_F_GetFieldAsDouble(feature, valueIndex));
    OGR_F_Destroy(feature);
  }
  return true;
}

bool ReadWeightsTable(const QuaskoPath& path, const std::string& idField, const std::string& weightField,
                      std::vector<int>& classIds, std::vector<float>& weights)
{
  std::vector<double> read;
  if (!ReadIdValueTable(path, idField, weightField, classIds, read))
    return false;
  for (const double weight : read)
    weights.push_back(weight < 0.0 ? 0.0f : static_cast<float>(weight));
  return true;
}

void NormaliseWeights(std::vector<float>& weights)
{
  double sum = 0.0;
  for (const float weight : weights)
    sum += weight;
  // Weights 2 and 6 become 0.25 and 0.75; four zero weights become 0.25 each. For an empty list
  // the loop body never runs, so there is no division by the count.
  for (float& weight : weights)
    weight = sum > 0.0 ? static_cast<float>(weight / sum) : static_cast<float>(1.0 / weights.size());
}

bool ReadZoneValueTable(const QuaskoPath& path, const std::string& idField, const std::string& valueField,
                        std::vector<int>& zoneIds, std::vector<float>& values)
{
  std::vector<double> read;
  if (!ReadIdValueTable(path, idField, valueField, zoneIds, read))
    return false;
  for (const double value : read)
    values.push_back(static_cast<float>(value));
  return true;
}

std::map<int, float> MakeZoneValueMap(const std::vector<int>& zoneIds, const std::vector<float>& values)
{
  std::map<int, float> map;
  // Stops at the shorter list. emplace leaves an existing key alone, which is what lets the first
  // row win.
  for (std::size_t i = 0; i < zoneIds.size() && i < values.size(); ++i)
    map.emplace(zoneIds[i], values[i]);
  return map;
}

std::vector<short> ToShortClassIds(const std::vector<int>& classIds)
{
  std::vector<short> shortIds;
  shortIds.reserve(classIds.size());
  for (const int id : classIds)
    shortIds.push_back(static_cast<short>(static_cast<unsigned short>(static_cast<unsigned>(id) & 0xFFFFu)));
  return shortIds;
}
