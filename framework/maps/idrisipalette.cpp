// IDRISI palette files: "[IDRISI]", six bytes we do not use, the first and
// last index (one byte each, each followed by a zero byte), then red, green
// and blue of every entry to the end of the file.

#include "framework/maps/colours.h"

#include "framework/base/errorreporting.h"
#include "framework/base/stdiofile.h"
#include "framework/base/fileopen.h"

#include <cstring>

namespace
{
const char kMagic[8] = {'[', 'I', 'D', 'R', 'I', 'S', 'I', ']'};
const unsigned char kUnused[6] = {0x01, 0x0A, 0x08, 0x12, 0xFF, 0x00};
} // namespace

bool ReadIdrisiPalette(const std::string& path, std::vector<COLORREF>& colours)
{
  ArdentaLib::CFile file;
  if (!ArdentaLib::FileOpenWithRetry(true, false, file, path,
                                     ArdentaLib::CFile::modeRead | ArdentaLib::CFile::typeBinary))
    return false;
  unsigned char header[18];
  if (file.Read(header, sizeof header) != sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0)
  {
    ArdentaLib::ShowMessage("File '" + path + "' is not an idrisi file", ArdentaLib::ApplicationCaption(),
                            ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);
    return false;
  }
  const int first = header[14];
  const int last = header[16];
  colours.clear();
  unsigned char rgb[3];
  for (int index = 0; file.Read(rgb, sizeof rgb) == sizeof rgb; ++index)
    if (index >= first && index <= last)
      colours.push_back(RGB(rgb[0], rgb[1], rgb[2]));
  return true;
}

bool WriteIdrisiPalette(const std::string& path, const std::vector<COLORREF>& colours)
{
  if (colours.empty())
    return false;
  ArdentaLib::CFile file;
  if (!file.Open(path, ArdentaLib::CFile::modeCreate | ArdentaLib::CFile::modeWrite | ArdentaLib::CFile::typeBinary))
    return ArdentaLib::CannotCreateFile(path);
  unsigned char header[18];
  std::memcpy(header, kMagic, sizeof kMagic);
  std::memcpy(header + 8, kUnused, sizeof kUnused);
  header[14] = 0;
  header[15] = 0;
  // One byte: a palette of more than 256 colours gives the last index
  // modulo 256, as the format has it.
  header[16] = static_cast<unsigned char>((colours.size() - 1) & 0xFF);
  header[17] = 0;
  bool ok = file.Write(header, sizeof header);
  std::vector<unsigned char> entries;
  entries.reserve(3 * std::max<size_t>(colours.size(), 256));
  for (COLORREF colour : colours)
  {
    entries.push_back(static_cast<unsigned char>(GetRValue(colour)));
    entries.push_back(static_cast<unsigned char>(GetGValue(colour)));
    entries.push_back(static_cast<unsigned char>(GetBValue(colour)));
  }
  entries.resize(3 * std::max<size_t>(colours.size(), 256), 0);
  ok = ok && file.Write(entries.data(), entries.size()) && file.Flush();
  file.Close();
  if (!ok)
    return ArdentaLib::CannotCreateFile(path);
  return true;
}
