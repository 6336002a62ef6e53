#pragma once
// What the project document asks of the program's main frame: refilling the
// tool-bar combo boxes, the version chosen in the version combo, closing
// every child window, the save prompt, the wait cursor, showing a view kind
// again, running the map catalogue and following the map definitions.
//
// The program implements it over its wx main frame and hands it to the
// document; tests plug in a recording one. A document without one (no main
// frame) asks nothing: the bridges answer 0 and the commands do nothing.
//
// @warning Do not add any dependency on wxWidgets here: the documents are
// UI-free.

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

#include "project/unit.h"

class QuaskoBaseDoc;
class QuaskoVersion;
class QuaskoRegionMapDefinition;
class GvLayer;
class QuaskoOverlayMapDefinition;
class QuaskoRegionMapList;
class QuaskoOverlayMapList;

class QuaskoMainFrameRequests : public sigc::trackable
{
public:
  virtual ~QuaskoMainFrameRequests() = default;

  // ---- the combo boxes of the tool bars; each answers what the frame's
  // refill answers ---------------------------------------------------------

  // The version names, "*" after each locked one, the current one selected.
  virtual int FillVersionCombo(const std::vector<QuaskoVersion*>& versions, const QuaskoVersion* current) = 0;
  // A "none" entry, then the region maps; the selection is kept.
  virtual int FillRegionMapCombo(const QuaskoRegionMapList& regionMaps) = 0;
  // The units ordered by their value; the selection is kept.
  virtual int FillUnitCombo(const QuaskoUnitTable& units) = 0;
  // The four row levels.
  virtual int FillLevelCombo() = 0;
  // The output grids that the maps can show; the selection is kept.
  virtual int FillOutputMapCombo() = 0;

  // The version the version combo has selected; null when the combo is
  // missing, has no selection or the selection carries no version.
  virtual QuaskoVersion* GetSelectedVersion() = 0;

  // ---- windows ------------------------------------------------------------

  // Destroys every child window of the main frame, the active one last.
  virtual void CloseAllWindows() = 0;
  // The view kinds (resource ids) of the open child frames that can be made
  // again for the document, in window order with the active one last; map
  // windows, which keep no kind, are left out.
  virtual std::vector<int> GetOpenViewKinds() = 0;
  // Activates or creates a child frame of that view kind; nothing when the
  // program has no view kind of that id.
  virtual void ShowViewKind(int viewKind) = 0;

  // The standard save prompt for a modified document: IDYES, IDNO or
  // IDCANCEL (platform/messageservice.h).
  virtual int AskToSaveChanges(const std::string& documentTitle) = 0;

  // The wait cursor; calls nest.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Runs the version management dialog modally over the document's data
  // versions; the dialog edits, derives and locks versions in the document
  // directly.
  virtual void RunVersionManagement(QuaskoBaseDoc& document) = 0;

  // ---- map definitions ----------------------------------------------------

  // Runs the map catalogue dialog modally over the two lists; the dialog
  // sets a list's changed flag when it changed that list. Not editable (a
  // project opened read-only): the dialog only shows the lists.
  virtual void RunMapCatalogue(QuaskoRegionMapList& regionMaps, QuaskoOverlayMapList& overlayMaps, bool editable) = 0;
  // Whether RunMapCatalogue shows a dialog: the map catalogue command is
  // offered only then.
  virtual bool HasMapCatalogue() const { return true; }

  // A definition changed: when it has an overlay layer, put that layer back
  // into every open map window that lacks it.
  virtual void OnRegionMapChanged(QuaskoRegionMapDefinition* definition) = 0;
  virtual void OnOverlayMapChanged(QuaskoOverlayMapDefinition* definition) = 0;
  // A definition is about to let go of its layer: take it out of every map
  // window that shows it.
  virtual void RemoveLayerFromMapWindows(GvLayer* /*layer*/) {}
};
