#pragma once
// The XML form of the layer viewer's edit commands: one element per command
// with the attributes "class" and "type" and child elements for its data.
//
// Numbers are always written and read in the "C" locale. Doubles are written
// with 17 significant digits (0.1 as 0.10000000000000001), integers as whole
// decimal texts; reading converts the whole attribute text, and any other
// character (a blank included) fails with boost::bad_lexical_cast.
//
// Command files come from anywhere: ParseCommandFile reads them with
// external DTDs and entities off, refuses a DOCTYPE and limits entity
// expansion.
//
// Refusals are ArdentaLib::FormatException (platform/exception.h): those of a
// whole file name it and read "Command file \"<path>\": <problem>"; those of
// one element name no file, and the reader of the file adds it
// (RefuseCommandFile). A file that cannot be opened or read gives a
// FileException of the same form with the system's text as its reason.

#include "viewer/gvcell.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace GvCommandXml
{

// Keeps Xerces-C initialised for its lifetime; scopes nest.
class XercesScope
{
public:
  XercesScope();
  ~XercesScope();
  XercesScope(const XercesScope&) = delete;
  XercesScope& operator=(const XercesScope&) = delete;
};

std::string DoubleText(double value);
std::string IntText(int value);
double TextToDouble(const std::string& text);
int TextToInt(const std::string& text);

// The attribute's text (UTF-8); empty when the element has no such
// attribute.
std::string GetAttribute(const xercesc::DOMElement* element, const char* name);
void SetAttribute(xercesc::DOMElement* element, const char* name, const std::string& value);
double GetDoubleAttribute(const xercesc::DOMElement* element, const char* name);
int GetIntAttribute(const xercesc::DOMElement* element, const char* name);

// A new document with a root element of that name, released with the
// pointer (for writing commands, and in tests).
struct DocumentRelease
{
  void operator()(xercesc::DOMDocument* document) const;
};
using DocumentPtr = std::unique_ptr<xercesc::DOMDocument, DocumentRelease>;
DocumentPtr NewDocument(const char* rootName);

// A new child element named name, appended to parent.
xercesc::DOMElement* AppendChildElement(xercesc::DOMElement* parent, const char* name);

// The first descendant element of that name, in document order; null when
// there is none. The order of child elements does not matter to readers.
xercesc::DOMElement* FirstDescendant(const xercesc::DOMElement* element, const char* name);
// The same; a missing element is refused with the text "Command element
// without <name>".
xercesc::DOMElement* RequiredDescendant(const xercesc::DOMElement* element, const char* name);

// A point of a network command: a child element of that name with the
// attributes X and Y. Reading takes the first descendant of that name and
// refuses a command without one.
struct XmlPoint
{
  double x = 0;
  double y = 0;
};
void WritePoint(xercesc::DOMElement* parent, const char* name, double x, double y);
XmlPoint ReadPoint(const xercesc::DOMElement* command, const char* name);
// "x,y" with the numbers as the XML writes them.
std::string PairText(double x, double y);

// Every element of that name in the document, at any depth, in document
// order.
std::vector<xercesc::DOMElement*> ElementsNamed(const xercesc::DOMDocument* document, const char* name);

// The cell of a grid command: the "row" and "col" attributes of the first
// "rowCol" element. A cell outside rows × columns is refused before anything
// is written to a grid.
GvCellLocation ReadCommandCell(const xercesc::DOMElement* command, int rows, int columns);
// Refuses a legend class index outside 0..classCount-1.
void CheckCommandClass(int classIndex, int classCount);

// A parsed command file; the document goes with the object. Xerces-C must
// be initialised while it lives.
class ParsedFile
{
public:
  struct Parts;
  explicit ParsedFile(std::unique_ptr<Parts> parts);
  ~ParsedFile();
  ParsedFile(const ParsedFile&) = delete;
  ParsedFile& operator=(const ParsedFile&) = delete;

  xercesc::DOMDocument* GetDocument() const;

private:
  std::unique_ptr<Parts> m_Parts;
};

// The largest command file read: far more than the longest recording, and
// small enough to parse in memory.
constexpr std::size_t kMaxCommandFileBytes = std::size_t(64) << 20;

// Reads and parses the file. A file that cannot be read or is not
// well-formed XML, a DOCTYPE, or too many entity expansions are refused
// naming the file (and the line, for a parse error); so are anything but a
// regular file (a named pipe, a device: a FileException with the reason
// "not a regular file") and a file larger than kMaxCommandFileBytes.
std::unique_ptr<ParsedFile> ParseCommandFile(const std::string& path);

// Refuses the command file at path for the problem: throws the
// FormatException "Command file \"<path>\": <problem>".
[[noreturn]] void RefuseCommandFile(const std::string& path, const std::string& problem);

} // namespace GvCommandXml
