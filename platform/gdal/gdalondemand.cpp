// GDAL loaded when the program first needs it, not at start-up: the
// library and the hundred libraries below it (formats, databases, codecs)
// cost the start of the program more than all of its own code, and most
// sessions read no table or vector file at all.
//
// Every GDAL function that the program's libraries call is defined here
// (hidden, linked into each library that calls GDAL) as a call through a
// pointer looked up on first use (ondemandlibrary.h); the first look-up
// loads GDAL and registers all its vector and raster drivers, as the
// program once did at start. A program that links GDAL itself (the tests) keeps calling it
// directly.

// Our definitions stay inside the library that links them.
#define CPL_DLL

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_minixml.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>

#include "platform/ondemandlibrary.h"

namespace
{
// The soname the program was built against (GDAL_RELEASE_NAME's major
// library version is not in the headers; the build passes it).
const char* const kGdalLibrary = TULMOR_GDAL_SONAME;

void* Symbol(const char* name)
{
  static void* const library = [] {
    void* handle = ArdentaLib::LoadOnDemand(kGdalLibrary);
    using Register = void (*)();
    if (auto ogr = reinterpret_cast<Register>(::dlsym(handle, "OGRRegisterAll")))
      ogr();
    if (auto gdal = reinterpret_cast<Register>(::dlsym(handle, "GDALAllRegister")))
      gdal();
    return handle;
  }();
  return ArdentaLib::OnDemandSymbol(library, kGdalLibrary, name);
}
} // namespace

