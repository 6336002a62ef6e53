#pragma once
// Undoable edits of map layers and the named group of them.
//
// Commands are made by the layers (or rebuilt from XML by the command
// factories) and handed to the command history of the layer's window, which
// runs, undoes and redoes them. The XML form is described in commandxml.h.
//
// @warning No wxWidgets here: commands are used and tested without a display.

#include <xercesc/util/XercesDefs.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

// One part per model that commands work on, found by the model's address:
// what the reading of a command file or the run of a group does with that
// model. Check asks every part in turn, the first met first.
template <class Part>
class GvCommandModelParts
{
public:
  // The part of that model; null before one was added.
  Part* Find(const void* model) const
  {
    for (const auto& [known, part] : m_Parts)
      if (known == model)
        return part.get();
    return nullptr;
  }
  // Adds the part of a model that has none and answers it.
  Part& Add(const void* model, std::unique_ptr<Part> part)
  {
    m_Parts.emplace_back(model, std::move(part));
    return *m_Parts.back().second;
  }
  // Refuses, with the first part's ArdentaLib::Exception, what a model
  // cannot take.
  void Check() const
  {
    for (const auto& entry : m_Parts)
      entry.second->Check();
  }

protected:
  std::vector<std::pair<const void*, std::unique_ptr<Part>>> m_Parts;
};

// One model's part of a command file's reading.
class GvCommandFileReadPart
{
public:
  virtual ~GvCommandFileReadPart() = default;
  // Refuses what the file's commands were counted to ask of the model
  // (GvCommand::CountFromFile) when the model cannot take it.
  virtual void Check() const = 0;
  // Puts the model back as it was before the file, taking no memory.
  virtual void Revert() noexcept = 0;
};

// Reading one command file (GvCommandHistory::ReadCommandFile): the
// commands read from it count here, for each model they work on, what the
// whole file asks of it before the first of them is read, and keep what
// their reading changed in it, so that a file is refused whole before any
// model changes when a model cannot take it, and a file refused part-way
// leaves every model as it was. Unless the file is kept, the models are put
// back when the object goes, the last one met first.
class GvCommandFileRead : public GvCommandModelParts<GvCommandFileReadPart>
{
public:
  using Part = GvCommandFileReadPart;

  GvCommandFileRead() = default;
  ~GvCommandFileRead();
  GvCommandFileRead(const GvCommandFileRead&) = delete;
  GvCommandFileRead& operator=(const GvCommandFileRead&) = delete;

  // The file is taken: nothing is put back.
  void Keep() noexcept { m_Parts.clear(); }
};

// One model's part of a group's run.
class GvCommandRunPart
{
public:
  virtual ~GvCommandRunPart() = default;
  // Refuses what the group's commands were counted to ask of the model
  // (GvCommand::CountRun) when the model cannot take it.
  virtual void Check() const = 0;
};

// What a group's commands ask, when they run, of each model they work on as
// it is then, counted before the first of them runs (GvCommandGroup::Do).
class GvCommandRunDemand : public GvCommandModelParts<GvCommandRunPart>
{
public:
  using Part = GvCommandRunPart;
};

class GvCommand
{
public:
  virtual ~GvCommand() = default;

  // Applies the change; called again by a redo.
  virtual void Do() = 0;
  // Reverts it.
  virtual void Undo() = 0;
  // Put back exactly what the last Do (Undo) changed, taking no memory: a
  // group whose later command failed calls them on the commands it ran
  // (undid) before. Undo (Do) as the defaults, which is exact for commands
  // whose every Do and Undo change what they change to the values they keep.
  virtual void RevertDo() { Undo(); }
  virtual void RevertUndo() { Do(); }
  // Takes the command's data from its XML element; a number that does not
  // convert throws boost::bad_lexical_cast, a missing element a text.
  virtual void Read(const xercesc::DOMElement* element) = 0;
  // The first of two passes over a command file, before any of its
  // commands is read: counts into the file's read what reading the element
  // and holding the command ask of the command's model, so that a file that
  // asks more than a model takes is refused whole (GvCommandFileRead::Check)
  // before any model changes. Nothing by default.
  virtual void CountFromFile(const xercesc::DOMElement* /*element*/, GvCommandFileRead& /*read*/) const {}
  // The second pass: as Read, for a command of a command file whose demand
  // the file's read counted and took; it keeps what the reading changed in
  // the command's model.
  virtual void ReadFromFile(const xercesc::DOMElement* element, GvCommandFileRead& /*read*/) { Read(element); }
  // Counts into the run what Do asks of the command's model as the model is
  // now, before a group runs the command. Nothing by default.
  virtual void CountRun(GvCommandRunDemand& /*run*/) const {}
  // Writes the command's data into the element.
  virtual void Write(xercesc::DOMElement* element) const = 0;
  // One line for lists in the user interface.
  virtual std::string GetDescription() const = 0;
  // True when the command edits that model (a network), so that a change
  // made to the model outside the commands can drop it
  // (GvCommandHistory::DropCommandsOn).
  virtual bool WorksOn(const void* /*model*/) const { return false; }
};

// A named list of commands run together: Do runs them first to last, Undo
// last to first. Both complete or change nothing: when a command fails, those
// before it are put back (RevertDo, RevertUndo) and the failure goes on, an
// allocation that failed as an ArdentaLib::OutOfMemoryException that names
// the group. A run that a model cannot take, counted on the models as they
// are before its first command (GvCommand::CountRun), is refused so too,
// with the model's reason. The group refers to its children and never
// deletes them.
class GvCommandGroup : public GvCommand
{
public:
  class GvCommandGroupObserver
  {
  public:
    virtual ~GvCommandGroupObserver() = default;
    virtual void OnCommandAdded() = 0;
  };

  // Named by the layer viewer's text 518, a blank and the next number of a
  // process-wide counter that starts at 1. A copy keeps the name, the
  // children and the observers, and takes no number.
  GvCommandGroup();

  void Do() override;
  void Undo() override;
  // The name is the element's "name" attribute; children are neither read
  // nor written.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // Text 561, a blank, the number of children, text 520.
  std::string GetDescription() const override;

  // Appends the command (it is not run) and tells every observer.
  void AddCommand(GvCommand* command);
  // Takes every child out for which drop answers true.
  template <class Predicate>
  void RemoveCommandsIf(Predicate drop)
  {
    m_Children.erase(std::remove_if(m_Children.begin(), m_Children.end(), drop), m_Children.end());
  }
  // The observer list becomes this one observer.
  void SetObserver(GvCommandGroupObserver* observer);

  const std::string& GetName() const { return m_Name; }
  void SetName(const std::string& name) { m_Name = name; }
  const std::vector<GvCommand*>& GetCommands() const { return m_Children; }

private:
  // Refuses a run that a model cannot take, before anything changes.
  void CheckRun() const;

  std::string m_Name;
  std::vector<GvCommand*> m_Children;
  std::vector<GvCommandGroupObserver*> m_Observers;
};
