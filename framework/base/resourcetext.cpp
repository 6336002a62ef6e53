/*
 * Fetches message texts from the current resource module and fills in their inserts.
 * ShowResourceMessage joins the two and falls back to a built-in English format when the module
 * has no text. The language index is a separate atomic value that does not affect which text is
 * found.
 */
#include "framework/base/resourcetext.h"

#include <atomic>

#include "framework/base/errorreporting.h"
#include "framework/base/resourcemodule.h"

namespace
{
// The model core's readers show the same English text until the program gives
// them the language's text.
const char kCannotReadFileText[] = "Cannot open the file %1";

std::atomic<int> languageIndex{-1};
} // namespace

std::string LoadResourceString(unsigned id)
{
  return ArdentaLib::LoadResourceString(ArdentaLib::GetResourceHandle(), id);
}

std::string FormatMessageInserts(const std::string& format, const std::vector<std::string>& inserts)
{
  std::string text;
  text.reserve(format.size());
  // Inserts are appended to the result and never scanned again. "%12" gives insert 1 followed by
  // "2", while "%0" or a '%' at the end is copied as it stands.
  for (size_t i = 0; i < format.size(); ++i)
  {
    if (format[i] == '%' && i + 1 < format.size())
    {
      const char next = format[i + 1];
      if (next >= '1' && next <= '9')
      {
        const size_t index = static_cast<size_t>(next - '1');
        if (index < inserts.size())
          text += inserts[index];
        ++i;
        continue;
      }
      if (next == '%')
      {
        text += '%';
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

int UserInterfaceLanguageIndex()
{
  return languageIndex.load();
}

void SetUserInterfaceLanguageIndex(int index)
{
  languageIndex.store(index);
}

void ShowResourceMessage(const std::string& path)
{
  std::string format = LoadResourceString(kCannotReadFileMessageId);
  if (format.empty())
    format = kCannotReadFileText;
  ArdentaLib::ShowMessage(FormatMessageInserts(format, {path}), ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
}
