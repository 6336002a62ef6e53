// Spline table files: the tabular form (functions one after another, as a
// host reads them) and the compact form. The first byte of the input picks
// the reader; the rest is the file. A table read without a complaint must
// evaluate everywhere, by straight lines and by the cubic spline, without
// an exception.

#include "fuzzing.h"
#include "quietmessages.h"

#include "framework/services/cspline.h"
#include "framework/base/stdiofile.h"

namespace
{
void Evaluate(CSpline& spline)
{
  const double xs[] = {-1e300, -1, 0, 0.5, 1, 2.5, 1e300};
  for (const CSpline::GvSplineMethod method : {CSpline::eLinear, CSpline::eSpline})
  {
    spline.SetMethod(method);
    for (unsigned i = 0; i < spline.GetSize(); ++i)
    {
      spline.Evaluate(spline.GetXAt(i));
      if (i + 1 < spline.GetSize())
        spline.Evaluate((spline.GetXAt(i) + spline.GetXAt(i + 1)) / 2);
    }
    for (const double x : xs)
      spline.Evaluate(x);
  }
  spline.ComputeMinMaxY();
  spline.Simplify(0.01);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  fuzzing::QuietMessages();
  ArdentaLib::CStdioFile file;
  if (!file.Open(fuzzing::InputFile(data + 1, size - 1, "input.txt"), ArdentaLib::CFile::modeRead))
    return 0;
  if (data[0] % 2)
  {
    CSpline spline;
    if (spline.OnRead2(file))
      Evaluate(spline);
    return 0;
  }
  // Each function read takes at least one line, so this ends.
  for (int function = 1; function <= 64 && file.IsOpen(); ++function)
  {
    CSpline spline;
    if (!spline.OnRead(file, function))
      break;
    Evaluate(spline);
  }
  return 0;
}
