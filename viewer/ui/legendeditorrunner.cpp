/*
 * One runner for the whole process lives in a function-local static, built on first use, so
 * installing one works even during another file's static initialisation; asking, running and
 * replacing all go through it.
 */
#include "viewer/ui/legendeditorrunner.h"

namespace
{
GvLegendEditorRunner& InstalledRunner()
{
  static GvLegendEditorRunner runner;
  return runner;
}
} // namespace

bool HasLegendEditor()
{
  return static_cast<bool>(InstalledRunner());
}

bool RunLegendEditor(GvMapLegend& legend, GvLayer* layer, int legendIndex)
{
  if (!InstalledRunner())
    return false;
  InstalledRunner()(legend, layer, legendIndex);
  return true;
}

GvLegendEditorRunner SetLegendEditorRunner(GvLegendEditorRunner runner)
{
  GvLegendEditorRunner previous = std::move(InstalledRunner());
  InstalledRunner() = std::move(runner);
  return previous;
}
