#pragma once
// The binary interface of our language resource libraries: resource-only
// shared libraries (one per language) that export their tables by number as
// plain C data. Every such library defines the symbols below; the loader
// (resourcemodule.h) refuses a library without ArdentaResourceFormat.
//
// @warning Resource libraries include only this header: it must stay free
// of C++ types and of any other dependency.

#ifdef __cplusplus
extern "C" {
#endif

// Bumped when the layout of the tables changes.
#define ARDENTA_RESOURCE_FORMAT 1

// UTF-8 text by number.
struct ArdentaStringResource
{
  unsigned id;
  const char* text;
};

// A cursor as a picture: height rows of width characters each, '#' black,
// '.' white, any other character transparent; the hot spot is the pixel the
// cursor points with.
struct ArdentaCursorResource
{
  unsigned id;
  int width;
  int height;
  int hotSpotX;
  int hotSpotY;
  const char* const* rows;
};

struct ArdentaStringTable
{
  const struct ArdentaStringResource* entries;
  unsigned count;
};

struct ArdentaCursorTable
{
  const struct ArdentaCursorResource* entries;
  unsigned count;
};

#ifdef __cplusplus
}
#endif

// The exported symbols, by name. Tables a library does not have are left
// out; later kinds (menus, dialogs, bitmaps) add symbols of their own.
#define ARDENTA_RESOURCE_FORMAT_SYMBOL "ArdentaResourceFormat" // const unsigned
#define ARDENTA_STRING_TABLE_SYMBOL "ArdentaStrings"           // const struct ArdentaStringTable
#define ARDENTA_CURSOR_TABLE_SYMBOL "ArdentaCursors"           // const struct ArdentaCursorTable

#ifdef __cplusplus
// In the source of a resource library: marks it as one of ours.
#define ARDENTA_RESOURCE_LIBRARY()                                                                                     \
  extern "C" {                                                                                                         \
  extern const unsigned ArdentaResourceFormat;                                                                         \
  const unsigned ArdentaResourceFormat = ARDENTA_RESOURCE_FORMAT;                                                      \
  }

// Exports the array as the table symbol of type tableType, e.g.
// ARDENTA_EXPORT_TABLE(ArdentaStringTable, ArdentaStrings, kStrings).
#define ARDENTA_EXPORT_TABLE(tableType, symbol, array)                                                                 \
  extern "C" {                                                                                                         \
  extern const struct tableType symbol;                                                                                \
  const struct tableType symbol = {array, sizeof array / sizeof array[0]};                                             \
  }
#endif
