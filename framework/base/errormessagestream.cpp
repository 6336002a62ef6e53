/*
 * Builds one message in a string stream and keeps a second string for text set aside, so that a
 * heading can be put in front of details already written. With "b" written, StartPrefix, "a" and
 * EndPrefix leave "ab". The ready-made texts append to whatever the stream holds at that moment.
 */
#include "framework/base/errormessagestream.h"

#include "framework/base/localstring.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace ArdentaLib
{
namespace ErrorUtil
{

void GvErrorMessageStream::Flush()
{
  m_Stream.str(std::string());
  // Replacing the text leaves the stream's error flags alone; without this reset a failed stream
  // would ignore later writes.
  m_Stream.clear();
}

bool GvErrorMessageStream::StartPrefix()
{
  if (!m_Prefix.empty())
    return false;
  m_Prefix = m_Stream.str();
  Flush();
  return true;
}

void GvErrorMessageStream::EndPrefix()
{
  m_Stream << m_Prefix;
  m_Prefix.clear();
}

void GvErrorMessageStream::DimensionMismatch()
{
  m_Stream << "Dimension mismatch:" << '\n';
}

void GvErrorMessageStream::FileError(FileErrorType type, const std::string& path)
{
  m_Stream << "File: '" << path << "'" << '\n';
  switch (type)
  {
  case FILE_DOES_NOT_EXIST:
    m_Stream << "Error: File does not exist." << '\n';
    break;
  case FILE_ALREADY_EXISTS:
    m_Stream << "Error: File already exists." << '\n';
    break;
  case FILE_CANNOT_BE_OPENED:
    m_Stream << "Error: File cannot be opened." << '\n';
    break;
  case FILE_CANNOT_BE_READ:
    m_Stream << "Error: Unable to read from file." << '\n';
    break;
  case FILE_CANNOT_BE_WRITTEN:
    m_Stream << "Error: Unable to write to file." << '\n';
    break;
  }
}

void GvErrorMessageStream::DOMError(const xercesc::DOMNode* node)
{
  const xercesc::DOMDocument* document = nullptr;
  if (node)
  {
    document = node->getOwnerDocument();
    // A document node has no owner document, so it stands for itself here; otherwise its URI would
    // be missing from the message.
    if (!document && node->getNodeType() == xercesc::DOMNode::DOCUMENT_NODE)
      document = static_cast<const xercesc::DOMDocument*>(node);
  }
  const GvLocalString uri(document ? document->getDocumentURI() : nullptr);
  const GvLocalString name(node ? node->getNodeName() : nullptr);
  m_Stream << "File: '" << uri.GetLocalFormAsStlString() << "'" << '\n';
  m_Stream << "Near: '" << name.GetLocalFormAsStlString() << "'" << '\n';
}

} // namespace ErrorUtil
} // namespace ArdentaLib
