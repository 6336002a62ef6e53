#pragma once
// An emission explanatory variable: a raster of the study area by which a
// diffuse source spreads its emission. The variable owns at most one
// distribution algorithm, which holds its parameters and computes the raster,
// and the grid of its last successful computation.

#include <memory>
#include <string>

#include "project/dbobject.h"

class QuaskoAlgorithm;
namespace quasko
{
template <class T>
class Grid;
}

// The fixed message numbers of this class: 20580 "the grid of a variable
// could not be computed", with the variable's name and the reason.
constexpr unsigned kComputeVariableFailedMessageId = 20580;

class QuaskoEEVariable : public QuaskoDBObject
{
public:
  // Id 0, dimension -1, empty unit, no grid, no algorithm.
  explicit QuaskoEEVariable(const std::string& name = std::string());
  ~QuaskoEEVariable() override;
  QuaskoEEVariable(const QuaskoEEVariable&) = delete;
  QuaskoEEVariable& operator=(const QuaskoEEVariable&) = delete;

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  // 0 points, 1 lines, 2 areas; -1 until an algorithm is chosen.
  int GetDimension() const { return m_Dimension; }
  void SetDimension(int dimension) { m_Dimension = dimension; }

  const std::string& GetUnit() const { return m_Unit; }
  // Stored trimmed.
  void SetUnit(const std::string& unit) { m_Unit = TrimName(unit); }

  // The display name of the algorithm (column ALGORITHM); empty when none.
  const std::string& GetAlgorithmName() const { return m_AlgorithmName; }
  // For loaders that keep a stored name whose algorithm could not be made.
  void SetAlgorithmName(const std::string& name) { m_AlgorithmName = name; }

  QuaskoAlgorithm* GetAlgorithm() const { return m_Algorithm.get(); }
  // Deletes the previous algorithm, takes the new one (may be null) and its
  // display name ("" for null). The grid, the dimension and the flags stay
  // as they are.
  void SetAlgorithm(std::unique_ptr<QuaskoAlgorithm> algorithm);

  // Drops the grid, then computes a new one. False, without a message, when
  // there is no algorithm or it cannot compute; true when the algorithm ran,
  // also when it gave no grid (it has then said why). When the computation
  // throws, one message box names the variable and the reason, and the
  // answer is false with no grid. Safe on the model-run worker thread.
  bool ComputeGrid();

  // The grid, computed first when there is none; may still be null. The
  // variable keeps ownership.
  quasko::Grid<float>* GetGrid();
  // The grid as it is, without computing.
  quasko::Grid<float>* GetGridIfComputed() const { return m_Grid.get(); }

private:
  int m_Id = 0;
  int m_Dimension = -1;
  std::string m_Unit;
  std::unique_ptr<quasko::Grid<float>> m_Grid;
  std::string m_AlgorithmName;
  std::unique_ptr<QuaskoAlgorithm> m_Algorithm;
};

// Why a source of the variable cannot be computed when the variable holds no
// grid (its computation failed, after its own message).
std::string VariableWithoutGrid(const QuaskoEEVariable& variable);
// Why a source whose variable link names no variable (the id it was stored
// with) cannot be computed.
std::string MissingVariable(const std::string& source, int id);

// The reason text ComputeGrid shows for the exception being handled; call it
// only inside a catch block.
std::string ComputeFailureReason();
