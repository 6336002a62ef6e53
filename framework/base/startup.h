#pragma once
// The library's own load state.

// The base address at which the framework library is loaded (set when it is
// loaded); identifies the library's module to dladdr and friends.
extern const void* g_ArdentaLibInstanceHandle;
