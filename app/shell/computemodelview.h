#pragma once
// The model-run view: the user chooses a substance group and a substance of
// it (or "All" of either), a node of the sector tree and whether ASCII
// copies of the grids are written, and starts the run; a project opened
// read-only offers no run, its compute button disabled with the reason. The run computes on
// a worker thread (QuaskoModelRunController) while the progress dialog runs
// modally; the worker's reports come over to this thread as events, its
// message boxes through the message service. Cancel asks the run to stop
// before its next node; the dialog closes when the run has ended, also when
// the run ended before the dialog came up. Every end of a run that started
// tells the document's other views that the model results changed.

#include <memory>
#include <thread>
#include <vector>

#include "app/docview/computemodelchoice.h"
#include "app/docview/modelrunrelay.h"
#include "app/shell/formview.h"
#include "project/modelruncontroller.h"

class QuaskoProgressDialog;
class QuaskoSectorTreeCtrl;
class wxCheckBox;
class wxChoice;
class wxThreadEvent;
class wxTreeEvent;

class QuaskoComputeModelView : public QuaskoFormView
{
public:
  static constexpr int kGroupComboId = 1006;
  static constexpr int kSubstanceComboId = 1007;
  static constexpr int kSectorTreeId = 1008;
  static constexpr int kTreeFrameId = 1009;
  static constexpr int kHintTextId = 1010;
  static constexpr int kComputeButtonId = 1022;
  static constexpr int kAsciiCheckBoxId = 1055;

  QuaskoComputeModelView(wxWindow* parent, const TulmorCreateContext& context);
  // Asks a run still going to stop and waits for its thread.
  ~QuaskoComputeModelView() override;

  // The check box takes the document's flag; the group combo lists the
  // groups and "All"; the substance combo and the tree's choice start empty.
  void OnInitialUpdate() override;

  // The compute button: a beep while a run is under way; message 20517
  // without a node, 20545 without a substance; else the run over the chosen
  // substances and node, its progress shown until it ends.
  void OnCompute();

  // The two halves of a run, apart for tests: BeginRun hands the document's
  // flag and the choice to the run, starts it on its worker and makes the
  // progress dialog (false when the run visits nothing or one is under way);
  // ShowProgress runs the dialog modally until the run has ended and
  // answers how it ended.
  bool BeginRun();
  int ShowProgress();

  const QuaskoModelRunController& GetRun() const { return m_Run; }
  // The progress dialog of the run under way; null between runs.
  QuaskoProgressDialog* GetProgressDialog() const { return m_Dialog; }
  const std::vector<QuaskoNode*>& GetChosenNodes() const { return m_Nodes; }
  std::vector<QuaskoSubstance*> GetChosenSubstances() const { return m_Choice.ChosenSubstances(); }

private:
  void OnSelchangeGroup(wxCommandEvent& event);
  void OnSelchangeMember(wxCommandEvent& event);
  void OnTreeSelchanged(wxTreeEvent& event);
  void OnRunProgress(wxThreadEvent& event);
  void OnWorkerEnded(wxThreadEvent& event);
  // Waits for the previous run's thread, which has ended or is about to.
  void JoinWorker();

  QuaskoComputeModelChoice m_Choice;
  QuaskoModelRunController m_Run;
  QuaskoModelRunRelay m_Relay;
  std::vector<QuaskoNode*> m_Nodes;
  std::thread m_Worker;
  QuaskoProgressDialog* m_Dialog = nullptr;

  wxChoice* m_Groups = nullptr;
  wxChoice* m_Members = nullptr;
  QuaskoSectorTreeCtrl* m_Tree = nullptr;
  wxCheckBox* m_WriteAscii = nullptr;
};
