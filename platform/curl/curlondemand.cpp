// libcurl loaded when the program first transfers a file or names one of
// its errors, not at start-up: the library and the TLS, LDAP, Kerberos and
// SSH libraries below it cost every start of the program, and most sessions
// never use the network.
//
// Every libcurl function that the program's libraries call is defined here
// (hidden, linked into each library that calls libcurl) as a call through a
// pointer looked up on first use. A program that links libcurl itself (the
// tests) keeps calling it directly.

// The definitions below are the functions themselves, not the type-checking
// macros of curl.h.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "platform/ondemandlibrary.h"

#include <cstdarg>

namespace
{
// The soname the program was built against (the build passes it).
const char* const kCurlLibrary = TULMOR_CURL_SONAME;

void* Symbol(const char* name)
{
  static void* const library = ArdentaLib::LoadOnDemand(kCurlLibrary);
  return ArdentaLib::OnDemandSymbol(library, kCurlLibrary, name);
}
} // namespace

extern "C" {

CURL* curl_easy_init()
{
  TULMOR_ON_DEMAND_CALL(curl_easy_init, ());
}
void curl_easy_cleanup(CURL* curl)
{
  TULMOR_ON_DEMAND_CALL(curl_easy_cleanup, (curl));
}
CURLcode curl_easy_perform(CURL* curl)
{
  TULMOR_ON_DEMAND_CALL(curl_easy_perform, (curl));
}
const char* curl_easy_strerror(CURLcode code)
{
  TULMOR_ON_DEMAND_CALL(curl_easy_strerror, (code));
}
char* curl_easy_escape(CURL* curl, const char* text, int length)
{
  TULMOR_ON_DEMAND_CALL(curl_easy_escape, (curl, text, length));
}
char* curl_easy_unescape(CURL* curl, const char* text, int length, int* outLength)
{
  TULMOR_ON_DEMAND_CALL(curl_easy_unescape, (curl, text, length, outLength));
}
void curl_free(void* pointer)
{
  TULMOR_ON_DEMAND_CALL(curl_free, (pointer));
}
struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text)
{
  TULMOR_ON_DEMAND_CALL(curl_slist_append, (list, text));
}
void curl_slist_free_all(struct curl_slist* list)
{
  TULMOR_ON_DEMAND_CALL(curl_slist_free_all, (list));
}

// libcurl declares the option and the information as enums before the
// variable arguments, as its own definitions have them; clang warns that an
// enum there is promoted, which the calling convention does not depend on.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The option's one argument has the type its number's range stands for, as
// libcurl reads it.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
  static const auto real = reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(Symbol("curl_easy_setopt"));
  using Function = void (*)();
  va_list arguments;
  va_start(arguments, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    result = real(curl, option, va_arg(arguments, long));
  else if (option < CURLOPTTYPE_FUNCTIONPOINT)
    result = real(curl, option, va_arg(arguments, void*));
  else if (option < CURLOPTTYPE_OFF_T)
    result = real(curl, option, va_arg(arguments, Function));
  else if (option < CURLOPTTYPE_BLOB)
    result = real(curl, option, va_arg(arguments, curl_off_t));
  else
    result = real(curl, option, va_arg(arguments, void*));
  va_end(arguments);
  return result;
}

// Every piece of information is answered through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
  static const auto real = reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(Symbol("curl_easy_getinfo"));
  va_list arguments;
  va_start(arguments, info);
  void* answer = va_arg(arguments, void*);
  va_end(arguments);
  return real(curl, info, answer);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

} // extern "C"
