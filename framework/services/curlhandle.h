#pragma once
// A libcurl easy handle that cleans itself up.

#include <memory>

#include <curl/curl.h>

namespace ArdentaLib
{

struct CurlDeleter
{
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

} // namespace ArdentaLib
