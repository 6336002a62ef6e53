#include "viewer/commandxml.h"

#include "framework/base/cnumbers.h"
#include "platform/exception.h"
#include "platform/regularfile.h"
#include "platform/textencoding.h"
#include "viewer/xerces/xercesmodule.h"

#include <boost/lexical_cast.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMLocator.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

using namespace xercesc;

namespace GvCommandXml
{

namespace
{
// The module that calls Xerces-C's library (viewer/xerces), loaded beside
// this library on first use.
const GvXerces::Functions& Xerces()
{
  static const GvXerces::Functions* const functions = [] {
    std::string path = GvXerces::kModuleFile;
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&Xerces), &self) && self.dli_fname)
    {
      const std::string library = self.dli_fname;
      const std::size_t slash = library.rfind('/');
      if (slash != std::string::npos)
        path = library.substr(0, slash + 1) + path;
    }
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry =
      module ? reinterpret_cast<GvXerces::FunctionsEntry>(::dlsym(module, GvXerces::kFunctionsName)) : nullptr;
    if (!entry)
    {
      // As the loader refuses a program whose library is missing.
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), ::dlerror());
      std::abort();
    }
    return entry();
  }();
  return *functions;
}

// UTF-8 text as Xerces-C text, for the length of a call. Text that is not
// UTF-8 is refused.
class Wide
{
public:
  explicit Wide(const std::string& text)
  {
    if (!ArdentaLib::Utf8ToUtf16(text, m_Text))
      throw ArdentaLib::FormatException("Command text is not valid UTF-8");
  }
  operator const XMLCh*() const { return m_Text.c_str(); }

private:
  std::u16string m_Text;
};

std::string Narrow(const XMLCh* text)
{
  return ArdentaLib::Utf16ToUtf8(text);
}

// No command file needs more: the predefined entities do not count, and a
// file cannot declare entities of its own.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

// Keeps the first error of a parse with its line.
class FirstErrorHandler : public DOMErrorHandler
{
public:
  bool handleError(const DOMError& error) override
  {
    if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING)
      return true;
    if (m_Message.empty())
    {
      m_Message = Narrow(error.getMessage());
      if (const DOMLocator* where = error.getLocation())
        m_Line = where->getLineNumber();
    }
    return false;
  }
  const std::string& Message() const { return m_Message; }
  XMLFileLoc Line() const { return m_Line; }

private:
  std::string m_Message;
  XMLFileLoc m_Line = 0;
};

std::string RefusalText(const std::string& path, const std::string& problem)
{
  return "Command file \"" + path + "\": " + problem;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& problem)
{
  RefuseCommandFile(path, problem);
}

[[noreturn]] void RefuseFile(const std::string& path, const std::string& problem)
{
  const int code = errno;
  throw ArdentaLib::FileException(RefusalText(path, problem), path, std::generic_category().message(code));
}

[[noreturn]] void RefuseTooLarge(const std::string& path)
{
  Refuse(path, "is larger than " + std::to_string(kMaxCommandFileBytes >> 20) + " MB, more than a command file holds");
}
} // namespace

void RefuseCommandFile(const std::string& path, const std::string& problem)
{
  throw ArdentaLib::FormatException(RefusalText(path, problem), path, problem);
}

XercesScope::XercesScope()
{
  Xerces().initialize();
}

XercesScope::~XercesScope()
{
  Xerces().terminate();
}

std::string DoubleText(double value)
{
  return ArdentaLib::FormatG(value, 17);
}

std::string IntText(int value)
{
  return std::to_string(value);
}

double TextToDouble(const std::string& text)
{
  std::size_t pos = 0;
  double value = 0;
  // ScanDouble skips leading blanks; a whole-text number has none.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || !ArdentaLib::ScanDouble(text, pos, value) ||
      pos != text.size())
    throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
  return value;
}

int TextToInt(const std::string& text)
{
  std::size_t pos = 0;
  int value = 0;
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || !ArdentaLib::ScanInt(text, pos, value) ||
      pos != text.size())
    throw boost::bad_lexical_cast(typeid(std::string), typeid(int));
  return value;
}

std::string GetAttribute(const DOMElement* element, const char* name)
{
  return Narrow(element->getAttribute(Wide(name)));
}

void SetAttribute(DOMElement* element, const char* name, const std::string& value)
{
  element->setAttribute(Wide(name), Wide(value));
}

double GetDoubleAttribute(const DOMElement* element, const char* name)
{
  return TextToDouble(GetAttribute(element, name));
}

int GetIntAttribute(const DOMElement* element, const char* name)
{
  return TextToInt(GetAttribute(element, name));
}

void DocumentRelease::operator()(DOMDocument* document) const
{
  document->release();
}

DocumentPtr NewDocument(const char* rootName)
{
  return DocumentPtr(Xerces().newDocument(Wide(rootName)));
}

DOMElement* AppendChildElement(DOMElement* parent, const char* name)
{
  DOMElement* child = parent->getOwnerDocument()->createElement(Wide(name));
  parent->appendChild(child);
  return child;
}

