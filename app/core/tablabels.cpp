#include "app/core/tablabels.h"

#include <algorithm>

#include "platform/textencoding.h"

namespace
{
const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kPartSeparator = " - ";

std::size_t Characters(const std::string& text)
{
  return static_cast<std::size_t>(
    std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The bytes a and b share at their beginning, never ending inside a
// character.
std::size_t CommonBeginning(const std::string& a, const std::string& b)
{
  std::size_t length = 0;
  while (length < a.size() && length < b.size() && a[length] == b[length])
    ++length;
  while (length > 0 && length < a.size() && (static_cast<unsigned char>(a[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

// Where the part of the title that holds offset begins: just after the last
// separator that ends at or before it; 0 in the first part. With
// pastSeparator, an offset on a separator counts as past it, so that the
// part before it is left out too: the other title ended there or went on
// otherwise, and holds that part whole.
std::size_t PartStart(const std::string& title, std::size_t offset, bool pastSeparator)
{
  if (pastSeparator)
    offset += kPartSeparator.size();
  if (offset < kPartSeparator.size())
    return 0;
  const std::size_t separator = title.rfind(kPartSeparator, offset - kPartSeparator.size());
  return separator == std::string::npos ? 0 : separator + kPartSeparator.size();
}

std::string Label(const std::string& title, std::size_t start, std::size_t maxCharacters)
{
  std::string label = start > 0 ? kEllipsis + title.substr(start) : title;
  if (Characters(label) <= maxCharacters)
    return label;
  label = ArdentaLib::CutToCharacters(label, maxCharacters - 1);
  // Not ending in a bare separator.
  label.erase(label.find_last_not_of(" -") + 1);
  return label + kEllipsis;
}
} // namespace

std::vector<std::string> TabLabels(const std::vector<std::string>& titles, std::size_t maxCharacters)
{
  maxCharacters = std::max<std::size_t>(maxCharacters, 3);
  const std::size_t count = titles.size();
  // Where each text begins in its title: a long title leaves out what it
  // shares with the most alike other title.
  std::vector<std::size_t> starts(count, 0);
  for (std::size_t i = 0; i < count; ++i)
    if (Characters(titles[i]) > maxCharacters)
      for (std::size_t j = 0; j < count; ++j)
        if (titles[j] != titles[i])
          starts[i] = std::max(starts[i], PartStart(titles[i], CommonBeginning(titles[i], titles[j]), true));
  std::vector<std::string> labels(count);
  for (std::size_t i = 0; i < count; ++i)
    labels[i] = Label(titles[i], starts[i], maxCharacters);

  // Two titles that each resemble a third more than each other, or one that
  // goes on past the other's last part, may still come out alike: both then
  // begin at the part where they part. Starts only move back, so this ends.
  for (bool moved = true; moved;)
  {
    moved = false;
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t j = i + 1; j < count; ++j)
      {
        if (labels[i] != labels[j] || titles[i] == titles[j])
          continue;
        const std::size_t common = CommonBeginning(titles[i], titles[j]);
        for (std::size_t k : {i, j})
        {
          const std::size_t start = std::min(starts[k], PartStart(titles[k], common, false));
          if (start == starts[k])
            continue;
          starts[k] = start;
          labels[k] = Label(titles[k], start, maxCharacters);
          moved = true;
        }
      }
  }
  return labels;
}
