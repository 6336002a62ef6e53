#pragma once
// Legend files are named after display names (layers, their attributes,
// variables, outputs, region maps) and live in the legends folder: every
// name becomes part of one safe file name there, so no name reaches
// another folder.
//
// @warning No wx header here.

#include <string>

// The name as part of one file name in the legends folder: '/', '\\', ':'
// and control characters are written as '%' and two upper-case hex digits
// (':' because a legend name holding one would be taken for a path);
// ordinary names come back unchanged.
std::string LegendNameComponent(const std::string& name);
