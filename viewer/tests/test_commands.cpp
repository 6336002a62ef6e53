/*
 * Checks a command history, its groups and its XML command files with fake commands that write
 * what they do into a shared log. The tests in memory run commands over one int cell, then compare
 * the cell, the event list and the names of the destroyed commands, so running order and ownership
 * both show. The file tests register a probe command type, write XML into a temporary folder and
 * read it through the history, which turns it into a group without running it. The last tests call
 * the XML helpers directly on numbers, cell positions and class ids.
 */
#include "fakelayer.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "testsupport/guardedpipe.h"
#include "testsupport/tempfolder.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandhistory.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What the fake commands did, in order, and how many are gone.
struct Log
{
  // Commands and observers append to this one list, so a single comparison also proves how their
  // calls interleave, for example "first start" before "do a".
  std::vector<std::string> events;
  int destroyed = 0;
  // Filled by the destructors, so it holds the names in the order the commands were destroyed, not
  // the order they were made or undone.
  std::vector<std::string> deleted;
};

// Sets an int cell to a value; remembers the value the cell had when the
// command was made, as the grid pen does.
class SetCommand : public GvCommand
{
public:
  // The old value is taken here and not in Do(), so the moment of construction matters: two
  // commands made while the cell is 1 both remember 1, even if one runs before the other. The cell
  // and the log are held by reference and must outlive the command.
  SetCommand(int& cell, int value, Log& log, std::string name)
      : m_Cell(cell),
        m_Old(cell),
        m_Value(value),
        m_Log(log),
        m_Name(std::move(name))
  {
  }
  // Writes to the log, so a history that owns such commands must be destroyed before the log is.
  ~SetCommand() override
  {
    ++m_Log.destroyed;
    m_Log.deleted.push_back(m_Name);
  }
  void Do() override
  {
    m_Cell = m_Value;
    m_Log.events.push_back("do " + m_Name);
  }
  void Undo() override
  {
    // Puts back the value seen at construction, whatever the cell holds now. A series therefore
    // has to be undone last to first to arrive at the value it started from.
    m_Cell = m_Old;
    m_Log.events.push_back("undo " + m_Name);
  }
  // These commands are handed to the history directly and never pass through XML, so reading and
  // writing have nothing to do.
  void Read(const xercesc::DOMElement*) override {}
  void Write(xercesc::DOMElement*) const override {}
  std::string GetDescription() const override { return m_Name; }

private:
  int& m_Cell;
  int m_Old;
  int m_Value;
  Log& m_Log;
  std::string m_Name;
};

// Implements both observer interfaces so that one class serves both places: attached to a history
// it logs the start and end around an added command, attached to a group it logs that a command
// joined.
class RecordingObserver : public GvCommandHistory::GvCommandHistoryObserver,
                          public GvCommandGroup::GvCommandGroupObserver
{
public:
  explicit RecordingObserver(Log& log, std::string name = "observer") : m_Log(log), m_Name(std::move(name)) {}
  void OnCommandStart() override { m_Log.events.push_back(m_Name + " start"); }
  void OnCommandEnd() override { m_Log.events.push_back(m_Name + " end"); }
  void OnCommandAdded() override { m_Log.events.push_back(m_Name + " added"); }

private:
  Log& m_Log;
  std::string m_Name;
};

// The layer viewer's English texts, as the program loads them.
class Commands : public testing::Test
{
protected:
  // Group names and descriptions are built from these texts, so the tests that compare "Group "
  // and "Group of 4 commands" depend on this language being loaded.
  static void SetUpTestSuite()
  {
    GvResourceManager& manager = GvResourceManagerSingleton::Instance();
    manager.SetBaseName("lvres");
    ASSERT_TRUE(manager.SetLanguage("EN"));
  }

  // The command captures the cell at the time of this call. A test that needs a chain of old
  // values must run one command before it asks for the next.
  std::unique_ptr<GvCommand> Set(int value, const std::string& name)
  {
    return std::make_unique<SetCommand>(m_Cell, value, m_Log, name);
  }

  // As members of the base fixture, the cell and the log outlive the histories local to a test and
  // the history member of the derived fixture, whose commands still write to the log while they
  // are destroyed.
  int m_Cell = 0;
  Log m_Log;
};

