#pragma once
// How the layer viewer's windows run the legend editor on a layer's legend:
// the legend editor installs the runner when it is built into the program;
// until then nothing runs. The runner follows the editor's protocol (the
// layer viewer's resources, a data provider from the layer for that legend
// index, the accepted legend assigned, written and announced).

#include <functional>

class GvLayer;
class GvMapLegend;

using GvLegendEditorRunner = std::function<void(GvMapLegend& legend, GvLayer* layer, int legendIndex)>;

// Whether an editor is installed.
bool HasLegendEditor();
// Runs the installed editor; false when none is installed.
bool RunLegendEditor(GvMapLegend& legend, GvLayer* layer, int legendIndex);

// Installs a runner (empty: none) and answers the one it replaces.
GvLegendEditorRunner SetLegendEditorRunner(GvLegendEditorRunner runner);
