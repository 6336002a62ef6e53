#pragma once
// What the program's map windows do with grid layers that needs no window:
// the names of the layers' legend files, the first legend of a grid layer
// whose legend file does not exist yet, and the making of a grid layer
// over a reader.
//
// Legend files are named after display names (variables, outputs, region
// maps) and live in the legends folder; every name becomes one safe file
// name there, so no name reaches another folder.
//
// @warning No wx header here: these rules are tested without a display.

#include <memory>
#include <string>

#include "viewer/legendnames.h"

class GvDataReaderGrid;
class GvGridLayer;
class GvGridLayerDrawer;


// The legend file of a grid layer: the base name with " - Total" when the
// layer shows a summed result (a folder-list reader), then ".txt".
std::string GridLayerLegendFileName(const std::string& legendBaseName, bool summedResult);

// The legend file name with its suffix replaced: the name up to the last
// occurrence of the previous suffix (a region map's name, or "Total"), then
// the new suffix and ".txt"; when the previous suffix does not occur, the
// whole name is kept and the new suffix and ".txt" are appended. Both
// suffixes are taken as LegendNameComponent writes them.
std::string ReplaceLegendSuffix(const std::string& fileName, const std::string& previousSuffix,
                                const std::string& newSuffix);

// Whether the reader sums a result over output folders (a total or a
// choropleth layer).
bool IsSummedResultReader(const GvDataReaderGrid* reader);

// Seven classes of equal width from the smallest to the largest data value
// of the layer's grid, smallest first, written to the legend's file; the
// legend's observers are told. Fewer when the labels of seven would show a
// bound twice: a grid of one value gets one class. False, leaving the legend as read, when the
// grid has no data value or no classes could be computed.
bool CreateDefaultLegend(GvGridLayer& layer);

// The message of a layer that could not be made: "Layer creation error in  "
// (two blanks), the source ("LayerWindowUtil", "RegionMap"), ":", a line
// feed and the name of the map. (No source line: the user cannot use it.)
void ShowLayerCreationError(const std::string& source, const std::string& mapName);

// Reads a summed result again into the grid the layer shows, for output
// files that a model run wrote anew: the cells become what a new map of the
// result would read, in the place the layer had, and the layer's windows are
// told to draw it anew. The legend stays as it is, the user's as the
// default one: a new map of the result reads the legend file that the first
// one wrote. Only a layer whose legend file does not exist (its first data
// had no value) gets its default legend from the new cells, as a new map
// would. False, and the layer untouched, for a layer that shows no summed
// result (an input, the user's own file) or has no grid; false too when the
// reader fails (no folder holds the file any more, or it cannot be read):
// the cells then hold no data, after the reader's message where it gives
// one.
bool ReadSummedResultAgain(GvGridLayer& layer);

// A new grid layer of a map window, attached: visible, not editable, no
// edit tool, the legend file and map name given, drawn by the drawer (the
// layer's own when null) and read by the reader. When the legend file did
// not exist before, the layer gets its default legend (CreateDefaultLegend).
// The caller holds the creator's reference. Null when the reader fails (the
// layer is deleted after the creation message) or the user cancelled the
// search for the legends folder (no message).
GvGridLayer* NewGridLayer(const std::string& legendFileName, const std::string& mapName,
                          std::unique_ptr<GvDataReaderGrid> reader, std::unique_ptr<GvGridLayerDrawer> drawer);
