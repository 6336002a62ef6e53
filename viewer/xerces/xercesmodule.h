#pragma once
// What the layer viewer asks of the Xerces-C library itself. Its DOM objects
// are used through their virtual functions, which need no link to the
// library; the rest (starting and ending the library, the DOM
// implementation, parsing, the library's own exceptions and constants) is in
// the module GvXerces, which the viewer loads when it first starts Xerces-C
// (GvCommandXml::XercesScope). The program thus starts without the library
// and the forty libraries below it (network access, Unicode tables, TLS),
// which every start would otherwise load and relocate.

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMErrorHandler;
class DOMLSParser;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

namespace GvXerces
{

// The module's entry points; the module and its users are built from the
// same header. An allocation that fails in the library comes out of them as
// std::bad_alloc.
struct Functions
{
  // XMLPlatformUtils::Initialize and Terminate, which nest.
  void (*initialize)();
  void (*terminate)();
  // A new document with a root element of that name, released by the
  // caller.
  xercesc::DOMDocument* (*newDocument)(const XMLCh* rootName);
  // A parser for command files, released by the caller (releaseParser): no document type
  // declaration, no external DTD or entity, no validation or namespaces,
  // errors to errors, entity expansion as security limits it.
  xercesc::DOMLSParser* (*newParser)(xercesc::DOMErrorHandler* errors, xercesc::SecurityManager* security);
  void (*releaseParser)(xercesc::DOMLSParser* parser);
  // Sets document to the one the parser makes of the bytes (it stays the
  // parser's); false, with the message (UTF-8) in problem, when the parser
  // throws a Xerces-C exception.
  bool (*parse)(xercesc::DOMLSParser* parser, const std::string& bytes, const XMLCh* systemId,
                xercesc::DOMDocument*& document, std::string& problem);
};

// The module's file name, beside the viewer's library, and its one
// exported function, which answers the entry points.
constexpr const char* kModuleFile = "libGvXerces.so";
constexpr const char* kFunctionsName = "GvXercesFunctions";
using FunctionsEntry = const Functions* (*)();

} // namespace GvXerces