// A command rebuilt from a "gridcommand" element of type "probe": it reads
// its "value" element and adds that value to a total when run.
class ProbeCommand : public GvCommand
{
public:
  // Static because the factory builds these commands and a test has no instance to ask. The values
  // carry over between tests in one process, so a test that compares the total sets it to 0 first.
  static inline int s_Total = 0;
  static inline int s_Alive = 0;
  ProbeCommand() { ++s_Alive; }
  ~ProbeCommand() override { --s_Alive; }
  // Adds instead of setting, so the total shows whether each command ran exactly once: 1, 20 and
  // 300 give 321.
  void Do() override { s_Total += m_Value; }
  void Undo() override { s_Total -= m_Value; }
  void Read(const xercesc::DOMElement* element) override
  {
    // Throws when there is no "value" element below the command or its number is not a plain
    // integer. By then the command is already constructed, so the reader has to destroy it on the
    // way out.
    m_Value = GvCommandXml::GetIntAttribute(GvCommandXml::RequiredDescendant(element, "value"), "value");
  }
  void Write(xercesc::DOMElement*) const override {}
  std::string GetDescription() const override { return "probe " + std::to_string(m_Value); }

private:
  int m_Value = 0;
};

// Adds a temporary folder, a history and the probe type to the base fixture. The layer passed when
// reading is null, which works because the probe's creator ignores both of its arguments.
class CommandFiles : public Commands
{
protected:
  static void SetUpTestSuite()
  {
    // This static function hides the one of the base class, so the base must be called here or the
    // group texts would not be loaded for this suite.
    Commands::SetUpTestSuite();
    GvGridCommandFactory::RegisterCreator(
      "probe", [](const xercesc::DOMElement*, GvLayer*) { return std::unique_ptr<GvCommand>(new ProbeCommand); });
  }

  // The extra text lands inside the start tag, after the type, so it can carry further attributes.
  // The value goes into a child element, where ProbeCommand::Read() looks for it.
  static std::string Probe(int value, const std::string& extra = "")
  {
    return "<command class=\"gridcommand\" type=\"probe\"" + extra + "><value value=\"" + std::to_string(value) +
           "\"/></command>";
  }

  // Reads a command file that must be refused: answers the thrown text (or
  // the exception's), and checks that nothing was kept.
  std::string Refusal(const std::string& content)
  {
    // Taken before the read and compared after it, so the check also holds for a history that
    // already has groups.
    const int groups = m_History.GetCommandGroupCount();
    const std::string path = m_Folder.Write("commands.xml", content);
    // Stays in place if the read succeeds. It matches none of the expected refusals, so the
    // caller's search fails and prints it.
    std::string refusal = "(nothing thrown)";
    try
    {
      m_History.ReadCommandFile(nullptr, path);
    }
    catch (const ArdentaLib::Exception& error)
    {
      refusal = error.what();
      EXPECT_EQ(error.File(), path) << refusal;
    }
    EXPECT_EQ(m_History.GetCommandGroupCount(), groups);
    // The counter covers the whole process, so this check needs a history that holds no probe
    // commands from an earlier successful read.
    EXPECT_EQ(ProbeCommand::s_Alive, 0) << "commands made before the failure are gone";
    return refusal;
  }

  // Members are destroyed in reverse order: the history goes first, while the folder and the log
  // of the base fixture still exist.
  TempFolder m_Folder;
  GvCommandHistory m_History;
};
} // namespace

TEST_F(Commands, NewCommandDropsTheUndoneOnes)
{
  GvCommandHistory history;
  history.Add(Set(1, "a"));
  history.Add(Set(2, "b"));
  history.Add(Set(4, "c"));
  history.Undo();
  history.Undo();
  // "b" was made when the cell was 1 and "c" when it was 2, so the two undos step through 2 back
  // to 1. The position is the index of the last command still done, here 0 for "a".
  EXPECT_EQ(m_Cell, 1);
  EXPECT_EQ(history.GetPosition(), 0);
  // With the position at 0, adding removes the entries at 1 and 2 and puts "d" at index 1. The
  // dropped commands are destroyed without another Do() or Undo(), as the event list below
  // confirms.
  history.Add(Set(3, "d"));
  EXPECT_EQ(m_Log.deleted, (std::vector<std::string>{"b", "c"})) << "the undone commands go in list order";
  EXPECT_EQ(history.GetCommandCount(), 2);
  EXPECT_EQ(history.GetPosition(), 1);
  EXPECT_EQ(history.GetCommand(1)->GetDescription(), "d");
  EXPECT_EQ(m_Log.events, (std::vector<std::string>{"do a", "do b", "do c", "undo c", "undo b", "do d"}));
}

