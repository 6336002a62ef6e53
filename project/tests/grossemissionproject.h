#pragma once
// A small gross-emission project made in a test's temporary folder: a
// "TulmorA" settings file of layout 2 over a 2 x 3 study area of 10 m cells,
// and a project database with one data version "Base" and the units g, kg
// and t (1, 1000 and 1000000); the library's legends and palettes folders are
// beside them. Tests open it with the gross-emission
// document, fill it through the document, and read rows back by plain SQL.

#include <memory>
#include <string>

#include "project/dorvikdoc.h"
#include "project/mapdefinitions.h"
#include "recordingmainframe.h"
#include "scopedlibraryfolders.h"
#include "testsupport/databasefixture.h"
#include "testsupport/studyareascopes.h"

class GrossEmissionProject : public DatabaseFixture
{
protected:
  void SetUp() override
  {
    DatabaseFixture::SetUp();
    Sql(R"(INSERT INTO "VERSION" VALUES (1, 0, 'Base', '2020-01-01 00:00:00', 0, '', '');
           INSERT INTO "UNIT_TABLE" VALUES (1, 'g', 'gram', 1), (2, 'kg', 'kilogram', 1000),
                                           (3, 't', 'tonne', 1000000))");
    m_Settings = m_Folder.Write("project.ini", SettingsText(2, "Base"));
  }
  ~GrossEmissionProject() override
  {
    CurrentRegionMaps = nullptr;
    CurrentOverlayMaps = nullptr;
  }

  // The settings file's text for a MinorVersion and a current version.
  static std::string SettingsText(int minorVersion, const std::string& version)
  {
    return "[Quasko]\nMajorVersion=TulmorA\nMinorVersion=" + std::to_string(minorVersion) +
           "\nRows=2\nColumns=3\nXll=0\nYll=0\nCellSize=10\nDatabase=project.db\nCurrentVersion=" + version + "\n";
  }

  // The project opened afresh at the data version, with the recording main
  // frame; the test fails when it does not open.
  std::unique_ptr<DorvikDoc> Open(const std::string& version = "Base")
  {
    m_Folder.Write("project.ini", SettingsText(2, version));
    auto doc = std::make_unique<DorvikDoc>();
    doc->SetMainFrame(&m_Frame);
    EXPECT_TRUE(doc->OnOpenDocument(m_Settings)) << (m_Messages.Count() ? m_Messages.Last().text : "");
    return doc;
  }

  ScopedLibraryFolders m_LibraryFolders{m_Folder / "Legends", m_Folder / "Palettes"};
  ScopedStudyArea m_StudyArea{StudyArea};
  ScopedProjectPath m_ProjectPath{ProjectPath};
  RecordingMainFrame m_Frame;
  std::string m_Settings;
};
