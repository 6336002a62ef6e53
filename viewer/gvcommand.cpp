#include "viewer/gvcommand.h"

#include "framework/base/resourcemanager.h"
#include "resources/lvresource.h"
#include "viewer/commandxml.h"

#include <atomic>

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

void GvCommandGroup::Do()
{
  for (GvCommand* child : m_Children)
    child->Do();
}

void GvCommandGroup::Undo()
{
  for (auto child = m_Children.rbegin(); child != m_Children.rend(); ++child)
    (*child)->Undo();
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
