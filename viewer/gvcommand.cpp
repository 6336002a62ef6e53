#include "viewer/gvcommand.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "resources/lvresource.h"
#include "viewer/commandxml.h"

#include <malloc.h>

#include <atomic>
#include <new>

namespace
{
int NextGroupNumber()
{
  static std::atomic<int> counter{0};
  return ++counter;
}
} // namespace

GvCommandGroup::GvCommandGroup()
    : m_Name(LayerViewerText(IDS_LV_NEW_GROUP_NAME) + " " + std::to_string(NextGroupNumber()))
{
}

GvCommandFileRead::~GvCommandFileRead()
{
  while (!m_Parts.empty())
  {
    m_Parts.back().second->Revert();
    m_Parts.pop_back();
  }
}

namespace
{
[[noreturn]] void ThrowNoMemory(const std::string& doing, const std::string& group, const std::string& reason)
{
  throw ArdentaLib::OutOfMemoryException("There is not enough memory to " + doing + " the commands of \"" + group +
                                         "\": " + (reason.empty() ? "" : reason + "; ") + "the map is left as it was.");
}

// What a failure in the middle of a group's run or undo goes on as, once
// the commands before it are put back.
[[noreturn]] void Rethrow(const std::string& doing, const std::string& group)
{
  try
  {
    throw;
  }
  catch (const std::bad_alloc&)
  {
    // What the commands took is free again, but the heap keeps the pages
    // they filled: they go back to the system, so that the program does not
    // hold on to the memory it could not have.
    malloc_trim(0);
    ThrowNoMemory(doing, group, "");
  }
}
} // namespace

void GvCommandGroup::CheckRun() const
{
  GvCommandRunDemand run;
  for (const GvCommand* child : m_Children)
    child->CountRun(run);
  try
  {
    run.Check();
  }
  catch (const ArdentaLib::Exception& refusal)
  {
    ThrowNoMemory("run", m_Name, refusal.what());
  }
}

void GvCommandGroup::Do()
{
  std::size_t done = 0;
  try
  {
    CheckRun();
    for (; done < m_Children.size(); ++done)
      m_Children[done]->Do();
  }
  catch (...)
  {
    while (done > 0)
      m_Children[--done]->RevertDo();
    Rethrow("run", m_Name);
  }
}

void GvCommandGroup::Undo()
{
  std::size_t left = m_Children.size();
  try
  {
    for (; left > 0; --left)
      m_Children[left - 1]->Undo();
  }
  catch (...)
  {
    for (; left < m_Children.size(); ++left)
      m_Children[left]->RevertUndo();
    Rethrow("undo", m_Name);
  }
}

void GvCommandGroup::Read(const xercesc::DOMElement* element)
{
  m_Name = GvCommandXml::GetAttribute(element, "name");
}

void GvCommandGroup::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "name", m_Name);
}

std::string GvCommandGroup::GetDescription() const
{
  return LayerViewerText(IDS_LV_GROUP_DESCRIPTION_START) + " " + std::to_string(m_Children.size()) +
         LayerViewerText(IDS_LV_GROUP_DESCRIPTION_END);
}

void GvCommandGroup::AddCommand(GvCommand* command)
{
  m_Children.push_back(command);
  // A copy: an observer may replace the observers while it is told.
  const std::vector<GvCommandGroupObserver*> observers = m_Observers;
  for (GvCommandGroupObserver* observer : observers)
    observer->OnCommandAdded();
}

void GvCommandGroup::SetObserver(GvCommandGroupObserver* observer)
{
  m_Observers.assign(1, observer);
}