TEST_F(Commands, UndoAndRedoStopAtTheEnds)
{
  {
    // The inner scope destroys the history before the count of destroyed commands is checked after
    // it.
    GvCommandHistory history;
    history.Undo();
    history.Redo();
    // A position of -1 means that no command is done, either because the list is empty or because
    // everything was undone.
    EXPECT_EQ(history.GetPosition(), -1);
    history.Add(Set(5, "a"));
    history.Redo();
    history.Undo();
    history.Undo();
    EXPECT_EQ(history.GetPosition(), -1);
    EXPECT_EQ(m_Cell, 0);
    history.Redo();
    history.Redo();
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_EQ(m_Cell, 5);
    // Of three redos and two undos only one each had something to act on. The surplus calls leave
    // no event and do not move the position past either end.
    EXPECT_EQ(m_Log.events, (std::vector<std::string>{"do a", "undo a", "do a"}));
  }
  EXPECT_EQ(m_Log.destroyed, 1);
}

TEST_F(Commands, ObserversSurroundEveryAddedCommandOnly)
{
  GvCommandHistory history;
  RecordingObserver first(m_Log, "first");
  RecordingObserver second(m_Log, "second");
  history.AddObserver(&first);
  history.AddObserver(&second);
  // Add() tells the observers of the start in the order they were registered, runs the command,
  // then tells them of the end in the same order. Undo and redo appear in the log with no observer
  // entries around them.
  history.Add(Set(1, "a"));
  history.Undo();
  history.Redo();
  history.RemoveObserver(&first);
  history.Add(Set(2, "b"));
  EXPECT_EQ(m_Log.events, (std::vector<std::string>{"first start", "second start", "do a", "first end", "second end",
                                                    "undo a", "do a", "second start", "do b", "second end"}));
}

TEST_F(Commands, AFailingCommandStillEndsTheObservers)
{
  struct Failing : SetCommand
  {
    using SetCommand::SetCommand;
    // Throws before anything is logged or written, so the log holds just the observer's entries.
    void Do() override { throw ArdentaLib::LogicException("no"); }
  };
  GvCommandHistory history;
  RecordingObserver observer(m_Log);
  history.AddObserver(&observer);
  // The exception must reach the caller of Add(), yet the end call still has to come first, or an
  // observer that opened something at the start would be left waiting.
  EXPECT_THROW(history.Add(std::make_unique<Failing>(m_Cell, 1, m_Log, "f")), ArdentaLib::LogicException);
  EXPECT_EQ(m_Log.events, (std::vector<std::string>{"observer start", "observer end"}));
}

TEST_F(Commands, WithAnOpenGroupCommandsRunAndJoinTheGroup)
{
  {
    GvCommandHistory history;
    history.Add(Set(1, "a"));
    // The history owns the group and hands out a reference, which stays valid until that group is
    // removed.
    GvCommandGroup& group = history.AppendCommandGroup();
    RecordingObserver observer(m_Log);
    group.SetObserver(&observer);
    history.SetOpenGroup(&group);
    history.SetRecordingState(1);

    // With a group open the command still runs at once but is stored in the group: the undo list
    // keeps its single entry "a" and its position 0.
    history.Add(Set(2, "b"));
    EXPECT_EQ(m_Cell, 2);
    EXPECT_EQ(history.GetCommandCount(), 1);
    EXPECT_EQ(history.GetPosition(), 0);
    ASSERT_EQ(group.GetCommands().size(), 1u);
    EXPECT_EQ(group.GetCommands()[0]->GetDescription(), "b");
    // The group reports the new command before it runs, so an observer of the group sees the
    // command listed while the cell still has its old value.
    EXPECT_EQ(m_Log.events, (std::vector<std::string>{"do a", "observer added", "do b"}));
    EXPECT_EQ(history.GetRecordingState(), 1);

    // Undoing the recording and replaying the group.
    group.Undo();
    EXPECT_EQ(m_Cell, 1);
    group.Do();
    EXPECT_EQ(m_Cell, 2);
  }
  EXPECT_EQ(m_Log.destroyed, 2) << "recorded commands belong to the history too";
}

