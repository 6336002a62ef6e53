#include "project/mapdefinitions.h"

#include "project/dbobject.h"
#include "project/mainframerequests.h"

QuaskoRegionMapList* CurrentRegionMaps = nullptr;
QuaskoOverlayMapList* CurrentOverlayMaps = nullptr;

QuaskoRegionMapDefinition::QuaskoRegionMapDefinition(const std::string& name, const std::string& rasterPath,
                                                     const std::string& tablePath, const std::string& idField,
                                                     const std::string& nameField, QuaskoColour lineColour,
                                                     int lineWidth, int penStyle, const std::string& shapePath)
    : rasterPath(rasterPath), tablePath(tablePath), idField(idField), nameField(nameField), lineColour(lineColour),
      lineWidth(lineWidth), penStyle(penStyle), m_Name(name), m_ShapePath(shapePath)
{
}

void QuaskoRegionMapDefinition::SetName(const std::string& name)
{
  m_Name = TrimName(name);
}

QuaskoOverlayMapDefinition::QuaskoOverlayMapDefinition(const std::string& name, const std::string& shapePath,
                                                       QuaskoColour lineColour, int lineWidth, int penStyle)
    : name(name), shapePath(shapePath), lineColour(lineColour), lineWidth(lineWidth), penStyle(penStyle)
{
}

sigc::connection QuaskoRegionMapList::Connect(QuaskoRegionMapDefinition& definition, QuaskoMainFrameRequests& frame)
{
  return definition.SignalChanged().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::OnRegionMapChanged));
}

sigc::connection QuaskoOverlayMapList::Connect(QuaskoOverlayMapDefinition& definition,
                                               QuaskoMainFrameRequests& frame)
{
  return definition.SignalChanged().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::OnOverlayMapChanged));
}
