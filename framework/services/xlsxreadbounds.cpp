#include "framework/services/xlsxreadbounds.h"

#include "framework/base/frameworktexts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <cpl_vsi.h>

// The counts follow what GDAL's XLSX reader does with the parts it reads
// (its states, element names and attributes; ogr/ogrsf_frmts/xlsx): where
// they cannot be exact they count more, never less. The sheets of the list
// are taken whatever their prefix, which newer readers drop.

namespace ArdentaLib
{
namespace
{

using Bounds = XlsxReadBounds;

constexpr std::size_t kChunkBytes = 64 * 1024;
// Empty rows in a row that the reader lays out between two rows of a sheet.
constexpr long long kMostEmptyRows = 10'000;

// The framework's texts of the reasons.
constexpr unsigned kOutsideTheSheet = 35108;
constexpr unsigned kTagTooLong = 35160;
constexpr unsigned kDocumentType = 35161;
constexpr unsigned kPartTooLarge = 35162;
constexpr unsigned kWorkbookTooLarge = 35163;
constexpr unsigned kTooManyCells = 35164;
constexpr unsigned kTooMuchText = 35165;
constexpr unsigned kTooManySharedTexts = 35166;
constexpr unsigned kTooManySheets = 35167;
constexpr unsigned kRowGap = 35168;

// Thrown as soon as a bound is passed, with the reason; caught once, in
// XlsxBeyondReadBounds.
struct BeyondBounds
{
  std::string reason;
};

[[noreturn]] void Refuse(std::string reason)
{
  throw BeyondBounds{std::move(reason)};
}

std::string Megabytes(long long bytes)
{
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

std::string LocalName(const std::string& name)
{
  const std::size_t colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void AppendUtf8(std::string& text, unsigned long code)
{
  if (code < 0x80)
    text += static_cast<char>(code);
  else if (code < 0x800)
  {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  else if (code < 0x10000)
  {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  else
  {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An attribute value as the XML reader hands it over: each line end, tab
// and line feed a blank, the five named references and the numbered ones
// replaced by their characters. (A workbook has no document type, so no
// other reference can stand in it; see XmlScanner.)
std::string Decoded(const std::string& raw)
{
  std::string value;
  for (std::size_t i = 0; i < raw.size(); ++i)
  {
    const char c = raw[i];
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
      continue;
    if (IsBlank(c))
    {
      value += ' ';
      continue;
    }
    // A reference ends within a few characters: the ';' is looked for there
    // only, or an attribute of many '&' would be searched to its end from
    // each of them.
    const std::size_t semicolon = c == '&' ? std::string_view(raw).substr(i, 13).find(';') : std::string_view::npos;
    if (semicolon == std::string_view::npos)
    {
      value += c;
      continue;
    }
    const std::size_t end = i + semicolon;
    const std::string name = raw.substr(i + 1, end - i - 1);
    static const std::pair<const char*, char> named[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    bool replaced = false;
    for (const auto& [entity, character] : named)
      if (name == entity)
      {
        value += character;
        replaced = true;
      }
    if (!replaced && name.size() > 1 && name[0] == '#')
    {
      const bool hex = name[1] == 'x';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* stop = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      if (!digits.empty() && *stop == '\0' && code <= 0x10FFFF)
      {
        AppendUtf8(value, code);
        replaced = true;
      }
    }
    if (!replaced)
      value += raw.substr(i, end - i + 1);
    i = end;
  }
  return value;
}

// The value of the attribute of that name (with its prefix, as the reader
// asks for it) in a start tag, the text between '<' and '>'; false when the
// tag has none.
bool Attribute(const std::string& tag, const char* name, std::string& value)
{
  const std::size_t wanted = std::strlen(name);
  std::size_t at = tag.find_first_of(" \t\r\n/");
  while (at < tag.size())
  {
    at = tag.find_first_not_of(" \t\r\n/", at);
    if (at == std::string::npos)
      return false;
    const std::size_t nameEnd = tag.find_first_of(" \t\r\n=", at);
    const std::size_t equals = nameEnd == std::string::npos ? nameEnd : tag.find_first_not_of(" \t\r\n", nameEnd);
    if (equals == std::string::npos || tag[equals] != '=')
      return false;
    const std::size_t open = tag.find_first_not_of(" \t\r\n", equals + 1);
    if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\''))
      return false;
    const std::size_t close = tag.find(tag[open], open + 1);
    if (close == std::string::npos)
      return false;
    if (nameEnd - at == wanted && tag.compare(at, wanted, name) == 0)
    {
      value = Decoded(tag.substr(open + 1, close - open - 1));
      return true;
    }
    at = close + 1;
  }
  return false;
}

// A number as the C library's atoi reads it (blanks, a sign, digits), kept
// within what a long long holds.
long long LeadingNumber(const std::string& text)
{
  std::size_t at = 0;
  while (at < text.size() && (IsBlank(text[at]) || text[at] == '\f' || text[at] == '\v'))
    ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+'))
    ++at;
  // Far beyond any row or index, and far from an overflow.
  constexpr long long kLarge = 1'000'000'000'000'000LL;
  long long number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    number = std::min(number * 10 + (text[at] - '0'), kLarge);
  return negative ? -number : number;
}

// What the scanner finds in a part, in order.
class XmlEvents
{
public:
  virtual ~XmlEvents() = default;
  // An element's start: its name with any prefix, and the whole start tag
  // (the text between '<' and '>'). An empty element starts and ends.
  virtual void Start(const std::string& name, const std::string& tag) = 0;
  virtual void End(const std::string& name) = 0;
  // Character data between tags, as written (references not replaced).
  virtual void Text(const char* text, std::size_t length) = 0;
};

class NoEvents : public XmlEvents
{
public:
  void Start(const std::string&, const std::string&) override {}
  void End(const std::string&) override {}
  void Text(const char*, std::size_t) override {}
};

// Splits XML fed in chunks into tags and text, keeping no more than one
// tag. A document type is refused: a workbook has none, and its entities
// are what could make the reader's text larger than the file's.
class XmlScanner
{
public:
  XmlScanner(XmlEvents& events, std::string part) : m_Events(events), m_Part(std::move(part)) {}

  void Feed(const char* data, std::size_t size)
  {
    std::size_t at = 0;
    while (at < size)
    {
      if (m_State == State::Text)
      {
        const void* found = std::memchr(data + at, '<', size - at);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
        if (end > at)
          m_Events.Text(data + at, end - at);
        at = end;
        if (found)
        {
          ++at;
          m_State = State::Tag;
          m_Tag.clear();
          m_Quote = 0;
        }
        continue;
      }
      const char c = data[at++];
      if (m_State == State::Tag)
        TagCharacter(c);
      else if (m_State == State::CharacterData)
      {
        // Its text up to the end marker, which the text then includes.
        m_Events.Text(&c, 1);
        EndsWith(c, "]]>");
      }
      else
        EndsWith(c, m_State == State::Comment ? "-->" : "?>");
    }
  }

private:
  enum class State
  {
    Text,
    Tag,
    Comment,
    CharacterData,
    Instruction
  };

  // Goes back to text once the last characters seen are the marker.
  void EndsWith(char c, const char* marker)
  {
    m_Seen += c;
    if (m_Seen.size() > 3)
      m_Seen.erase(0, m_Seen.size() - 3);
    const std::size_t length = std::strlen(marker);
    if (m_Seen.size() >= length && m_Seen.compare(m_Seen.size() - length, length, marker) == 0)
    {
      m_State = State::Text;
      m_Seen.clear();
    }
  }

  void TagCharacter(char c)
  {
    if (m_Quote)
    {
      if (c == m_Quote)
        m_Quote = 0;
    }
    else if (c == '>')
    {
      m_State = State::Text;
      Tag();
      return;
    }
    else if ((c == '"' || c == '\'') && !m_Tag.empty() && m_Tag[0] != '!')
      m_Quote = c;
    m_Tag += c;
    if (m_Tag.size() > Bounds::kMaxTagBytes)
      Refuse(FrameworkMessage(kTagTooLong, {m_Part, Megabytes(Bounds::kMaxTagBytes)}));
    // Only a tag that starts with '!' or '?' can be a comment, character
    // data, an instruction or a declaration: a large sheet has millions of
    // tags, each compared with the markers at every character otherwise.
    if (m_Tag[0] != '!' && m_Tag[0] != '?')
      return;
    if (m_Tag == "!--")
      m_State = State::Comment;
    else if (m_Tag == "![CDATA[")
      m_State = State::CharacterData;
    else if (m_Tag == "?")
      m_State = State::Instruction;
    else if (m_Tag[0] == '!' && std::string("!--").compare(0, m_Tag.size(), m_Tag) != 0 &&
             std::string("![CDATA[").compare(0, m_Tag.size(), m_Tag) != 0)
      Refuse(FrameworkMessage(kDocumentType, {m_Part}));
  }

  void Tag()
  {
    if (m_Tag.empty())
      return;
    if (m_Tag[0] == '/')
    {
      const std::size_t start = 1;
      const std::size_t end = m_Tag.find_first_of(" \t\r\n", start);
      m_Events.End(m_Tag.substr(start, end == std::string::npos ? std::string::npos : end - start));
      return;
    }
    const std::size_t last = m_Tag.find_last_not_of(" \t\r\n");
    const bool empty = last != std::string::npos && m_Tag[last] == '/';
    const std::string name = m_Tag.substr(0, m_Tag.find_first_of(" \t\r\n/"));
    m_Events.Start(name, m_Tag);
    if (empty)
      m_Events.End(name);
  }

  XmlEvents& m_Events;
  const std::string m_Part;
  State m_State = State::Text;
  std::string m_Tag;
  char m_Quote = 0;
  std::string m_Seen;
};

struct VsiCloser
{
  void operator()(VSILFILE* file) const { static_cast<void>(VSIFCloseL(file)); }
};

// The unpacked bytes of the workbook read so far, across its parts.
struct Unpacked
{
  long long bytes = 0;
};

// Unpacks the part at path (named part in messages) a chunk at a time into
// events; false when there is no such part. A part larger than partBytes,
// or the workbook's parts together larger than kMaxUnpackedBytes, is
// refused.
bool ReadPart(const std::string& path, const std::string& part, XmlEvents& events, Unpacked& unpacked,
              long long partBytes = std::numeric_limits<long long>::max())
{
  const std::unique_ptr<VSILFILE, VsiCloser> file(VSIFOpenL(path.c_str(), "rb"));
  if (!file)
    return false;
  XmlScanner scanner(events, part);
  std::vector<char> chunk(kChunkBytes);
  long long read = 0;
  for (std::size_t got; (got = VSIFReadL(chunk.data(), 1, chunk.size(), file.get())) > 0;)
  {
    read += static_cast<long long>(got);
    unpacked.bytes += static_cast<long long>(got);
    if (read > partBytes)
      Refuse(FrameworkMessage(kPartTooLarge, {part, Megabytes(partBytes)}));
    if (unpacked.bytes > Bounds::kMaxUnpackedBytes)
      Refuse(FrameworkMessage(kWorkbookTooLarge, {Megabytes(Bounds::kMaxUnpackedBytes)}));
    scanner.Feed(chunk.data(), got);
  }
  return true;
}

// The links of the list of sheets: the target of each worksheet by id.
class WorksheetLinks : public XmlEvents
{
public:
  void Start(const std::string& name, const std::string& tag) override
  {
    std::string id, type, target;
    if (name == "Relationship" && Attribute(tag, "Id", id) && Attribute(tag, "Type", type) &&
        Attribute(tag, "Target", target) && type.find("/worksheet") != std::string::npos)
      targets[id] = target;
  }
  void End(const std::string&) override {}
  void Text(const char*, std::size_t) override {}

  std::map<std::string, std::string> targets;
};

// The link id of each sheet of the list, in order, repeats too.
class SheetIds : public XmlEvents
{
public:
  void Start(const std::string& name, const std::string& tag) override
  {
    std::string sheetName, id;
    if (LocalName(name) == "sheet" && Attribute(tag, "name", sheetName) && Attribute(tag, "r:id", id))
      ids.push_back(id);
  }
  void End(const std::string&) override {}
  void Text(const char*, std::size_t) override {}

  std::vector<std::string> ids;
};

// What the workbook's sheets hold so far: the cells the reader lays out and
// the bytes of text it keeps.
struct Totals
{
  long long cells = 0;
  long long text = 0;

  void AddCells(long long more)
  {
    cells += more;
    if (cells > Bounds::kMaxCells)
      Refuse(FrameworkMessage(kTooManyCells, {std::to_string(Bounds::kMaxCells)}));
  }
  void AddText(long long bytes)
  {
    text += bytes;
    if (text > Bounds::kMaxTextBytes)
      Refuse(FrameworkMessage(kTooMuchText, {Megabytes(Bounds::kMaxTextBytes)}));
  }
};

// Where the reader stands in a part: the states it pushes, each with the
// depth of the element that began it.
class ReaderStates
{
public:
  enum State
  {
    kDefault,
    kColumns,
    kRows,
    kRow,
    kCell,
    kValue,
    kSharedText,
    kSharedTextPart
  };

  State Top() const { return m_Stack.back().state; }
  long long Depth() const { return m_Depth; }
  void Push(State state) { m_Stack.push_back({state, m_Depth}); }
  // After an element's start has been handled.
  void Started() { ++m_Depth; }
  // Before an element's end is handled: true when it is the element that
  // began the top state, which the caller pops with Ended.
  bool Ending()
  {
    --m_Depth;
    return m_Stack.back().depth == m_Depth;
  }
  void Ended()
  {
    if (m_Stack.back().depth == m_Depth && m_Stack.size() > 1)
      m_Stack.pop_back();
  }

private:
  struct Entry
  {
    State state;
    long long depth;
  };
  std::vector<Entry> m_Stack{{kDefault, 0}};
  long long m_Depth = 0;
};

// The shared texts: the length of each, in order. The reader keeps the
// text of the t elements of each si element.
class SharedTexts : public XmlEvents
{
public:
  explicit SharedTexts(Totals& totals) : m_Totals(totals) {}

  void Start(const std::string& name, const std::string&) override
  {
    if (m_States.Top() == ReaderStates::kDefault && name == "si")
    {
      m_States.Push(ReaderStates::kSharedText);
      m_Length = 0;
    }
    else if (m_States.Top() == ReaderStates::kSharedText && name == "t")
      m_States.Push(ReaderStates::kSharedTextPart);
    m_States.Started();
  }
  void End(const std::string&) override
  {
    if (m_States.Ending() && m_States.Top() == ReaderStates::kSharedText)
    {
      if (static_cast<long long>(lengths.size()) >= Bounds::kMaxSharedTexts)
        Refuse(FrameworkMessage(kTooManySharedTexts, {std::to_string(Bounds::kMaxSharedTexts)}));
      lengths.push_back(static_cast<std::uint32_t>(std::min<long long>(m_Length, UINT32_MAX)));
    }
    m_States.Ended();
  }
  void Text(const char*, std::size_t length) override
  {
    if (m_States.Top() != ReaderStates::kSharedTextPart)
      return;
    m_Length += static_cast<long long>(length);
    m_Totals.AddText(static_cast<long long>(length));
  }

  std::vector<std::uint32_t> lengths;

private:
  Totals& m_Totals;
  ReaderStates m_States;
  long long m_Length = 0;
};

// What one sheet adds to the totals.
struct SheetSize
{
  long long cells = 0;
  long long text = 0;
};

// One sheet, counted into the totals as it is read, as the reader lays it
// out: rows in sheetData, numbered by their r attribute (the rows skipped
// before one made empty) or else following the one before, each as wide as
// the widest row; a cell goes to the column its r attribute gives (up to
// 2000) or else after the cell before, and keeps the text of its first v or
// t element, a shared text copied in for a cell of type s. The column
// settings are kept as text too.
class SheetCount : public XmlEvents
{
public:
  SheetCount(const std::string& part, const std::vector<std::uint32_t>& shared, Totals& totals, long long maxRows,
             long long maxColumns)
      : m_Part(part),
        m_Shared(shared),
        m_Totals(totals),
        m_MaxRows(maxRows),
        m_MaxColumns(maxColumns)
  {
  }

  void Start(const std::string& name, const std::string& tag) override
  {
    switch (m_States.Top())
    {
    case ReaderStates::kDefault:
      if (name == "cols")
      {
        m_States.Push(ReaderStates::kColumns);
        AddText(6 * static_cast<long long>(tag.size() + 2));
      }
      else if (name == "sheetData")
      {
        // Each block of rows is numbered from 1 again, its rows added.
        m_RowsBefore += m_Row;
        m_Row = 0;
        m_States.Push(ReaderStates::kRows);
      }
      break;
    case ReaderStates::kColumns:
      // Each character at worst escaped into six.
      AddText(6 * static_cast<long long>(tag.size() + 2));
      break;
    case ReaderStates::kRows:
      if (name == "row")
      {
        m_States.Push(ReaderStates::kRow);
        m_Column = 0;
        std::string number;
        const long long row = Attribute(tag, "r", number) ? LeadingNumber(number) : 0;
        // The reader stops at a row after more empty rows than it lays out.
        if (row - 1 > m_Row && row - 1 - m_Row > kMostEmptyRows)
          Refuse(FrameworkMessage(kRowGap, {m_Part, std::to_string(row - 1 - m_Row), std::to_string(row),
                                            std::to_string(kMostEmptyRows)}));
        if (row - 1 > m_Row)
          m_Row = row - 1;
        Grown(m_RowsBefore + m_Row + 1);
      }
      break;
    case ReaderStates::kRow:
      if (name == "c")
      {
        m_States.Push(ReaderStates::kCell);
        std::string reference, type;
        long long column = 0;
        if (Attribute(tag, "r", reference) && !reference.empty() && reference[0] >= 'A' && reference[0] <= 'Z')
        {
          column = reference[0] - 'A';
          for (std::size_t i = 1; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column <= 2000;
               ++i)
            column = (column + 1) * 26 + (reference[i] - 'A');
          column = std::min<long long>(column, 2000);
        }
        m_Column = std::max(m_Column, column) + 1;
        m_Width = std::max(m_Width, m_Column);
        m_SharedText = Attribute(tag, "t", type) && (type == "s" || type == "S");
        m_Value.clear();
        m_ValueSeen = false;
        Grown(m_RowsBefore + m_Row + 1);
      }
      break;
    case ReaderStates::kCell:
      if (!m_ValueSeen && (name == "v" || name == "t"))
        m_States.Push(ReaderStates::kValue);
      break;
    default:
      break;
    }
    m_States.Started();
  }

  void End(const std::string& name) override
  {
    const bool ending = m_States.Ending();
    const ReaderStates::State state = m_States.Top();
    if (state == ReaderStates::kColumns)
      AddText(6 * static_cast<long long>(name.size() + 3));
    else if (ending && state == ReaderStates::kCell && m_SharedText)
    {
      const long long index = LeadingNumber(m_Value);
      if (index >= 0 && index < static_cast<long long>(m_Shared.size()))
        AddText(m_Shared[static_cast<std::size_t>(index)]);
    }
    else if (ending && state == ReaderStates::kRow)
    {
      ++m_Row;
      Grown(m_RowsBefore + m_Row);
    }
    m_States.Ended();
  }

  void Text(const char* text, std::size_t length) override
  {
    if (m_States.Top() != ReaderStates::kValue)
      return;
    // The text is kept, also a shared text's number until it is looked up.
    AddText(static_cast<long long>(length));
    m_ValueSeen = m_ValueSeen || length > 0;
    if (!m_SharedText)
      return;
    for (std::size_t i = 0; i < length && m_Value.size() < 32; ++i)
      if (!m_Value.empty() || !(IsBlank(text[i]) || text[i] == '\f' || text[i] == '\v'))
        m_Value += text[i];
  }

  // What the sheet added, once it has been read.
  SheetSize Size() const { return SheetSize{m_Cells, m_Text}; }

private:
  void AddText(long long bytes)
  {
    m_Text += bytes;
    m_Totals.AddText(bytes);
  }

  // Counts the cells laid out so far: rows of the widest row.
  void Grown(long long rows)
  {
    if (rows > m_MaxRows || m_Width > m_MaxColumns)
      Refuse(FrameworkMessage(kOutsideTheSheet));
    const long long cells = rows * std::max<long long>(m_Width, 1);
    if (cells > m_Cells)
    {
      m_Totals.AddCells(cells - m_Cells);
      m_Cells = cells;
    }
  }

  const std::string m_Part;
  const std::vector<std::uint32_t>& m_Shared;
  Totals& m_Totals;
  const long long m_MaxRows;
  const long long m_MaxColumns;
  ReaderStates m_States;
  // Rows of the sheet's earlier blocks of rows.
  long long m_RowsBefore = 0;
  long long m_Row = 0;
  long long m_Column = 0;
  long long m_Width = 0;
  bool m_SharedText = false;
  // The start of the cell's text, blanks before it left out: enough for the
  // number of a shared text.
  std::string m_Value;
  bool m_ValueSeen = false;
  long long m_Cells = 0;
  long long m_Text = 0;
};

} // namespace

std::string XlsxBeyondReadBounds(const std::string& absolutePath, long long maxRows, long long maxColumns)
{
  // The paths as the reader makes them.
  const std::string prefix = "/vsizip/{" + absolutePath + "}";
  const auto read = [&prefix](const std::string& part, XmlEvents& events, Unpacked& unpacked, long long partBytes) {
    return ReadPart(prefix + "/" + part, part, events, unpacked, partBytes);
  };
  try
  {
    Unpacked unpacked;
    WorksheetLinks links;
    SheetIds sheets;
    if (!read("xl/_rels/workbook.xml.rels", links, unpacked, Bounds::kMaxListBytes) ||
        !read("xl/workbook.xml", sheets, unpacked, Bounds::kMaxListBytes))
      return {};
    NoEvents styles;
    read("xl/styles.xml", styles, unpacked, Bounds::kMaxListBytes);
    Totals totals;
    SharedTexts shared(totals);
    read("xl/sharedStrings.xml", shared, unpacked, std::numeric_limits<long long>::max());

    // A sheet listed twice is read twice by the reader, but counted here
    // once and then added again.
    std::map<std::string, SheetSize> counted;
    long long listed = 0;
    for (const std::string& id : sheets.ids)
    {
      const auto link = links.targets.find(id);
      if (link == links.targets.end() || link->second.empty())
        continue;
      if (++listed > Bounds::kMaxSheets)
        Refuse(FrameworkMessage(kTooManySheets, {std::to_string(Bounds::kMaxSheets)}));
      // A target from the root of the package, or else from xl/.
      const std::string& target = link->second;
      const std::string path = target[0] == '/' ? prefix + target : prefix + "/xl/" + target;
      const auto known = counted.find(path);
      if (known != counted.end())
      {
        totals.AddCells(known->second.cells);
        totals.AddText(known->second.text);
        continue;
      }
      const std::string part = target[0] == '/' ? target.substr(1) : "xl/" + target;
      SheetCount sheet(part, shared.lengths, totals, maxRows, maxColumns);
      ReadPart(path, part, sheet, unpacked);
      counted[path] = sheet.Size();
    }
  }
  catch (const BeyondBounds& beyond)
  {
    return beyond.reason;
  }
  return {};
}

} // namespace ArdentaLib