// A removed group can never run again: the commands it alone held go with
// it, those of the other groups and of the undo list stay.
TEST_F(Commands, RemovingAGroupDeletesTheCommandsItHeld)
{
  GvCommandHistory history;
  history.Add(Set(1, "undoable"));
  GvCommandGroup& first = history.AppendCommandGroup();
  GvCommandGroup& second = history.AppendCommandGroup();
  // Takes the commands by value so that their ownership can be moved on to the history. Closing
  // the group at the end sends later commands to the undo list again.
  const auto record = [&history](GvCommandGroup& group, std::vector<std::unique_ptr<GvCommand>> commands) {
    history.SetOpenGroup(&group);
    for (std::unique_ptr<GvCommand>& command : commands)
      history.Add(std::move(command));
    history.SetOpenGroup(nullptr);
  };
  // Both commands are made while the cell is 1, so both remember 1. "second" is made after they
  // ran, when the cell is 3, and remembers 3.
  std::vector<std::unique_ptr<GvCommand>> commands;
  commands.push_back(Set(2, "first a"));
  commands.push_back(Set(3, "first b"));
  record(first, std::move(commands));
  commands.clear();
  commands.push_back(Set(4, "second"));
  record(second, std::move(commands));

  // The reference to the first group is dead after this call and the second group moves to index
  // 0, so it is fetched by index from here on.
  history.RemoveCommandGroup(0);
  EXPECT_EQ(m_Log.deleted, (std::vector<std::string>{"first a", "first b"}));
  ASSERT_EQ(history.GetCommandGroupCount(), 1);
  history.GetCommandGroup(0).Undo();
  // Undoing the second group brings back the 3 its command remembered, which shows that the
  // removal did not touch that command.
  EXPECT_EQ(m_Cell, 3);
  history.Undo();
  EXPECT_EQ(m_Log.events.back(), "undo undoable");
  history.RemoveCommandGroup(0);
  EXPECT_EQ(m_Log.deleted, (std::vector<std::string>{"first a", "first b", "second"}));
}

TEST_F(Commands, GroupUndoRestoresTheValueBeforeItsFirstCommand)
{
  // A pen stroke: each command is made after the one before it ran.
  m_Cell = 7;
  GvCommandGroup stroke;
  // The group is given plain pointers and the vector keeps ownership, unlike a group filled
  // through a history.
  std::vector<std::unique_ptr<GvCommand>> commands;
  for (int value : {1, 2, 3})
  {
    commands.push_back(Set(value, std::to_string(value)));
    stroke.AddCommand(commands.back().get());
    // Running inside the loop makes the old values a chain: 1 remembers 7, 2 remembers 1 and 3
    // remembers 2. Undoing backwards then ends at 7, while undoing forwards would end at 2.
    commands.back()->Do();
  }
  stroke.Undo();
  EXPECT_EQ(m_Cell, 7);
  EXPECT_EQ(m_Log.events, (std::vector<std::string>{"do 1", "do 2", "do 3", "undo 3", "undo 2", "undo 1"}));
}

TEST_F(Commands, GroupsAreNamedAndDescribedWithTheViewerTexts)
{
  GvCommandGroup first;
  GvCommandGroup second;
  const std::string prefix = "Group ";
  ASSERT_EQ(first.GetName().compare(0, prefix.size(), prefix), 0) << first.GetName();
  // The number is read from the name instead of being assumed, because groups made by other tests
  // in the same process have already used some.
  const int number = std::stoi(first.GetName().substr(prefix.size()));
  EXPECT_EQ(second.GetName(), prefix + std::to_string(number + 1));
  GvCommandGroup copy = second;
  EXPECT_EQ(copy.GetName(), second.GetName());
  // The temporary group would be number + 3 if the copy above had drawn a number of its own.
  EXPECT_EQ(GvCommandGroup().GetName(), prefix + std::to_string(number + 2)) << "copies take no number";

  std::vector<std::unique_ptr<GvCommand>> children;
  for (int i = 0; i < 4; ++i)
  {
    children.push_back(Set(i, "c"));
    first.AddCommand(children.back().get());
  }
  EXPECT_EQ(first.GetDescription(), "Group of 4 commands");
}

