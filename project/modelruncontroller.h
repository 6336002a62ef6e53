#pragma once
// The model run of the chosen substances over the chosen nodes of the sector
// tree, without any window: per substance the water-model document applies
// the treatment-plant values of that substance, then per node the node's
// subtree is walked in pre-order, each diffuse and point source computed by
// the document into a new folder beside the node's output folder, which
// replaces that folder once the walk is complete. A node whose walk is
// cancelled or fails keeps its old results.
//
// The model-run view chooses, starts the run and drives ComputeAll from a
// worker thread while its progress dialog shows what the run reports through
// QuaskoModelRunProgress; the dialog's Cancel sets the cancel flag, which the
// run reads before every node. An input grid whose extent is not the study
// area's, or plant tables that could not be read, stop the run before its
// first source; the sources that fail are collected in the run's report
// (GetReport), keep the results they had, and are told in one message at
// the end. Messages go through the message service, after Finished.
//
//   QuaskoModelRunController run(doc);
//   run.SetSubstances(chosen); run.SetNodes({node});
//   if (run.Start()) std::thread([&] { run.ComputeAll(progress); }).detach();

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "project/runreport.h"

class QuaskoBaseDoc;
class QuaskoNode;
class QuaskoSubstance;

// What a run tells whoever watches it. Called on the run's thread: a window
// passes the values on to its own thread.
class QuaskoModelRunProgress
{
public:
  virtual ~QuaskoModelRunProgress() = default;
  // The long name of the substance whose sources are being computed.
  virtual void SetSubstanceText(const std::string& text) = 0;
  // The name of the node being visited.
  virtual void SetNodeText(const std::string& text) = 0;
  // Nodes visited so far, of GetProgressRange().
  virtual void SetPosition(int position) = 0;
  // The run has ended, normally, cancelled or failed; the last call.
  virtual void Finished() = 0;
};

class QuaskoModelRunController
{
public:
  // The document computes the sources; it must outlive the controller.
  explicit QuaskoModelRunController(QuaskoBaseDoc& document);
  QuaskoModelRunController(const QuaskoModelRunController&) = delete;
  QuaskoModelRunController& operator=(const QuaskoModelRunController&) = delete;

  // The chosen substances and nodes, in order; the document keeps them.
  // Changed only while no run is under way.
  void SetSubstances(std::vector<QuaskoSubstance*> substances) { m_Substances = std::move(substances); }
  void SetNodes(std::vector<QuaskoNode*> nodes) { m_Nodes = std::move(nodes); }
  const std::vector<QuaskoSubstance*>& GetSubstances() const { return m_Substances; }
  const std::vector<QuaskoNode*>& GetNodes() const { return m_Nodes; }

  // The nodes a run visits per substance: each chosen node with every node
  // below it, sectors and sources alike.
  int CountNodes() const;
  // Substances times CountNodes(), plus 1: the bar stops one step short of
  // full.
  int GetProgressRange() const;

  // Makes the controller busy for a run, with the cancel flag cleared and the
  // position at 0. False, changing nothing, while a run is under way, when
  // there is nothing to visit, or when the document was opened read-only:
  // the program that has it open writes the same result folders.
  bool Start();
  // The run, after Start, on the worker thread. Always ends with the
  // controller idle and Finished reported, and the model core's cell pool
  // given back to the system. An exception that escapes a computation (a
  // plant value out of range, exhausted memory) ends the run and its text is
  // shown once, after Finished.
  void ComputeAll(QuaskoModelRunProgress& progress);
  // The walk of one node for one substance: reports the node and one more
  // step, computes a source, walks a sector's children in order. Nothing once
  // the run is cancelled. The results go where the document's
  // NodeOutputFolder places them.
  void ComputeNode(QuaskoNode* node, QuaskoSubstance* substance, QuaskoModelRunProgress& progress);

  // What the last run did: sources computed, failures, ASCII copies not
  // written, time taken. Read it once the run has ended.
  const QuaskoRunReport& GetReport() const { return m_Report; }

  bool IsBusy() const { return m_Busy; }
  // Asks the run to stop before the next node; from any thread.
  void Cancel() { m_Cancel = true; }
  bool IsCancelled() const { return m_Cancel; }

private:
  void Run(QuaskoModelRunProgress& progress);

  QuaskoBaseDoc& m_Document;
  QuaskoRunReport m_Report;
  // A fault of the run's inputs that stopped it before its first source.
  std::string m_InputFault;
  std::vector<QuaskoSubstance*> m_Substances;
  std::vector<QuaskoNode*> m_Nodes;
  std::atomic<bool> m_Busy{false};
  std::atomic<bool> m_Cancel{false};
  // Written by the run's thread only.
  int m_Position = 0;
  // The walk of the current node left nodes out after a cancel.
  bool m_Skipped = false;
};
