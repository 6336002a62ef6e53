/*
 * Defines the process-wide study area, initially all zero, and project path.
 */
#include "algorithms/studyarea.h"

StudyAreaExtent StudyArea;
std::string ProjectPath;