TEST_F(Commands, GroupNameIsItsXmlForm)
{
  // Has to be declared before the document: it is then destroyed after it, so the XML library is
  // still running when the document is released.
  GvCommandXml::XercesScope xerces;
  using namespace xercesc;
  GvCommandXml::DocumentPtr document = GvCommandXml::NewDocument("group");
  DOMElement* element = document->getDocumentElement();

  GvCommandGroup group;
  // Angle brackets, the ampersand and quotes have a meaning in XML and must come back from the
  // element unchanged.
  group.SetName("Rivers <north> & \"south\"");
  group.Write(element);
  GvCommandGroup read;
  read.Read(element);
  EXPECT_EQ(read.GetName(), "Rivers <north> & \"south\"");
}

TEST_F(Commands, OpenGroupMustBeOneOfTheHistorysGroups)
{
  GvCommandHistory history;
  GvCommandGroup stranger;
  EXPECT_THROW(history.SetOpenGroup(&stranger), ArdentaLib::LogicException);
  GvCommandGroup& group = history.AppendCommandGroup();
  history.SetOpenGroup(&group);
  // Removing the open group must also clear the open group pointer, or the next Add() would reach
  // into a destroyed group.
  history.RemoveCommandGroup(0);
  EXPECT_EQ(history.GetOpenGroup(), nullptr);
  history.Add(Set(4, "a"));
  EXPECT_EQ(history.GetCommandCount(), 1) << "with the group gone, commands go to the undo list";
  // No group is left, so the index is out of range. The call must return without an exception.
  history.RemoveCommandGroup(3);
}

TEST_F(CommandFiles, CommandsAtAnyDepthBecomeOneGroupInDocumentOrderWithoutRunning)
{
  ProbeCommand::s_Total = 0;
  // The three commands sit at different depths. Document order, not depth, decides their place in
  // the group, so the deepest one comes second.
  const std::string path =
    m_Folder.Write("strokes.xml", "<?xml version=\"1.0\"?>\n<commands>" + Probe(1) + "<part><deeper>" + Probe(20) +
                                    "</deeper>" + Probe(300) + "</part></commands>");
  ASSERT_TRUE(m_History.ReadCommandFile(nullptr, path));
  ASSERT_EQ(m_History.GetCommandGroupCount(), 1);
  GvCommandGroup& group = m_History.GetCommandGroup(0);
  ASSERT_EQ(group.GetCommands().size(), 3u);
  EXPECT_EQ(group.GetCommands()[0]->GetDescription(), "probe 1");
  EXPECT_EQ(group.GetCommands()[1]->GetDescription(), "probe 20");
  EXPECT_EQ(group.GetCommands()[2]->GetDescription(), "probe 300");
  EXPECT_EQ(ProbeCommand::s_Total, 0);
  EXPECT_EQ(m_History.GetCommandCount(), 0);
  group.Do();
  EXPECT_EQ(ProbeCommand::s_Total, 321);
}

TEST_F(CommandFiles, ReadingWhileRecordingKeepsTheOpenGroup)
{
  GvCommandGroup& recording = m_History.AppendCommandGroup();
  m_History.SetOpenGroup(&recording);
  const std::string path = m_Folder.Write("one.xml", Probe(5));
  // The reads append twenty groups behind the recording one. A container that moved its elements
  // while growing would leave the open group pointer and the reference above stale.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(m_History.ReadCommandFile(nullptr, path));
  ASSERT_EQ(m_History.GetOpenGroup(), &recording);
  m_History.Add(Set(9, "recorded"));
  EXPECT_EQ(recording.GetCommands().size(), 1u);
  EXPECT_EQ(&m_History.GetCommandGroup(0), &recording);
}

