#include "project/modelruncontroller.h"

#include <exception>

#include "framework/base/errorreporting.h"
#include "modelcore/cellpool.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/treewalk.h"

namespace
{

// The new results of one chosen node for one substance, put in place by
// Commit and otherwise removed, also when the walk throws.
class NodeOutputs
{
public:
  NodeOutputs(QuaskoBaseDoc& document, const QuaskoSubstance* substance, const QuaskoNode* node) : m_Document(document)
  {
    m_Document.BeginNodeOutputs(substance, node);
  }
  ~NodeOutputs()
  {
    if (!m_Committed)
      m_Document.DiscardNodeOutputs();
  }
  NodeOutputs(const NodeOutputs&) = delete;
  NodeOutputs& operator=(const NodeOutputs&) = delete;

  void Commit()
  {
    m_Committed = true;
    m_Document.CommitNodeOutputs();
  }

private:
  QuaskoBaseDoc& m_Document;
  bool m_Committed = false;
};

} // namespace

QuaskoModelRunController::QuaskoModelRunController(QuaskoBaseDoc& document) : m_Document(document) {}

int QuaskoModelRunController::CountNodes() const
{
  int count = 0;
  for (QuaskoNode* node : m_Nodes)
    count += CountSubtreeNodes(node);
  return count;
}

int QuaskoModelRunController::GetProgressRange() const
{
  return static_cast<int>(m_Substances.size()) * CountNodes() + 1;
}

bool QuaskoModelRunController::Start()
{
  if (m_Busy || CountNodes() == 0 || m_Document.IsReadOnly())
    return false;
  m_Position = 0;
  m_Cancel = false;
  m_Busy = true;
  return true;
}

void QuaskoModelRunController::ComputeAll(QuaskoModelRunProgress& progress)
{
  std::string failure;
  m_Report.Start();
  m_InputFault.clear();
  m_Document.SetRunReport(&m_Report);
  {
    // The model core keeps the memory of its results for the next run while
    // the batch lasts, up to a quarter of the machine's; then the program
    // gets it back.
    const quasko::CellPool::Retention retention;
    try
    {
      Run(progress);
    }
    catch (...)
    {
      failure = ComputeFailureReason();
    }
  }
  m_Document.SetRunReport(nullptr);
  m_Report.Finish(!m_InputFault.empty() ? QuaskoRunReport::Ending::NotStarted
                  : m_Cancel            ? QuaskoRunReport::Ending::Cancelled
                                        : QuaskoRunReport::Ending::Ended);
  m_Busy = false;
  progress.Finished();
  auto show = [](const std::string& text, unsigned icon) {
    if (!text.empty())
      ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | icon);
  };
  // A failed run must not look like one that ended normally. A fault of the
  // whole run's input is told once; the sources that failed one by one are
  // told together.
  show(failure, ArdentaLib::MB_ICONERROR);
  show(m_InputFault, ArdentaLib::MB_ICONERROR);
  show(m_Report.FailureText(), ArdentaLib::MB_ICONWARNING);
}

void QuaskoModelRunController::Run(QuaskoModelRunProgress& progress)
{
  // A factor raster that many sources and substances name is read once.
  m_InputFault = m_Document.CheckRunInputs();
  if (!m_InputFault.empty())
    return;
  const QuaskoFactorRastersKept rasters(m_Document.GetFactorRasters());
  auto* waterModel = dynamic_cast<QuaskoDoc*>(&m_Document);
  for (QuaskoSubstance* substance : m_Substances)
  {
    // Once cancelled, the substances left keep their outputs as they are.
    if (m_Cancel)
      return;
    progress.SetSubstanceText(substance->GetLongName());
    if (waterModel)
      waterModel->ApplyWwtpEfficiencies(*substance);
    for (QuaskoNode* node : m_Nodes)
    {
      if (m_Cancel)
        return;
      NodeOutputs outputs(m_Document, substance, node);
      m_Skipped = false;
      ComputeNode(node, substance, progress);
      // A node whose walk was cut short keeps the results it had.
      if (!m_Skipped)
        outputs.Commit();
    }
  }
}

void QuaskoModelRunController::ComputeNode(QuaskoNode* node, QuaskoSubstance* substance,
                                           QuaskoModelRunProgress& progress)
{
  if (!node)
    return;
  if (m_Cancel)
  {
    m_Skipped = true;
    return;
  }
  progress.SetNodeText(node->GetName());
  progress.SetPosition(++m_Position);
  auto* diffuse = dynamic_cast<QuaskoDiffuseSource*>(node);
  auto* point = dynamic_cast<QuaskoPointSource*>(node);
  if (diffuse || point)
  {
    const std::size_t failuresBefore = m_Report.GetFailures().size();
    if (diffuse ? m_Document.ComputeDiffuseSource(diffuse, substance)
                : m_Document.ComputePointSource(point, substance))
      m_Report.CountComputed();
    // A source that failed keeps what it had; one with nothing to compute
    // (false, no failure) has no results.
    else if (m_Report.GetFailures().size() > failuresBefore)
      m_Document.KeepPreviousOutputs(node, substance);
  }
  else if (auto* sector = dynamic_cast<QuaskoSector*>(node))
    for (QuaskoNode* child : sector->GetChildren())
      ComputeNode(child, substance, progress);
}
