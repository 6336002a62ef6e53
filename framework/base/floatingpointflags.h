#pragma once
// Checks of the processor's floating-point error flags after a computation:
// overflow, division by zero and invalid operations are counted, reported in
// a message box (unless switched off) and cleared. Inexact results, underflow
// and denormals are not errors and are cleared silently.

namespace ArdentaLib
{

// Status bits in the classic Windows layout, as the checks report them.
enum FpStatusBits : unsigned
{
  FP_SW_INEXACT = 0x1,
  FP_SW_UNDERFLOW = 0x2,
  FP_SW_OVERFLOW = 0x4,
  FP_SW_ZERODIVIDE = 0x8,
  FP_SW_INVALID = 0x10,
  FP_SW_DENORMAL = 0x80000,
};

// The raised flags of this thread in the bits above.
unsigned ReadFpStatus();

void ClearFpErrorCount();
unsigned int GetFpErrorCount();
// Whether a detected error is shown in a message box (on by default).
void SetFpErrorMsgBox(bool on);

// Reads and clears the flags; counts and reports an error as described
// above. The message names the place given.
void HandleFpFlags_NonInlined(const char* file, int line);
void HandleFpFlags_NonInlined(const char* what, const char* where, const char* file, int line);
void HandleFpFlags_NonInlined(const char* what, const char* where);

} // namespace ArdentaLib