TEST_F(CommandFiles, HostileAndBrokenFilesAreRefusedAndLeaveNothing)
{
  // Nested entities: "a" is ten letters, "b" ten times that and "c" eight times "b", so expanding
  // the value would give 800 letters. The document has to be refused instead of expanded.
  const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                             "<command class=\"gridcommand\" type=\"probe\"><value value=\"&c;\"/></command>";
  const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                               "<command class=\"gridcommand\" type=\"probe\"><value value=\"&x;\"/></command>";
  const std::string externalDtd = "<?xml version=\"1.0\"?><!DOCTYPE c SYSTEM \"http://127.0.0.1:9/c.dtd\">" + Probe(1);
  struct Case
  {
    // The refusal is searched for as a part of the message, since the full text also carries the
    // path of the temporary folder.
    std::string what, content, refusal;
  };
  // Several cases put a good probe before the faulty element, so a command already exists when the
  // read fails and Refusal() can see whether it was destroyed.
  const std::vector<Case> cases = {
    {"entity expansion", laughs, "line 1"},
    {"external entity", external, "line 1"},
    {"external DTD", externalDtd, "line 1"},
    {"not well-formed", "<commands>" + Probe(1), "line 1"},
    {"unknown XML version", "<?xml version=\"1.!0\"?>" + Probe(1), "Command file"},
    {"empty file", "", "Command file"},
    {"two root elements", Probe(1) + "<x/>", "line 1"},
    {"unknown class", "<c>" + Probe(1) + "<command class=\"nocommand\" type=\"probe\"/></c>",
     "Unknown command class \"nocommand\""},
    {"unknown grid type", "<command class=\"gridcommand\" type=\"spray\"/>", "Unknown grid command type \"spray\""},
    {"flood fill", "<c>" + Probe(2) + "<command class=\"gridcommand\" type=\"floodfill\"/></c>", "Implement me"},
    {"network command without a network layer", "<command class=\"networkcommand\" type=\"addnode\"/>",
     "The network command \"addnode\" cannot be built here"},
    {"unknown network type", "<command class=\"networkcommand\" type=\"move\"/>",
     "Unknown network command type \"move\""},
    {"missing value", "<command class=\"gridcommand\" type=\"probe\"/>", "Command element without value"},
    {"number with a blank",
     "<c>" + Probe(1) +
       "<command class=\"gridcommand\" type=\"probe\"><value value=\"3 \"/>"
       "</command></c>",
     "a number that cannot be read"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string refusal = Refusal(c.content);
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
  }
  EXPECT_NE(Refusal("").find("commands.xml"), std::string::npos) << "the refusal names the file";

  try
  {
    // A file that is absent raises a FileException, which carries the system's reason besides the
    // message. An exception of another type would leave this block and fail the test.
    m_History.ReadCommandFile(nullptr, m_Folder / "missing.xml");
    ADD_FAILURE() << "no exception";
  }
  catch (const ArdentaLib::FileException& error)
  {
    EXPECT_NE(std::string(error.what()).find("cannot be opened"), std::string::npos) << error.what();
    EXPECT_EQ(error.Reason(), std::strerror(ENOENT));
  }
}

TEST_F(CommandFiles, OnlyRegularFilesWithinTheLimitAreRead)
{
  // The open of a pipe waited for a writer; /dev/null stands for the
  // devices, /dev/zero among them, which was read into memory without end.
  const GuardedPipe pipe(m_Folder / "pipe.xml");
  // Larger than the limit without taking the room: the size is all that
  // counts.
  const std::string large = m_Folder.Write("large.xml", Probe(1));
  // One byte above the limit, the smallest size that must be refused. The content is still one
  // valid command, so the size is the sole ground for refusal.
  std::filesystem::resize_file(large, GvCommandXml::kMaxCommandFileBytes + 1);
  struct Case
  {
    std::string path, refusal;
  };
  const std::vector<Case> cases = {
    {pipe.Path(), "is not a regular file"}, {"/dev/null", "is not a regular file"}, {large, "is larger than 64 MB"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    std::string refusal = "(nothing thrown)";
    try
    {
      m_History.ReadCommandFile(nullptr, c.path);
    }
    catch (const ArdentaLib::Exception& error)
    {
      refusal = error.what();
      EXPECT_EQ(error.File(), c.path);
    }
    // The message has to start its reason with the quoted path, so the comparison covers that
    // layout as well as the reason.
    EXPECT_NE(refusal.find("Command file \"" + c.path + "\": " + c.refusal), std::string::npos) << refusal;
  }
  EXPECT_FALSE(pipe.Waited());
  EXPECT_EQ(m_History.GetCommandGroupCount(), 0);
}

// A long recording, laid out as the history writes it: every command is
// read, in order. Reading used to take time growing with the square of the
// commands, many minutes for these.
TEST_F(CommandFiles, ALongRecordingIsReadWhole)
{
  constexpr int kCommands = 30000;
  std::string content = "<?xml version=\"1.0\"?>\n<commands>\n";
  for (int i = 1; i <= kCommands; ++i)
    content += "  <command class=\"gridcommand\" type=\"probe\">\n    <rowCol row=\"1\" col=\"2\"/>\n    <value value=\"" +
               std::to_string(i) + "\"/>\n  </command>\n";
  content += "</commands>\n";
  ASSERT_TRUE(m_History.ReadCommandFile(nullptr, m_Folder.Write("long.xml", content)));
  const auto& commands = m_History.GetCommandGroup(0).GetCommands();
  ASSERT_EQ(commands.size(), std::size_t(kCommands));
  EXPECT_EQ(commands.front()->GetDescription(), "probe 1");
  // Numbering starts at 1 while the index starts at 0, so index 15000 must hold "probe 15001". A
  // command lost or swapped in the first half would show here.
  EXPECT_EQ(commands[kCommands / 2]->GetDescription(), "probe " + std::to_string(kCommands / 2 + 1));
  EXPECT_EQ(commands.back()->GetDescription(), "probe " + std::to_string(kCommands));
}

TEST(CommandXml, NumbersAreWholeTextsInTheCLocale)
{
  EXPECT_EQ(GvCommandXml::DoubleText(1.5), "1.5");
  // Seventeen significant digits are enough for a double to be read back bit for bit, which is why
  // the exact comparison with 0.1 below can hold.
  EXPECT_EQ(GvCommandXml::DoubleText(0.1), "0.10000000000000001");
  EXPECT_EQ(GvCommandXml::DoubleText(-1234567.25), "-1234567.25");
  EXPECT_EQ(GvCommandXml::TextToDouble("0.10000000000000001"), 0.1);
  EXPECT_EQ(GvCommandXml::TextToDouble("-2e3"), -2000);
  EXPECT_EQ(GvCommandXml::TextToInt("-12"), -12);
  EXPECT_EQ(GvCommandXml::IntText(-12), "-12");

  for (const char* bad : {"", " 1.5", "1.5 ", "1,5", "1.5x", "x", "--1"})
    EXPECT_THROW(GvCommandXml::TextToDouble(bad), boost::bad_lexical_cast) << '"' << bad << '"';
  // Nothing is rounded, trimmed or read as hexadecimal: "1.0" is refused although its value is
  // whole, and 99999999999 does not fit a 32-bit int.
  for (const char* bad : {"", "1.0", " 2", "2 ", "99999999999", "0x10"})
    EXPECT_THROW(GvCommandXml::TextToInt(bad), boost::bad_lexical_cast) << '"' << bad << '"';
}

TEST(CommandXml, CommandCellsAndClassesAreCheckedBeforeUse)
{
  GvCommandXml::XercesScope xerces;
  using namespace xercesc;
  GvCommandXml::DocumentPtr document = GvCommandXml::NewDocument("command");
  DOMElement* command = document->getDocumentElement();
  // The cell element lies two levels below the command, so ReadCommandCell() has to search the
  // descendants and not just the direct children.
  DOMElement* rowCol = GvCommandXml::AppendChildElement(GvCommandXml::AppendChildElement(command, "data"), "rowCol");

  struct Case
  {
    const char *row, *col;
    bool accepted;
  };
  // The grid has 3 rows and 4 columns, so 2,3 is the last valid cell. Row 3 and column 4 are the
  // first ones outside, and negative indices are refused too.
  const Case cases[] = {{"0", "0", true},  {"2", "3", true},   {"3", "0", false},
                        {"0", "4", false}, {"-1", "0", false}, {"0", "-1", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.row) + "," + c.col);
    GvCommandXml::SetAttribute(rowCol, "row", c.row);
    GvCommandXml::SetAttribute(rowCol, "col", c.col);
    if (c.accepted)
      EXPECT_EQ(GvCommandXml::ReadCommandCell(command, 3, 4), (GvCellLocation{std::stoi(c.row), std::stoi(c.col)}));
    else
      EXPECT_THROW(GvCommandXml::ReadCommandCell(command, 3, 4), ArdentaLib::FormatException);
  }
  // Class ids count from 0, so with 7 classes 6 is the last valid one.
  EXPECT_NO_THROW(GvCommandXml::CheckCommandClass(6, 7));
  EXPECT_THROW(GvCommandXml::CheckCommandClass(7, 7), ArdentaLib::FormatException);
  EXPECT_THROW(GvCommandXml::CheckCommandClass(-1, 7), ArdentaLib::FormatException);
}
