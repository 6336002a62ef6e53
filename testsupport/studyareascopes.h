#pragma once
// The open project's process-wide values (algorithms/studyarea.h) set for a
// test and put back when the scope ends. Tests that use them link
// QuaskoAlgorithms.

#include <string>

#include "algorithms/studyarea.h"

// Sets the study area for a test and restores the previous one.
class ScopedStudyArea
{
public:
  explicit ScopedStudyArea(const StudyAreaExtent& extent) : m_Previous(StudyArea) { StudyArea = extent; }
  ~ScopedStudyArea() { StudyArea = m_Previous; }
  ScopedStudyArea(const ScopedStudyArea&) = delete;
  ScopedStudyArea& operator=(const ScopedStudyArea&) = delete;

private:
  StudyAreaExtent m_Previous;
};

// Sets ProjectPath (the settings file whose folder resolves relative paths)
// for a test and puts the previous value back.
class ScopedProjectPath
{
public:
  explicit ScopedProjectPath(const std::string& path) : m_Previous(ProjectPath) { ProjectPath = path; }
  ~ScopedProjectPath() { ProjectPath = m_Previous; }
  ScopedProjectPath(const ScopedProjectPath&) = delete;
  ScopedProjectPath& operator=(const ScopedProjectPath&) = delete;

private:
  std::string m_Previous;
};
