#pragma once
// A callback that a host hands to the library: override the call it uses.

#include <string>

namespace ArdentaLib
{

class GvCallbackBase
{
public:
  virtual void operator()(void* /*data*/, const std::string& /*text*/) const {}
  virtual void operator()() const {}
  // Pure: only a subclass can be made.
  virtual ~GvCallbackBase() = 0;
};

inline GvCallbackBase::~GvCallbackBase() = default;

} // namespace ArdentaLib
