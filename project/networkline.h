#pragma once
// One node line of a river or sewer network text file: nine or ten columns
// separated by single tabs.
//
//   1 HydroId      node id, an integer
//   2 type         A, O, R, S or U
//   3 ZVG_Id       an integer
//   4, 5 X, Y      reals
//   6 BovenId's    upstream node ids, integers separated by ';', may be empty
//   7 BenedenId's  downstream node ids, likewise
//   8 benPerBov's  one integer per upstream node, likewise; the line may end
//                  after this column
//   9 uitlaat      outlet coordinates x1;y1;x2;y2..., may be empty, optional
//  10              a real, optional (the overflow percentage of a node)
//
// Numbers are read in the "C" locale: integers in base 10 with an optional
// sign, reals with a decimal point and an optional exponent, each after
// optional blanks. A tab always ends a column: an empty column is never read
// as the number of the next one. A number ends at the first character that
// does not belong to it; that character must be the separator the format
// expects there.
//
// Lines starting with "//" and empty lines are skipped; lines end at LF,
// CR LF or a lone CR; a line longer than 4095 characters is cut there (the
// rest of it is read and dropped).

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Reads the next node line of the file. True when a node was read. False with
// an error text for a malformed line (the outputs read before the fault keep
// their values; the file's position is after that line), false with an empty
// error text at the end of the file.
//
// hydroId is written even when it is no number (then 0). The id lists are
// emptied when their column starts, the outlets after column 8. tenth is -1
// when the line has no tenth column, and 0 when it holds no number.
bool ParseNetworkLine(FILE* file, int& hydroId, char& type, int& zvgId, double& x, double& y,
                      std::vector<int>& upstreamIds, std::vector<int>& downstreamIds, std::vector<int>& perUpstream,
                      std::vector<std::pair<double, double>>& outlets, double& tenth, std::string& error);