extern "C" {

// cpl_error.h, cpl_conv.h
void CPLQuietErrorHandler(CPLErr kind, CPLErrorNum number, const char* text)
{
  TULMOR_ON_DEMAND_CALL(CPLQuietErrorHandler, (kind, number, text));
}
void CPLPushErrorHandler(CPLErrorHandler handler)
{
  TULMOR_ON_DEMAND_CALL(CPLPushErrorHandler, (handler));
}
void CPLPopErrorHandler()
{
  TULMOR_ON_DEMAND_CALL(CPLPopErrorHandler, ());
}
const char* CPLGetThreadLocalConfigOption(const char* key, const char* fallback)
{
  TULMOR_ON_DEMAND_CALL(CPLGetThreadLocalConfigOption, (key, fallback));
}
void CPLSetThreadLocalConfigOption(const char* key, const char* value)
{
  TULMOR_ON_DEMAND_CALL(CPLSetThreadLocalConfigOption, (key, value));
}
// cpl_minixml.h, cpl_vsi.h
CPLXMLNode* CPLParseXMLFile(const char* path)
{
  TULMOR_ON_DEMAND_CALL(CPLParseXMLFile, (path));
}
const char* CPLGetXMLValue(const CPLXMLNode* root, const char* path, const char* fallback)
{
  TULMOR_ON_DEMAND_CALL(CPLGetXMLValue, (root, path, fallback));
}
void CPLDestroyXMLNode(CPLXMLNode* node)
{
  TULMOR_ON_DEMAND_CALL(CPLDestroyXMLNode, (node));
}
int VSIStatL(const char* path, VSIStatBufL* info)
{
  TULMOR_ON_DEMAND_CALL(VSIStatL, (path, info));
}
VSILFILE* VSIFOpenL(const char* path, const char* mode)
{
  TULMOR_ON_DEMAND_CALL(VSIFOpenL, (path, mode));
}
size_t VSIFReadL(void* buffer, size_t size, size_t count, VSILFILE* file)
{
  TULMOR_ON_DEMAND_CALL(VSIFReadL, (buffer, size, count, file));
}
int VSIFCloseL(VSILFILE* file)
{
  TULMOR_ON_DEMAND_CALL(VSIFCloseL, (file));
}
double CPLAtofM(const char* text)
{
  TULMOR_ON_DEMAND_CALL(CPLAtofM, (text));
}

// gdal.h
void GDALAllRegister()
{
  TULMOR_ON_DEMAND_CALL(GDALAllRegister, ());
}
int GDALGetDriverCount()
{
  TULMOR_ON_DEMAND_CALL(GDALGetDriverCount, ());
}
GDALDatasetH GDALOpenEx(const char* name, unsigned int flags, const char* const* drivers, const char* const* options,
                        const char* const* siblings)
{
  TULMOR_ON_DEMAND_CALL(GDALOpenEx, (name, flags, drivers, options, siblings));
}
void GDALClose(GDALDatasetH dataset)
{
  TULMOR_ON_DEMAND_CALL(GDALClose, (dataset));
}
int GDALDatasetGetLayerCount(GDALDatasetH dataset)
{
  TULMOR_ON_DEMAND_CALL(GDALDatasetGetLayerCount, (dataset));
}
OGRLayerH GDALDatasetGetLayer(GDALDatasetH dataset, int index)
{
  TULMOR_ON_DEMAND_CALL(GDALDatasetGetLayer, (dataset, index));
}
OGRLayerH GDALDatasetGetLayerByName(GDALDatasetH dataset, const char* name)
{
  TULMOR_ON_DEMAND_CALL(GDALDatasetGetLayerByName, (dataset, name));
}

// ogr_api.h, ogr_core.h
void OGRRegisterAll()
{
  TULMOR_ON_DEMAND_CALL(OGRRegisterAll, ());
}
OGRwkbGeometryType OGR_GT_Flatten(OGRwkbGeometryType type)
{
  TULMOR_ON_DEMAND_CALL(OGR_GT_Flatten, (type));
}
int OGR_FD_GetFieldCount(OGRFeatureDefnH definition)
{
  TULMOR_ON_DEMAND_CALL(OGR_FD_GetFieldCount, (definition));
}
OGRFieldDefnH OGR_FD_GetFieldDefn(OGRFeatureDefnH definition, int field)
{
  TULMOR_ON_DEMAND_CALL(OGR_FD_GetFieldDefn, (definition, field));
}
int OGR_FD_GetFieldIndex(OGRFeatureDefnH definition, const char* name)
{
  TULMOR_ON_DEMAND_CALL(OGR_FD_GetFieldIndex, (definition, name));
}
OGRwkbGeometryType OGR_FD_GetGeomType(OGRFeatureDefnH definition)
{
  TULMOR_ON_DEMAND_CALL(OGR_FD_GetGeomType, (definition));
}
const char* OGR_Fld_GetNameRef(OGRFieldDefnH field)
{
  TULMOR_ON_DEMAND_CALL(OGR_Fld_GetNameRef, (field));
}
OGRFieldType OGR_Fld_GetType(OGRFieldDefnH field)
{
  TULMOR_ON_DEMAND_CALL(OGR_Fld_GetType, (field));
}
void OGR_F_Destroy(OGRFeatureH feature)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_Destroy, (feature));
}
double OGR_F_GetFieldAsDouble(OGRFeatureH feature, int field)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_GetFieldAsDouble, (feature, field));
}
int OGR_F_GetFieldAsInteger(OGRFeatureH feature, int field)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_GetFieldAsInteger, (feature, field));
}
GIntBig OGR_F_GetFieldAsInteger64(OGRFeatureH feature, int field)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_GetFieldAsInteger64, (feature, field));
}
const char* OGR_F_GetFieldAsString(OGRFeatureH feature, int field)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_GetFieldAsString, (feature, field));
}
int OGR_F_IsFieldSetAndNotNull(OGRFeatureH feature, int field)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_IsFieldSetAndNotNull, (feature, field));
}
OGRGeometryH OGR_F_GetGeometryRef(OGRFeatureH feature)
{
  TULMOR_ON_DEMAND_CALL(OGR_F_GetGeometryRef, (feature));
}
int OGR_G_GetGeometryCount(OGRGeometryH geometry)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_GetGeometryCount, (geometry));
}
OGRGeometryH OGR_G_GetGeometryRef(OGRGeometryH geometry, int index)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_GetGeometryRef, (geometry, index));
}
OGRwkbGeometryType OGR_G_GetGeometryType(OGRGeometryH geometry)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_GetGeometryType, (geometry));
}
int OGR_G_GetPointCount(OGRGeometryH geometry)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_GetPointCount, (geometry));
}
double OGR_G_GetX(OGRGeometryH geometry, int point)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_GetX, (geometry, point));
}
double OGR_G_GetY(OGRGeometryH geometry, int point)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_GetY, (geometry, point));
}
int OGR_G_IsEmpty(OGRGeometryH geometry)
{
  TULMOR_ON_DEMAND_CALL(OGR_G_IsEmpty, (geometry));
}
OGRFeatureDefnH OGR_L_GetLayerDefn(OGRLayerH layer)
{
  TULMOR_ON_DEMAND_CALL(OGR_L_GetLayerDefn, (layer));
}
const char* OGR_L_GetName(OGRLayerH layer)
{
  TULMOR_ON_DEMAND_CALL(OGR_L_GetName, (layer));
}
OGRFeatureH OGR_L_GetNextFeature(OGRLayerH layer)
{
  TULMOR_ON_DEMAND_CALL(OGR_L_GetNextFeature, (layer));
}
void OGR_L_ResetReading(OGRLayerH layer)
{
  TULMOR_ON_DEMAND_CALL(OGR_L_ResetReading, (layer));
}
} // extern "C"
