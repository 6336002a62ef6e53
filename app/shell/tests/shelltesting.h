#pragma once
// What the shell's window tests share: an application object with its
// profile in a temporary folder, recorded message boxes and file choices,
// project documents whose opening the test decides, and settings files.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "app/core/commandids.h"
#include "app/core/viewkinds.h"
#include "app/docview/resultchoice.h"
#include "app/shell/childframe.h"
#include "app/shell/mainframe.h"
#include "app/shell/quaskoapp.h"
#include "app/shell/toolbarcombobox.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"
#include "project/basedoc.h"
#include "project/rootsector.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/tests/computefixture.h"
#include "project/tests/demoproject.h"
#include "testsupport/recordingfilechooser.h"
#include "testsupport/studyareascopes.h"
#include "testsupport/tempfolder.h"

// A model run of one substance over the whole sector tree, as the model-run
// view runs it; false when the run did not start.
inline bool RunOverTheTree(QuaskoBaseDoc& doc, QuaskoSubstance* substance)
{
  QuaskoModelRunController run(doc);
  run.SetSubstances({substance});
  run.SetNodes({&doc.GetRootSector()});
  if (!run.Start())
    return false;
  computetest::SilentProgress progress;
  run.ComputeAll(progress);
  return true;
}

// The group and substance entry a new selection pane starts from, as if
// chosen earlier in the process (-1: nothing chosen yet), so that no earlier
// test's choice is taken for the user's.
inline void RememberChoice(int group, int substanceEntry)
{
  RememberedGroupIndex() = group;
  RememberedSubstanceEntry() = substanceEntry;
}

// A menu command sent to the main frame, as its menu or tool bar sends it.
inline void SendMenuCommand(wxWindow* frame, int command)
{
  wxCommandEvent chosen(wxEVT_MENU, ToolkitId(command));
  chosen.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(chosen);
}

// A choice in a main-frame combo box: the item whose key is given.
inline void ChooseInCombo(int command, const std::string& key)
{
  CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(command);
  ASSERT_NE(box, nullptr);
  for (int i = 0; i < static_cast<int>(box->GetCount()); ++i)
    if (box->GetItemKey(i) == key)
    {
      box->SelectItem(i, true);
      return;
    }
  FAIL() << "no item " << key << " in combo " << command;
}

// A project document that opens every settings file whose first line is
// not "fail"; it remembers what it opened.
class TestProjectDoc : public QuaskoBaseDoc
{
public:
  bool OnOpenDocument(const std::string& path) override
  {
    std::ifstream file(path);
    std::string first;
    std::getline(file, first);
    return first != "fail";
  }
};

class ShellTest : public ::testing::Test
{
protected:
  ShellTest() { m_App->SetProfileFile(m_Folder / "profile.ini"); }

  ~ShellTest() override
  {
    if (CMainFrame* frame = m_App->GetMainFrame())
      frame->Destroy();
    PumpIdle();
    if (!m_Exited)
      m_App->ExitInstance();
  }

  int Exit()
  {
    m_Exited = true;
    return m_App->ExitInstance();
  }

  // Gives both project kinds the test's document class and starts.
  bool Start()
  {
    for (int kind : {kProjectKindWaterModel, kProjectKindGrossEmission})
      m_App->SetDocumentClass(kind, [] { return std::make_unique<TestProjectDoc>(); });
    return m_App->InitInstance();
  }

  // A settings file of that MajorVersion in the test's folder.
  std::string Settings(const std::string& name, const std::string& majorVersion, bool opens = true)
  {
    return m_Folder.Write(name, std::string(opens ? "" : "fail") + "\n[Quasko]\nMajorVersion=" + majorVersion +
                                  "\nMinorVersion=3\n");
  }

  // The profile as written at shut-down, read back.
  std::string ProfileValue(const std::string& key)
  {
    wxFileConfig profile(wxEmptyString, wxEmptyString, wxString::FromUTF8(m_Folder / "profile.ini"), wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
    return profile.Read(wxString::FromUTF8(key), "<absent>").utf8_string();
  }

  void WriteProfile(const std::string& content) { m_Folder.Write("profile.ini", content); }

  // Starts the program and opens a copy of the demo project's gross-emission
  // twin (its settings file beside the water-model one) into doc; the test
  // fails fatally when the demo is missing or the twin does not open as a
  // gross-emission project. Call it through ASSERT_NO_FATAL_FAILURE.
  void OpenGrossEmissionTwin(QuaskoBaseDoc*& doc)
  {
    const std::string water = CopyDemoProject(m_Folder);
    ASSERT_FALSE(water.empty());
    ASSERT_TRUE(m_App->InitInstance());
    doc = m_App->OpenDocumentFile((std::filesystem::path(water).parent_path() / "demo-gross.ini").string());
    ASSERT_NE(doc, nullptr) << m_Messages.Last().text;
    ASSERT_EQ(m_App->GetOpenKind(), kProjectKindGrossEmission);
  }

  // Lets the toolkit finish deferred work (destroyed windows go at idle).
  static void PumpIdle()
  {
    for (int i = 0; i < 5; ++i)
    {
      wxTheApp->Yield(true);
      wxTheApp->ProcessIdle();
    }
  }

  // Destroys the window and waits until it is gone.
  static bool CloseAndWait(wxWindow* window)
  {
    wxWeakRef<wxWindow> ref(window);
    window->Close();
    return TulmorTesting::PumpEventsUntil([&ref] {
      wxTheApp->ProcessIdle();
      return !ref;
    });
  }

  bool m_Exited = false;
  TempFolder m_Folder;
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_MessageScope{m_Messages};
  RecordingFileChooser m_Files;
  ArdentaLib::ScopedFileChooser m_FileScope{m_Files};
  std::unique_ptr<CQuasko_MDIApp> m_App = std::make_unique<CQuasko_MDIApp>();
};

// A started program with a water-model project open: its sources window is
// the active child frame.
class ProjectShellTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Start());
    m_Frame = m_App->GetMainFrame();
    ASSERT_NE(m_App->OpenDocumentFile(Settings("demo.ini", "Quasko")), nullptr);
    m_Sources = dynamic_cast<CChildFrame*>(m_Frame->GetActiveChild());
    ASSERT_NE(m_Sources, nullptr);
  }

  CChildFrame* Show(int viewKind)
  {
    TulmorFrame* shown = m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(viewKind));
    return dynamic_cast<CChildFrame*>(shown);
  }

  CMainFrame* m_Frame = nullptr;
  CChildFrame* m_Sources = nullptr;
};

// A started program with a copy of the demo project open.
class DemoShellTest : public ShellTest
{
protected:
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(m_Settings.empty());
    ASSERT_TRUE(m_App->InitInstance());
    m_Frame = m_App->GetMainFrame();
    m_Doc = m_App->OpenDocumentFile(m_Settings);
    ASSERT_NE(m_Doc, nullptr) << m_Messages.Last().text;
  }

  std::string m_Settings;
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
  QuaskoBaseDoc* m_Doc = nullptr;
  CMainFrame* m_Frame = nullptr;
};

// The copy of the demo project after a model run of its first substance
// over the whole tree, with no choice remembered from an earlier test.
class DemoRunShellTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(DemoShellTest::SetUp());
    RememberChoice(-1, -1);
    m_Substance = m_Doc->GetSubstances().GetGroups().at(0)->GetSubstances().at(0);
    ASSERT_TRUE(RunOverTheTree(*m_Doc, m_Substance));
    m_Messages.Clear();
  }

  QuaskoSubstance* m_Substance = nullptr;
};
