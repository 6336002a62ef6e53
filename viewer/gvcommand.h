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

// Reading one command file (GvCommandHistory::ReadCommandFile): the commands
// read from it keep here, for each model they work on, what their reading
// changed in it and what they ask of it, so that a file can be bounded as a
// whole and a file refused part-way leaves every model as it was. Unless
// the file is kept, the models are put back when the object goes, the last
// one met first.
class GvCommandFileRead
{
public:
  // One model's part.
  class Part
  {
  public:
    virtual ~Part() = default;
    // Puts the model back as it was before the file, taking no memory.
    virtual void Revert() noexcept = 0;
  };

  GvCommandFileRead() = default;
  ~GvCommandFileRead();
  GvCommandFileRead(const GvCommandFileRead&) = delete;
  GvCommandFileRead& operator=(const GvCommandFileRead&) = delete;

  // The part of that model; null before one was added.
  Part* Find(const void* model) const;
  // Adds the part of a model that has none and answers it.
  Part& Add(const void* model, std::unique_ptr<Part> part);
  // The file is taken: nothing is put back.
  void Keep() noexcept { m_Parts.clear(); }

private:
  std::vector<std::pair<const void*, std::unique_ptr<Part>>> m_Parts;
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
  // As Read, for a command of a command file: the file's read keeps what
  // the reading changed in the command's model and what it asks of it.
  virtual void ReadFromFile(const xercesc::DOMElement* element, GvCommandFileRead& /*read*/) { Read(element); }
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
// the group. The group refers to its children and never deletes them.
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
  std::string m_Name;
  std::vector<GvCommand*> m_Children;
  std::vector<GvCommandGroupObserver*> m_Observers;
};
