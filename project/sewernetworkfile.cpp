#include "project/sewernetworkfile.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "project/networkline.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "platform/regularfile.h"

namespace
{

using Network = quasko::SewerNetwork<int, float>;

struct FileCloser
{
  void operator()(FILE* file) const { std::fclose(file); }
};

// Toward zero, and saturated: a coordinate far outside the study area (or
// no number at all) gives a cell outside it rather than undefined behaviour.
int Truncate(double value)
{
  if (std::isnan(value))
    return std::numeric_limits<int>::min();
  if (value <= std::numeric_limits<int>::min())
    return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max())
    return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// The truncation toward zero keeps a point a fraction of a cell left of or
// below the corner in the first column or the last row.
quasko::GridLocation CellOf(double x, double y, const StudyAreaExtent& extent)
{
  const int column = Truncate((x - extent.xll) / extent.cellSize);
  const long long row = static_cast<long long>(extent.rows) - 1 - Truncate((y - extent.yll) / extent.cellSize);
  return quasko::GridLocation(Truncate(static_cast<double>(row)), column);
}

// One node line turned into the network's arguments.
struct NodeLine
{
  int id = 0;
  char type = 0;
  int plantId = 0;
  double x = 0.0;
  double y = 0.0;
  std::vector<int> upstream;
  std::vector<int> downstream;
  std::vector<int> countsPerUpstream;
  std::vector<std::pair<double, double>> outletCoordinates;
  double percentage = -1.0;
};

// The parent fractions; an empty text, or why the line cannot give them.
std::string ParentFractions(const NodeLine& line, std::vector<float>& fractions)
{
  fractions.clear();
  if (line.countsPerUpstream.size() < line.upstream.size())
    return "gives " + std::to_string(line.countsPerUpstream.size()) + " downstream counts (benPerBov's) for " +
           std::to_string(line.upstream.size()) + " upstream nodes";
  for (std::size_t i = 0; i < line.upstream.size(); ++i)
  {
    if (line.countsPerUpstream[i] == 0)
      return "gives the downstream count 0 for upstream node " + std::to_string(line.upstream[i]);
    fractions.push_back(static_cast<float>(1.0 / line.countsPerUpstream[i]));
  }
  return std::string();
}

void AddNode(Network& network, const NodeLine& line, const std::vector<float>& parentFractions,
             const QuaskoNetworkFileReading& reading)
{
  std::vector<quasko::GridLocation> outlets;
  std::vector<float> outletFractions;
  if (!line.outletCoordinates.empty())
  {
    const float share = static_cast<float>(1.0 / line.outletCoordinates.size());
    for (const auto& [x, y] : line.outletCoordinates)
    {
      outlets.push_back(CellOf(x, y, reading.extent));
      outletFractions.push_back(share);
    }
  }
  else if (line.type != 'S')
  {
    outlets.push_back(CellOf(line.x, line.y, reading.extent));
    outletFractions.push_back(1.0f);
  }

  switch (line.type)
  {
  case 'A':
  case 'U':
    network.AddOutfall(line.id, line.upstream, parentFractions, outlets, outletFractions);
    break;
  case 'O':
  {
    const float overflow =
      line.percentage >= 0 ? static_cast<float>(line.percentage / 100.0) : reading.defaultOverflowFraction;
    network.AddOverflow(line.id, overflow, line.upstream, parentFractions, outlets, outletFractions);
    break;
  }
  case 'R':
    network.AddWwtp(line.id, 0.0f, 0.0f, line.upstream, parentFractions, outlets, outletFractions);
    if (reading.plantNodes)
      reading.plantNodes->emplace(line.id, line.plantId);
    break;
  case 'S':
    network.AddJunction(line.id, line.upstream, parentFractions);
    break;
  default:
    // The line parser accepts no other letter.
    break;
  }
}

// The number of the line that ends just before offset (1-based), counting
// LF, CR LF and a lone CR as one line end; read again only for a message.
int LineEndingAt(const std::string& path, long offset)
{
  std::unique_ptr<FILE, FileCloser> file(ArdentaLib::OpenRegularFile(path, "rb"));
  int line = 1;
  int previous = 0;
  for (long i = 0; file && i + 1 < offset; ++i)
  {
    const int c = std::fgetc(file.get());
    if (c == EOF)
      break;
    if (c == '\n' ? previous != '\r' : c == '\r')
      ++line;
    previous = c;
  }
  return line;
}

// "Network file '...', line n: " for a message about the line just read.
std::string Where(const std::string& path, FILE* file)
{
  return "Network file '" + path + "', line " + std::to_string(LineEndingAt(path, std::ftell(file))) + ": ";
}

} // namespace

bool ReadSewerNetworkFile(const std::string& path, Network& network, const QuaskoNetworkFileReading& reading)
{
  std::unique_ptr<FILE, FileCloser> file(ArdentaLib::OpenRegularFile(path, "r"));
  if (!file)
  {
    ShowResourceMessage(path);
    return false;
  }

  NodeLine line;
  std::string error;
  std::vector<float> parentFractions;
  try
  {
    while (ParseNetworkLine(file.get(), line.id, line.type, line.plantId, line.x, line.y, line.upstream,
                            line.downstream, line.countsPerUpstream, line.outletCoordinates, line.percentage, error))
    {
      const std::string fault = ParentFractions(line, parentFractions);
      if (!fault.empty())
      {
        ArdentaLib::ShowApplicationMessage(Where(path, file.get()) + "node " + std::to_string(line.id) + " " + fault +
                                           ".");
        return false;
      }
      AddNode(network, line, parentFractions, reading);
    }
  }
  catch (const std::exception& e)
  {
    // The network refused the node of this line.
    ArdentaLib::ShowApplicationMessage(Where(path, file.get()) + "node " + std::to_string(line.id) + ": " + e.what());
    return false;
  }
  if (!error.empty())
  {
    ArdentaLib::ShowApplicationMessage(Where(path, file.get()) + error);
    return false;
  }
  return true;
}
