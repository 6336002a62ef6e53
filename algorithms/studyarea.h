#pragma once
// The open project's study area and settings-file path: process-wide values
// written by the settings readers when a project is opened and read by the
// algorithms, the readers and the path streamer. They live in this one
// shared library (QuaskoAlgorithms) so that every module sees the same
// values; never copy them into a static library.
//
// Written only while a project is being opened, before any worker thread of
// that project starts; readers take no lock.

#include <string>

struct StudyAreaExtent
{
  int rows = 0;
  int columns = 0;
  double xll = 0.0; // lower-left corner x
  double yll = 0.0; // lower-left corner y
  double cellSize = 0.0;
};

extern StudyAreaExtent StudyArea;

// The full path of the open project's settings file; empty before a project
// is opened. Its folder is the base of every relative path the project
// stores.
extern std::string ProjectPath;
