#pragma once
// A library that the program loads when it first calls it, not at start-up
// (a delay-loaded library): the parts in gdal/,
// curl/, odbc/ and xlsxwriter/ define the library's functions, hidden in
// each library of ours that calls them, as calls through pointers looked up
// here on first use. Header-only, for those static parts.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace ArdentaLib
{

// The library of that soname, loaded on the first call. A library that
// cannot be loaded ends the program, as the loader refuses to start a
// program whose library is missing.
inline void* LoadOnDemand(const char* soname)
{
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
  {
    std::fprintf(stderr, "cannot load %s: %s\n", soname, ::dlerror());
    std::abort();
  }
  return handle;
}

// The symbol of that name in the library; a missing one ends the program.
inline void* OnDemandSymbol(void* library, const char* soname, const char* name)
{
  void* symbol = ::dlsym(library, name);
  if (!symbol)
  {
    std::fprintf(stderr, "%s has no %s\n", soname, name);
    std::abort();
  }
  return symbol;
}

} // namespace ArdentaLib

// Inside a function of a library loaded on demand: calls the library's
// function of the same name (Symbol(name) answering its address) with the
// arguments.
#define TULMOR_ON_DEMAND_CALL(name, arguments)                                                                         \
  static const auto real = reinterpret_cast<decltype(&::name)>(Symbol(#name));                                         \
  return real arguments
