#pragma once
// The version record that each library of ours exports as plain C data,
// where Windows modules carried a version resource: the fixed record of
// version numbers and flags, a translation (language and code page) and
// named texts ("FileDescription", "FileVersion", "ProductName", ...).
// CModuleVersion (moduleversion.h) reads it with dlsym.
//
// @warning Libraries include only this header: keep it free of C++ types
// and of any other dependency.

#ifdef __cplusplus
extern "C" {
#endif

// The signature every valid fixed record carries.
#define ARDENTA_VERSION_SIGNATURE 0xFEEF04BDu

// The fixed part, field for field as the Windows fixed file-version record.
struct ArdentaFixedFileInfo
{
  unsigned dwSignature;
  unsigned dwStrucVersion;
  unsigned dwFileVersionMS;
  unsigned dwFileVersionLS;
  unsigned dwProductVersionMS;
  unsigned dwProductVersionLS;
  unsigned dwFileFlagsMask;
  unsigned dwFileFlags;
  unsigned dwFileOS;
  unsigned dwFileType;
  unsigned dwFileSubtype;
  unsigned dwFileDateMS;
  unsigned dwFileDateLS;
};

struct ArdentaVersionText
{
  const char* name;
  const char* value;
};

struct ArdentaVersionRecord
{
  struct ArdentaFixedFileInfo fixed;
  unsigned short language; // 0x0409: English (United States)
  unsigned short codePage; // 65001: UTF-8
  const struct ArdentaVersionText* texts;
  unsigned textCount;
};

#ifdef __cplusplus
}
#endif

#define ARDENTA_VERSION_RECORD_SYMBOL "ArdentaVersionRecord"

#ifdef __cplusplus
// In one source file of a library: exports its version record, with the
// version a.b.c.d for file and product and the texts of the array texts, e.g.
//   const ArdentaVersionText kTexts[] = {{"FileDescription", "..."}};
//   ARDENTA_VERSION_RECORD(1, 0, 0, 0, kTexts)
#define ARDENTA_VERSION_RECORD(a, b, c, d, texts)                                                                      \
  extern "C" {                                                                                                         \
  extern __attribute__((visibility("default"))) const struct ArdentaVersionRecord ArdentaVersionRecord;                \
  const struct ArdentaVersionRecord ArdentaVersionRecord = {{ARDENTA_VERSION_SIGNATURE, 0x10000u, ((a) << 16) | (b),   \
                                                             ((c) << 16) | (d), ((a) << 16) | (b), ((c) << 16) | (d),  \
                                                             0x3Fu, 0u, 0x40004u, 2u, 0u, 0u, 0u},                     \
                                                            0x0409,                                                    \
                                                            65001,                                                     \
                                                            texts,                                                     \
                                                            sizeof texts / sizeof texts[0]};                           \
  }
#endif
