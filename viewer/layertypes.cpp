/*
 * Registers the property keys that each kind of layer knows and holds the values that new layers
 * start with. Each constructor passes its keys to AddKey as plain text, and the layers read them
 * by the same text, so a key renamed here must be renamed wherever it is read. CanOpen decides by
 * the file extension alone. The default maps are applied entry by entry through SetProperty, as in
 * the constructor of GvPolygonLayer.
 */
#include "viewer/layertypes.h"

GvGridLayerInfoBase::GvGridLayerInfoBase()
{
  AddKey("mapname", 1, 0);
  AddKey("mapdatafilename", 1, 0);
  AddKey("legendfilename", 1, 0);
  AddKey("editable", 0, 0);
  AddKey("useradiobuttonlegend", 0, 0);
  AddKey("xll", 0, 0);
  AddKey("yll", 0, 0);
  AddKey("cellsize", 0, 0);
  AddKey("visible", 1, 1);
  // Spelled with an a, here and wherever the key is read.
  AddKey("transparancy", 1, 2);
  AddKey("selectable", 1, 0);
  AddKey("unit", 1, 0);
  AddKey("showtooltiptext", 1, 0);
}

bool GvGridLayerInfoBase::CanOpen(const std::string& path) const
{
  const std::string extension = PathExtension(path);
  // The comparison is exact, with the dot and in lower case, so any folding of case has to come
  // from PathExtension.
  return extension == ".asc" || extension == ".rst" || extension == ".img";
}

GvPolygonLayerInfoBase::GvPolygonLayerInfoBase()
{
  AddKey("linelegendfilename", 1, 0);
  AddKey("filllegendfilename", 1, 0);
  AddKey("editable", 0, 0);
  AddKey("useradiobuttonlegend", 0, 0);
  AddKey("mapname", 1, 0);
  // No handler: setting it on a polygon layer emits nothing.
  AddKey("visible", 1, 0);
  AddKey("selectable", 1, 0);
  AddKey("mapdatafilename", 1, 0);
  // Unlike "visible" above, which has 0 as its last number and no handler, the two master fields
  // carry 1.
  AddKey("linemasterfield", 1, 1);
  AddKey("fillmasterfield", 1, 1);
  AddKey("unit", 1, 0);
  AddKey("layername", 1, 0);
  AddKey("fillpolygons", 1, 0);
  AddKey("showtooltiptext", 1, 0);
}

GvNetworkLayerInfoBase::GvNetworkLayerInfoBase()
{
  AddKey("mapdatafilename", 1, 0);
  AddKey("attributefilename", 1, 0);
  AddKey("colormasterfield", 1, 1);
  AddKey("widthmasterfield", 1, 1);
  AddKey("nodecolormasterfield", 1, 1);
  AddKey("noderadiusmasterfield", 1, 1);
  AddKey("linkcolorlegendfilename", 1, 0);
  AddKey("linkwidthlegendfilename", 1, 0);
  AddKey("nodeslegendfilename", 1, 0);
  AddKey("nodeswidthlegendfilename", 1, 0);
  AddKey("drawnodeswithborder", 1, 1);
  AddKey("shownodes", 1, 1);
  AddKey("showlinks", 1, 1);
  AddKey("visible", 1, 1);
  AddKey("selectable", 1, 0);
  AddKey("editable", 0, 0);
  AddKey("useradiobuttonlegend", 0, 0);
  AddKey("mapname", 1, 0);
  AddKey("snapdistance", 1, 0);
  AddKey("displaywaypoints", 1, 0);
  AddKey("showtooltiptext", 1, 0);
  AddKey("addnodesallowed", 1, 0);
  AddKey("addlinksallowed", 1, 0);
}

bool GvNetworkLayerInfoBase::CanOpen(const std::string& path) const
{
  return PathExtension(path) == ".shp";
}

// These maps are built during static initialisation, whose order between source files is not
// fixed, so a static object elsewhere must not create a layer. A loop over one runs in key order,
// "useradiobuttonlegend" before "visible", not in the order written.
const std::map<std::string, std::string> kGridLayerDefaults = {{"visible", "true"}, {"useradiobuttonlegend", "true"}};
const std::map<std::string, std::string> kPolygonLayerDefaults = {{"visible", "true"},
                                                                  {"useradiobuttonlegend", "true"}};
// The snap distance is in pixels.
const std::map<std::string, std::string> kNetworkLayerDefaults = {
  {"showlinks", "true"},  {"shownodes", "true"},          {"visible", "true"}, {"useradiobuttonlegend", "true"},
  {"snapdistance", "10"}, {"drawnodeswithborder", "true"}};