namespace
{
// The node after node in document order within the subtree of root (root
// itself excluded), or null at its end.
const DOMNode* NextInSubtree(const DOMNode* node, const DOMNode* root)
{
  if (const DOMNode* child = node->getFirstChild())
    return child;
  for (; node && node != root; node = node->getParentNode())
    if (const DOMNode* sibling = node->getNextSibling())
      return sibling;
  return nullptr;
}

// Calls found(element) for each element named name below root, in document
// order, until it answers false. A walk of the tree itself: the node lists
// of getElementsByTagName count their whole subtree on every getLength, so
// a loop over one grows with the square of the file, and each list stays
// with the document until it goes.
template <class Found>
void ForEachNamed(const DOMNode* root, const char* name, Found found)
{
  const Wide wanted(name);
  const std::u16string_view wantedText(wanted);
  for (const DOMNode* node = root->getFirstChild(); node; node = NextInSubtree(node, root))
    if (node->getNodeType() == DOMNode::ELEMENT_NODE &&
        std::u16string_view(static_cast<const DOMElement*>(node)->getTagName()) == wantedText)
      if (!found(const_cast<DOMElement*>(static_cast<const DOMElement*>(node))))
        return;
}
} // namespace

DOMElement* FirstDescendant(const DOMElement* element, const char* name)
{
  DOMElement* first = nullptr;
  ForEachNamed(element, name, [&first](DOMElement* found) {
    first = found;
    return false;
  });
  return first;
}

std::vector<DOMElement*> ElementsNamed(const DOMDocument* document, const char* name)
{
  std::vector<DOMElement*> elements;
  ForEachNamed(document, name, [&elements](DOMElement* found) {
    elements.push_back(found);
    return true;
  });
  return elements;
}

DOMElement* RequiredDescendant(const DOMElement* element, const char* name)
{
  DOMElement* found = FirstDescendant(element, name);
  if (!found)
    throw ArdentaLib::FormatException(std::string("Command element without ") + name);
  return found;
}

void WritePoint(DOMElement* parent, const char* name, double x, double y)
{
  DOMElement* point = AppendChildElement(parent, name);
  SetAttribute(point, "X", DoubleText(x));
  SetAttribute(point, "Y", DoubleText(y));
}

XmlPoint ReadPoint(const DOMElement* command, const char* name)
{
  const DOMElement* point = RequiredDescendant(command, name);
  return XmlPoint{GetDoubleAttribute(point, "X"), GetDoubleAttribute(point, "Y")};
}

std::string PairText(double x, double y)
{
  return DoubleText(x) + "," + DoubleText(y);
}

GvCellLocation ReadCommandCell(const DOMElement* command, int rows, int columns)
{
  const DOMElement* rowCol = RequiredDescendant(command, "rowCol");
  const GvCellLocation cell{GetIntAttribute(rowCol, "row"), GetIntAttribute(rowCol, "col")};
  if (cell.row < 0 || cell.row >= rows || cell.column < 0 || cell.column >= columns)
    throw ArdentaLib::FormatException("Command cell (" + IntText(cell.row) + ", " + IntText(cell.column) +
                                      ") lies outside the grid of " + IntText(rows) + " rows and " + IntText(columns) +
                                      " columns");
  return cell;
}

void CheckCommandClass(int classIndex, int classCount)
{
  if (classIndex < 0 || classIndex >= classCount)
    throw ArdentaLib::FormatException("Command legend class " + IntText(classIndex) +
                                      " does not exist in a legend of " + IntText(classCount) + " classes");
}

struct ParsedFile::Parts
{
  FirstErrorHandler errors;
  SecurityManager security;
  DOMLSParser* parser = nullptr;
  DOMDocument* document = nullptr;

  ~Parts()
  {
    if (parser)
      Xerces().releaseParser(parser);
  }
};

ParsedFile::ParsedFile(std::unique_ptr<Parts> parts) : m_Parts(std::move(parts)) {}

ParsedFile::~ParsedFile() = default;

DOMDocument* ParsedFile::GetDocument() const
{
  return m_Parts->document;
}

std::unique_ptr<ParsedFile> ParseCommandFile(const std::string& path)
{
  // A named pipe would block the open and a device never end: regular
  // files only, and no more than the limit even when the file grows while
  // it is read.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(ArdentaLib::OpenRegularFile(path), &std::fclose);
  if (!in)
  {
    if (errno == EINVAL)
      throw ArdentaLib::FileException(RefusalText(path, "is not a regular file"), path, "not a regular file");
    RefuseFile(path, "cannot be opened");
  }
  struct stat info;
  if (::fstat(::fileno(in.get()), &info) == 0 && static_cast<std::uint64_t>(info.st_size) > kMaxCommandFileBytes)
    RefuseTooLarge(path);
  std::string content;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
  {
    if (content.size() + got > kMaxCommandFileBytes)
      RefuseTooLarge(path);
    content.append(buffer, got);
  }
  if (std::ferror(in.get()))
    RefuseFile(path, "cannot be read");

  auto parts = std::make_unique<ParsedFile::Parts>();
  parts->security.setEntityExpansionLimit(kEntityExpansionLimit);
  parts->parser = Xerces().newParser(&parts->errors, &parts->security);
  std::string problem;
  // The path only names the document in messages; one that is not UTF-8
  // is named as its bytes read as Windows-1252.
  if (!Xerces().parse(parts->parser, content, Wide(ArdentaLib::DecodeWindowsText(path)), parts->document, problem))
    Refuse(path, problem);
  if (!parts->errors.Message().empty())
    Refuse(path, "line " + std::to_string(parts->errors.Line()) + ": " + parts->errors.Message());
  if (!parts->document || !parts->document->getDocumentElement())
    Refuse(path, "holds no XML document");
  if (parts->document->getDoctype())
    Refuse(path, "a document type declaration is not allowed");
  return std::make_unique<ParsedFile>(std::move(parts));
}

} // namespace GvCommandXml
