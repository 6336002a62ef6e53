/*
 * Stands in for the program's main frame so that a test can compare the order of a document's
 * requests with an expected list. Requests are appended to one shared list of strings, while the
 * two getters for the selected version and the open view kinds leave no entry. A test sets the
 * answer fields before the document acts and reads the recorded ones afterwards.
 */
#pragma once
// A main frame for document tests: records what the document asks and
// answers as the test plans.

#include <string>
#include <vector>

#include "platform/messageservice.h"
#include "project/mainframerequests.h"
#include "project/mapdefinitions.h"

class RecordingMainFrame : public QuaskoMainFrameRequests
{
public:
  int FillVersionCombo(const std::vector<QuaskoVersion*>&, const QuaskoVersion* current) override
  {
    calls.push_back("FillVersionCombo");
    comboVersion = current;
    return 1;
  }
  int FillRegionMapCombo(const QuaskoRegionMapList&) override { return Record("FillRegionMapCombo"); }
  int FillUnitCombo(const QuaskoUnitTable&) override { return Record("FillUnitCombo"); }
  int FillLevelCombo() override { return Record("FillLevelCombo"); }
  int FillOutputMapCombo() override { return Record("FillOutputMapCombo"); }
  // Leaves no entry in calls, so an expected call list must not name it. Null, the default, means
  // that nothing is selected.
  QuaskoVersion* GetSelectedVersion() override { return selected; }
  void CloseAllWindows() override { Record("CloseAllWindows"); }
  std::vector<int> GetOpenViewKinds() override { return openViewKinds; }
  void ShowViewKind(int kind) override { Record("ShowViewKind " + std::to_string(kind)); }
  int AskToSaveChanges(const std::string&) override
  {
    Record("AskToSaveChanges");
    return saveAnswer;
  }
  void BeginWaitCursor() override { Record("BeginWaitCursor"); }
  void EndWaitCursor() override { Record("EndWaitCursor"); }
  void RunMapCatalogue(QuaskoRegionMapList& regions, QuaskoOverlayMapList& overlays, bool editable) override
  {
    // The entry's text tells whether the document allowed editing.
    Record(editable ? "RunMapCatalogue" : "RunMapCatalogue read-only");
    // Both flags are set on each run, so a field left false marks its list as unchanged.
    regions.SetChanged(catalogueChangesRegions);
    overlays.SetChanged(catalogueChangesOverlays);
  }
  void RunVersionManagement(QuaskoBaseDoc&) override { Record("RunVersionManagement"); }
  void OnRegionMapChanged(QuaskoRegionMapDefinition*) override { Record("OnRegionMapChanged"); }
  void OnOverlayMapChanged(QuaskoOverlayMapDefinition*) override { Record("OnOverlayMapChanged"); }
  void RemoveLayerFromMapWindows(GvLayer* layer) override
  {
    Record("RemoveLayerFromMapWindows");
    removedLayers.push_back(layer);
  }

  int Record(const std::string& call)
  {
    calls.push_back(call);
    return 1;
  }

  std::vector<std::string> calls;
  std::vector<GvLayer*> removedLayers;
  QuaskoVersion* selected = nullptr;
  const QuaskoVersion* comboVersion = nullptr;
  std::vector<int> openViewKinds;
  // By default the save is declined, so a modified document goes on without saving unless the test
  // plans IDCANCEL.
  int saveAnswer = ArdentaLib::IDNO;
  bool catalogueChangesRegions = false;
  bool catalogueChangesOverlays = false;
};
