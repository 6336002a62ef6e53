#pragma once
// Reading a river or sewer network text file (one node per line, the format
// of project/networkline.h) into the model core's sewer network.
//
// Each line's node lies in the study-area cell of its X and Y: column
// (X - Xll) / cell size and row rows - 1 - (Y - Yll) / cell size, each
// quotient truncated toward zero and not checked against the extent. Its
// parents are the upstream ids in file order, each with the fraction
// 1 / (that parent's downstream count, from the count list at the same
// position), so parents must come before their children in the file. Its
// outlets are the cells of its outlet coordinate pairs, each with 1 / (the
// number of pairs); a node without pairs discharges in its own cell, except a
// junction, which has no outlets. An overflow's fraction is the tenth
// column / 100 when that is 0 or more, else the default.
//
//   letter   node
//   A, U     outfall
//   O        overflow
//   R        treatment plant, efficiency and untreated fraction 0 (set per
//            substance before a run); the second id is its plant id
//   S        junction

#include <map>
#include <string>

#include "algorithms/studyarea.h"
#include "modelcore/sewernetwork.h"

struct QuaskoNetworkFileReading
{
  // The extent that turns coordinates into cells.
  StudyAreaExtent extent;
  // The overflow fraction of an overflow line without a percentage of its
  // own.
  float defaultOverflowFraction = 0.02f;
  // When set, gets (node id -> plant id) for each plant line whose node id
  // it does not hold yet.
  std::map<long, long>* plantNodes = nullptr;
};

// Adds the nodes of the file to the network, line by line. True at the end
// of the file. False after a message box (OK button) when the file cannot be
// opened (the file message with the path), at a malformed line (the line
// parser's text, or a text naming the file and the node for a downstream-
// count list shorter than the upstream list or a count of 0), or when the
// network refuses a node (the network's text: a repeated id, an unknown
// parent, a parent that cannot have children, a plant in a network without
// plants, a fraction out of range). The nodes read before the failure, and
// their plant links, stay.
bool ReadSewerNetworkFile(const std::string& path, quasko::SewerNetwork<int, float>& network,
                          const QuaskoNetworkFileReading& reading);
