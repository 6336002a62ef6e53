/*
 * Compiles the network template's members once, for int ids and float loads.
 */
#include "modelcore/sewernetwork.h"

namespace quasko
{

// Pairs with the header's extern template; without it, linking would fail.
template class SewerNetwork<int, float>;

} // namespace quasko
