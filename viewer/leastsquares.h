#pragma once
// General linear least squares by the normal equations, solved by
// Gauss-Jordan elimination with full pivoting, after the published gaussj,
// lfit and covsrt routines. Numerical failures throw GvNrException.

#include "platform/exception.h"

#include <functional>
#include <string>
#include <vector>

class GvNrException : public ArdentaLib::Exception
{
public:
  explicit GvNrException(const std::string& message) : ArdentaLib::Exception(message) {}
};

// A dense matrix of doubles, row-major, indexed from 0.
class GvNrMatrix
{
public:
  GvNrMatrix(int rows, int columns, double value = 0)
      : m_Rows(rows),
        m_Columns(columns),
        m_Data(static_cast<std::size_t>(rows) * columns, value)
  {
  }
  int Rows() const { return m_Rows; }
  int Columns() const { return m_Columns; }
  double& operator()(int row, int column) { return m_Data[static_cast<std::size_t>(row) * m_Columns + column]; }
  double operator()(int row, int column) const { return m_Data[static_cast<std::size_t>(row) * m_Columns + column]; }

private:
  int m_Rows;
  int m_Columns;
  std::vector<double> m_Data;
};

// Writes "Numerical Recipes run-time error...", the message and
// "...now exiting to system..." to the standard error stream, each on a line
// of its own, and throws GvNrException with the message.
[[noreturn]] void NumericalError(const std::string& message);

// Replaces the square matrix a by its inverse and the columns of b by the
// solutions of a x = b. A singular matrix fails with "gaussj: Singular
// Matrix".
void GaussJordan(GvNrMatrix& a, GvNrMatrix& b);

// The basis functions at x, one value per coefficient.
using GvBasisFunctions = std::function<void(double x, std::vector<double>& values)>;

// Fits y (with standard deviations sigma) by a linear combination of the
// basis functions of x. Only the coefficients whose mask entry is true are
// fitted; the others keep their value in coefficients. covariance becomes
// the full covariance matrix (coefficients × coefficients), with zeros for
// the held coefficients. Fails with "lfit: no parameters to be fitted" when
// the mask holds no true entry.
void LeastSquaresFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& sigma,
                     std::vector<double>& coefficients, const std::vector<bool>& fitMask, GvNrMatrix& covariance,
                     double& chiSquare, const GvBasisFunctions& basis);

// Spreads the covariances of the fitted coefficients (in the top-left
// fitted × fitted block) to their places in the full matrix and sets those
// of the held coefficients to 0.
void SortCovariance(GvNrMatrix& covariance, const std::vector<bool>& fitMask, int fitted);
