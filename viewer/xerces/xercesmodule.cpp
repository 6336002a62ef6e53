// The module GvXerces (xercesmodule.h): the layer viewer's calls of the
// Xerces-C library itself, loaded on first use.

#include "viewer/xerces/xercesmodule.h"

#include "platform/textencoding.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <new>

using namespace xercesc;

namespace
{
// The library's own failure of an allocation, which is no std::exception,
// goes on as the std::bad_alloc the viewer knows.
template <class Call>
auto WithBadAlloc(Call call)
{
  // Only OutOfMemoryException is translated; other exceptions pass through unchanged. The deduced
  // return type lets the same wrapper serve calls returning void or a pointer.
  try
  {
    return call();
  }
  catch (const OutOfMemoryException&)
  {
    throw std::bad_alloc();
  }
}

void Initialize()
{
  WithBadAlloc([] { XMLPlatformUtils::Initialize(); });
}

void Terminate()
{
  XMLPlatformUtils::Terminate();
}

DOMImplementation* CoreImplementation()
{
  // Spelled out as UTF-16 units with a closing 0, so no transcoded string has to be allocated and
  // released.
  static const XMLCh core[] = {u'C', u'o', u'r', u'e', 0};
  return DOMImplementationRegistry::getDOMImplementation(core);
}

DOMDocument* NewDocument(const XMLCh* rootName)
{
  return WithBadAlloc([rootName] { return CoreImplementation()->createDocument(nullptr, rootName, nullptr); });
}

// The parser does not take ownership of errors or security, so the caller keeps both alive as long
// as the parser is used.
DOMLSParser* NewParser(DOMErrorHandler* errors, SecurityManager* security)
{
  return WithBadAlloc([errors, security] {
    DOMLSParser* parser = CoreImplementation()->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
    // The parser is not yet in the caller's hands, so a failing setParameter must release it here.
    // The rethrown exception still passes through WithBadAlloc.
    try
    {
      DOMConfiguration* config = parser->getDomConfig();
      config->setParameter(XMLUni::fgDOMErrorHandler, errors);
      config->setParameter(XMLUni::fgDOMDisallowDoctype, true);
      config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
      config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
      config->setParameter(XMLUni::fgDOMValidate, false);
      config->setParameter(XMLUni::fgDOMNamespaces, false);
      config->setParameter(XMLUni::fgXercesSecurityManager, security);
    }
    catch (...)
    {
      parser->release();
      throw;
    }
    return parser;
  });
}

// A document from Parse still belongs to the parser and goes with it, so its nodes must not be
// used afterwards.
void ReleaseParser(DOMLSParser* parser)
{
  parser->release();
}

// True means only that no exception was thrown; errors the parser reports go to the handler given
// to NewParser. On false, document keeps its former value.
bool Parse(DOMLSParser* parser, const std::string& bytes, const XMLCh* systemId, DOMDocument*& document,
           std::string& problem)
{
  try
  {
    // The final false leaves the buffer owned by bytes, which outlives this synchronous parse.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId, false);
    // With true the wrapper would delete source, an object on the stack.
    Wrapper4InputSource input(&source, false);
    document = parser->parse(&input);
    return true;
  }
  catch (const OutOfMemoryException&)
  {
    // Exhausted memory is not reported as a problem of the input, so it leaves as an exception
    // instead of false.
    throw std::bad_alloc();
  }
  catch (const DOMLSException& e)
  {
    problem = ArdentaLib::Utf16ToUtf8(e.getMessage());
  }
  catch (const XMLException& e)
  {
    problem = ArdentaLib::Utf16ToUtf8(e.getMessage());
  }
  catch (const DOMException& e)
  {
    // The parser throws this one for an XML declaration it does not take
    // (a version other than 1.0 and 1.1).
    problem = ArdentaLib::Utf16ToUtf8(e.getMessage());
  }
  return false;
}

// The order must match the fields of Functions: Initialize and Terminate share a signature, so
// swapping them would still compile.
const GvXerces::Functions kFunctions = {Initialize, Terminate, NewDocument, NewParser, ReleaseParser, Parse};
} // namespace

// C linkage keeps the name unmangled, so it can be looked up as kFunctionsName. The table is
// static, so the pointer holds while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const GvXerces::Functions* GvXercesFunctions()
{
  return &kFunctions;
}
