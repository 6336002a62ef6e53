#pragma once
// The undo history of one map window, with the named command groups of its
// commands page and the reading of command files into groups.
//
// Ownership: the history owns every command handed to Add and every command
// read from a command file. Commands in the undo list are deleted when a new
// command drops the redo tail, those of a group when the group is removed,
// the others when the history goes. Groups never delete their children.
// User-interface thread only.
//
// @warning No wxWidgets here: the history is used and tested without a
// display.

#include "viewer/gvcommand.h"
#include "viewer/gvcommandfactory.h"

#include <memory>
#include <string>
#include <vector>

class GvLayer;

class GvCommandHistory
{
public:
  // Told around every command that Add runs (the view shows a wait cursor).
  class GvCommandHistoryObserver
  {
  public:
    virtual ~GvCommandHistoryObserver() = default;
    virtual void OnCommandStart() = 0;
    virtual void OnCommandEnd() = 0;
  };

  GvCommandHistory();
  virtual ~GvCommandHistory();
  GvCommandHistory(const GvCommandHistory&) = delete;
  GvCommandHistory& operator=(const GvCommandHistory&) = delete;

  // Takes the command and runs it between OnCommandStart and OnCommandEnd of
  // every observer (OnCommandEnd also when the command throws). With an open
  // group the command joins that group and the undo list stays as it is;
  // otherwise the undone commands behind the position are deleted and the
  // command becomes the last one of the undo list.
  void Add(std::unique_ptr<GvCommand> command);
  // Undoes the command at the position and moves the position back; nothing
  // at -1. No observer is told.
  void Undo();
  // Moves the position on and runs the command there; nothing at the end.
  void Redo();
  // Whether Undo and Redo have a command to act on.
  bool CanUndo() const { return m_Position >= 0; }
  bool CanRedo() const { return m_Position + 1 < static_cast<int>(m_Commands.size()); }

  // Deletes every command that works on the model (GvCommand::WorksOn), from
  // the undo list, from the groups and from the commands read from files;
  // the position stays on the last done command that remains. A layer calls
  // it when it changes its model outside the commands (its elements may be
  // gone, and commands that refer to them must never run again).
  void DropCommandsOn(const void* model);

  void AddObserver(GvCommandHistoryObserver* observer);
  // A view that closes takes itself out; unknown observers are ignored.
  void RemoveObserver(GvCommandHistoryObserver* observer);

  // Reads every element named "command" of the file, at any depth, in
  // document order, builds each through the factory with the context, reads
  // it and appends it to a new group (automatic name); the commands are not
  // run. What the whole file asks of the models is counted before the
  // first command is read (GvCommand::CountFromFile). The group joins the
  // command groups and the answer is true. On any failure nothing is added,
  // the models the commands work on are as they were (GvCommandFileRead)
  // and an ArdentaLib::Exception that names the file goes to the caller: a
  // FileException for a file that cannot be read, a FormatException for one
  // that cannot be parsed (see GvCommandXml::ParseCommandFile), for an
  // element the factory or the command refuses, for a number that does not
  // convert, for a file that asks a network for more than it holds
  // (GvNetwork2::kMaxValueCount, refused before any model changes) and for
  // an allocation that fails.
  bool ReadCommandFile(GvLayer* context, const std::string& path);

  // The named groups, in list order. Their addresses stay valid while they
  // are in the list, also when groups are added (a command file read while
  // a group records).
  int GetCommandGroupCount() const { return static_cast<int>(m_Groups.size()); }
  GvCommandGroup& GetCommandGroup(int index) { return *m_Groups.at(static_cast<std::size_t>(index)); }
  // Appends a new group with an automatic name and answers it.
  GvCommandGroup& AppendCommandGroup();
  // Removes the group at the index, and deletes the commands that no other
  // group holds; when it is the open group, no group is open any more.
  void RemoveCommandGroup(int index);

  // The group that Add records into, or null. It must be one of the command
  // groups; another group is refused with an ArdentaLib::LogicException.
  void SetOpenGroup(GvCommandGroup* group);
  GvCommandGroup* GetOpenGroup() const { return m_OpenGroup; }

  // Kept for the commands page; the history does not read it.
  int GetRecordingState() const { return m_RecordingState; }
  void SetRecordingState(int state) { m_RecordingState = state; }

  // Index of the last done command of the undo list, -1 when none.
  int GetPosition() const { return m_Position; }
  int GetCommandCount() const { return static_cast<int>(m_Commands.size()); }
  GvCommand* GetCommand(int index) const { return m_Commands.at(static_cast<std::size_t>(index)).get(); }

  GvCommandFactory& GetFactory() { return m_Factory; }

private:
  void TellObservers(int key);

  std::vector<std::unique_ptr<GvCommand>> m_Commands;
  int m_Position = -1;
  std::vector<std::unique_ptr<GvCommandGroup>> m_Groups;
  GvCommandGroup* m_OpenGroup = nullptr;
  // Commands that went into groups instead of the undo list.
  std::vector<std::unique_ptr<GvCommand>> m_GroupedCommands;
  std::vector<GvCommandHistoryObserver*> m_Observers;
  GvCommandFactory m_Factory;
  int m_RecordingState = 0;
};
