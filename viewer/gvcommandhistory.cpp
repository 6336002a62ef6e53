#include "viewer/gvcommandhistory.h"

#include "viewer/commandxml.h"
#include "viewer/gvcommand.h"
#include "viewer/observercall.h"
#include "platform/exception.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <new>
#include <unordered_set>

namespace
{
enum ObserverKey
{
  COMMAND_START = 0,
  COMMAND_END = 1,
};
} // namespace

GvCommandHistory::GvCommandHistory() = default;

GvCommandHistory::~GvCommandHistory()
{
  // Last to first, as they were done.
  while (!m_Commands.empty())
    m_Commands.pop_back();
}

void GvCommandHistory::TellObservers(int key)
{
  using Observer = GvCommandHistoryObserver;
  static const std::map<int, GvObserverCall<Observer>::Operation> table = {{COMMAND_START, &Observer::OnCommandStart},
                                                                           {COMMAND_END, &Observer::OnCommandEnd}};
  // A copy: an observer may take itself out while it is told.
  const std::vector<Observer*> observers = m_Observers;
  ForEachObserverCall(observers.begin(), observers.end(), GvObserverCall<Observer>(key, table));
}

void GvCommandHistory::Add(std::unique_ptr<GvCommand> command)
{
  GvCommand* added = command.get();
  if (m_OpenGroup)
  {
    m_OpenGroup->AddCommand(added);
    m_GroupedCommands.push_back(std::move(command));
  }
  else
  {
    // The undone commands go first to last, in list order, as they were
    // made; none of them reaches into another while it is deleted.
    const auto tail = m_Commands.begin() + (m_Position + 1);
    for (auto undone = tail; undone != m_Commands.end(); ++undone)
      undone->reset();
    m_Commands.erase(tail, m_Commands.end());
    m_Commands.push_back(std::move(command));
    m_Position = static_cast<int>(m_Commands.size()) - 1;
  }
  TellObservers(COMMAND_START);
  try
  {
    added->Do();
  }
  catch (...)
  {
    TellObservers(COMMAND_END);
    throw;
  }
  TellObservers(COMMAND_END);
}

void GvCommandHistory::DropCommandsOn(const void* model)
{
  if (!model)
    return;
  const auto works = [model](const GvCommand* command) { return command->WorksOn(model); };
  int position = -1;
  std::vector<std::unique_ptr<GvCommand>> kept;
  for (std::size_t i = 0; i < m_Commands.size(); ++i)
  {
    if (works(m_Commands[i].get()))
      continue;
    kept.push_back(std::move(m_Commands[i]));
    if (static_cast<int>(i) <= m_Position)
      position = static_cast<int>(kept.size()) - 1;
  }
  // The dropped ones go last to first, as the history's end does it.
  while (!m_Commands.empty())
    m_Commands.pop_back();
  m_Commands = std::move(kept);
  m_Position = position;
  for (const std::unique_ptr<GvCommandGroup>& group : m_Groups)
    group->RemoveCommandsIf(works);
  m_GroupedCommands.erase(std::remove_if(m_GroupedCommands.begin(), m_GroupedCommands.end(),
                                         [&works](const std::unique_ptr<GvCommand>& c) { return works(c.get()); }),
                          m_GroupedCommands.end());
}

void GvCommandHistory::Undo()
{
  if (!CanUndo())
    return;
  m_Commands[static_cast<std::size_t>(m_Position)]->Undo();
  --m_Position;
}

void GvCommandHistory::Redo()
{
  if (!CanRedo())
    return;
  ++m_Position;
  m_Commands[static_cast<std::size_t>(m_Position)]->Do();
}

void GvCommandHistory::AddObserver(GvCommandHistoryObserver* observer)
{
  m_Observers.push_back(observer);
}

void GvCommandHistory::RemoveObserver(GvCommandHistoryObserver* observer)
{
  m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
}

GvCommandGroup& GvCommandHistory::AppendCommandGroup()
{
  m_Groups.push_back(std::make_unique<GvCommandGroup>());
  return *m_Groups.back();
}

void GvCommandHistory::RemoveCommandGroup(int index)
{
  if (index < 0 || index >= GetCommandGroupCount())
    return;
  auto group = m_Groups.begin() + index;
  if (group->get() == m_OpenGroup)
    m_OpenGroup = nullptr;
  const std::unique_ptr<GvCommandGroup> removed = std::move(*group);
  m_Groups.erase(group);
  // It can never run again: the commands that no other group holds go with
  // it, with what they hold (the nodes of a file's added nodes).
  std::unordered_set<const GvCommand*> gone(removed->GetCommands().begin(), removed->GetCommands().end());
  for (const std::unique_ptr<GvCommandGroup>& other : m_Groups)
    for (const GvCommand* command : other->GetCommands())
      gone.erase(command);
  m_GroupedCommands.erase(std::remove_if(m_GroupedCommands.begin(), m_GroupedCommands.end(),
                                         [&gone](const std::unique_ptr<GvCommand>& c) { return gone.count(c.get()); }),
                          m_GroupedCommands.end());
}

void GvCommandHistory::SetOpenGroup(GvCommandGroup* group)
{
  if (group && std::none_of(m_Groups.begin(), m_Groups.end(), [&](const auto& g) { return g.get() == group; }))
    throw ArdentaLib::LogicException("The open command group must be one of the history's command groups");
  m_OpenGroup = group;
}

bool GvCommandHistory::ReadCommandFile(GvLayer* context, const std::string& path)
{
  try
  {
    GvCommandXml::XercesScope xerces;
    std::unique_ptr<GvCommandXml::ParsedFile> file = GvCommandXml::ParseCommandFile(path);
    auto group = std::make_unique<GvCommandGroup>();
    const std::vector<xercesc::DOMElement*> elements = GvCommandXml::ElementsNamed(file->GetDocument(), "command");
    std::vector<std::unique_ptr<GvCommand>> commands;
    commands.reserve(elements.size());
    // Puts the models back unless the whole file is taken.
    GvCommandFileRead read;
    try
    {
      // What the whole file asks of each model, before any of them changes.
      for (const xercesc::DOMElement* element : elements)
      {
        commands.push_back(m_Factory.CreateCommand(element, context));
        commands.back()->CountFromFile(element, read);
      }
      read.Check();
      for (std::size_t i = 0; i < elements.size(); ++i)
      {
        commands[i]->ReadFromFile(elements[i], read);
        group->AddCommand(commands[i].get());
      }
    }
    catch (const ArdentaLib::Exception& refusal)
    {
      // An element's refusal does not know the file.
      if (!refusal.File().empty())
        throw;
      GvCommandXml::RefuseCommandFile(path, refusal.what());
    }
    catch (const boost::bad_lexical_cast&)
    {
      GvCommandXml::RefuseCommandFile(path, "a number that cannot be read");
    }
    // The room first, so that taking the commands cannot fail half-way.
    m_GroupedCommands.reserve(m_GroupedCommands.size() + commands.size());
    m_Groups.reserve(m_Groups.size() + 1);
    read.Keep();
    for (std::unique_ptr<GvCommand>& command : commands)
      m_GroupedCommands.push_back(std::move(command));
    m_Groups.push_back(std::move(group));
  }
  catch (const std::bad_alloc&)
  {
    GvCommandXml::RefuseCommandFile(path, "there is not enough memory to read it");
  }
  return true;
}
