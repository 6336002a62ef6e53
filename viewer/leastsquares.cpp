/*
 * Fits a weighted linear combination of basis functions by building the normal equations and
 * inverting them in place. LeastSquaresFit drives the steps: GaussJordan overwrites both of its
 * arguments, so the right-hand side comes back as the fitted coefficients and the matrix as their
 * covariances. SortCovariance then spreads that compact block over the full matrix. Numerical
 * failures leave through NumericalError, which throws, so no result code has to be tested.
 */
#include "viewer/leastsquares.h"

#include <cmath>
#include <iostream>
#include <utility>

void NumericalError(const std::string& message)
{
  std::cerr << "Numerical Recipes run-time error...\n" << message << "\n...now exiting to system...\n";
  throw GvNrException(message);
}

void GaussJordan(GvNrMatrix& a, GvNrMatrix& b)
{
  const int n = a.Rows();
  const int m = b.Columns();
  std::vector<int> indexColumn(n), indexRow(n), pivoted(n, 0);
  for (int i = 0; i < n; ++i)
  {
    // Full pivoting: the largest element not in a row or column used yet.
    // A matrix of NaNs finds none, which is as singular as a zero pivot.
    double largest = 0;
    int pivotRow = -1;
    int pivotColumn = -1;
    for (int j = 0; j < n; ++j)
    {
      if (pivoted[j] == 1)
        continue;
      for (int k = 0; k < n; ++k)
      {
        // With >= a zero element can still be chosen, so a remainder of zeros yields a pivot that
        // the zero test below rejects.
        if (pivoted[k] == 0 && std::fabs(a(j, k)) >= largest)
        {
          largest = std::fabs(a(j, k));
          pivotRow = j;
          pivotColumn = k;
        }
      }
    }
    if (pivotColumn < 0)
      NumericalError("gaussj: Singular Matrix");
    ++pivoted[pivotColumn];
    // The pivot goes onto the diagonal; the columns are put back at the end.
    if (pivotRow != pivotColumn)
    {
      for (int l = 0; l < n; ++l)
        std::swap(a(pivotRow, l), a(pivotColumn, l));
      for (int l = 0; l < m; ++l)
        std::swap(b(pivotRow, l), b(pivotColumn, l));
    }
    indexRow[i] = pivotRow;
    indexColumn[i] = pivotColumn;
    if (a(pivotColumn, pivotColumn) == 0.0)
      NumericalError("gaussj: Singular Matrix");
    const double inverse = 1.0 / a(pivotColumn, pivotColumn);
    // Storing 1 before the scaling lets the inverse grow in a itself: a 1 × 1 matrix holding 4
    // becomes 1 * 0.25 = 0.25.
    a(pivotColumn, pivotColumn) = 1.0;
    for (int l = 0; l < n; ++l)
      a(pivotColumn, l) *= inverse;
    for (int l = 0; l < m; ++l)
      b(pivotColumn, l) *= inverse;
    for (int ll = 0; ll < n; ++ll)
    {
      if (ll == pivotColumn)
        continue;
      const double factor = a(ll, pivotColumn);
      // The factor is saved first, because this element is cleared to receive its part of the
      // inverse.
      a(ll, pivotColumn) = 0.0;
      for (int l = 0; l < n; ++l)
        a(ll, l) -= a(pivotColumn, l) * factor;
      for (int l = 0; l < m; ++l)
        b(ll, l) -= b(pivotColumn, l) * factor;
    }
  }
  // Row swaps made on a turn into column swaps of its inverse, and they must be undone last to
  // first.
  for (int l = n - 1; l >= 0; --l)
  {
    if (indexRow[l] != indexColumn[l])
      for (int k = 0; k < n; ++k)
        std::swap(a(k, indexRow[l]), a(k, indexColumn[l]));
  }
}

void LeastSquaresFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& sigma,
                     std::vector<double>& coefficients, const std::vector<bool>& fitMask, GvNrMatrix& covariance,
                     double& chiSquare, const GvBasisFunctions& basis)
{
  const int count = static_cast<int>(coefficients.size());
  int fitted = 0;
  for (int j = 0; j < count; ++j)
    if (fitMask[j])
      ++fitted;
  if (fitted == 0)
    NumericalError("lfit: no parameters to be fitted");

  GvNrMatrix normal(fitted, fitted);
  GvNrMatrix beta(fitted, 1);
  std::vector<double> values(count);
  for (std::size_t i = 0; i < x.size(); ++i)
  {
    basis(x[i], values);
    double ym = y[i];
    // The share of the held coefficients is taken off y, so the fit explains only what remains.
    if (fitted < count)
      for (int j = 0; j < count; ++j)
        if (!fitMask[j])
          ym -= coefficients[j] * values[j];
    const double weight = 1.0 / (sigma[i] * sigma[i]);
    // l runs over all coefficients, j and k over the fitted ones, and only the lower triangle is
    // summed. With the mask true, false, true, l = 2 fills row 1, columns 0 and 1.
    for (int j = 0, l = 0; l < count; ++l)
    {
      if (!fitMask[l])
        continue;
      const double wt = values[l] * weight;
      for (int k = 0, mm = 0; mm <= l; ++mm)
        if (fitMask[mm])
          normal(j, k++) += wt * values[mm];
      beta(j++, 0) += ym * wt;
    }
  }
  // GaussJordan reads the whole matrix, so the upper triangle is mirrored first.
  for (int j = 1; j < fitted; ++j)
    for (int k = 0; k < j; ++k)
      normal(k, j) = normal(j, k);
  GaussJordan(normal, beta);

  for (int j = 0, l = 0; l < count; ++l)
    if (fitMask[l])
      coefficients[l] = beta(j++, 0);
  chiSquare = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
  {
    basis(x[i], values);
    double sum = 0.0;
    for (int j = 0; j < count; ++j)
      sum += coefficients[j] * values[j];
    const double residual = (y[i] - sum) / sigma[i];
    chiSquare += residual * residual;
  }

  covariance = GvNrMatrix(count, count);
  for (int j = 0; j < fitted; ++j)
    for (int k = 0; k < fitted; ++k)
      covariance(j, k) = normal(j, k);
  SortCovariance(covariance, fitMask, fitted);
}

void SortCovariance(GvNrMatrix& covariance, const std::vector<bool>& fitMask, int fitted)
{
  const int count = covariance.Rows();
  for (int i = fitted; i < count; ++i)
    for (int j = 0; j <= i; ++j)
      covariance(i, j) = covariance(j, i) = 0.0;
  int k = fitted - 1;
  // Going backwards keeps k <= j, so no block entry is displaced before its own move. With the
  // mask true, false, true, index 1 moves to 2, then 0 stays at 0.
  for (int j = count - 1; j >= 0; --j)
  {
    if (!fitMask[j])
      continue;
    for (int i = 0; i < count; ++i)
      std::swap(covariance(i, k), covariance(i, j));
    for (int i = 0; i < count; ++i)
      std::swap(covariance(k, i), covariance(j, i));
    --k;
  }
}
