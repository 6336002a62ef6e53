/*
 * Adds a picture to an animated GIF by decoding the existing file whole, appending one frame and
 * writing the complete animation anew. The old frames and the new one meet as Frame values, each
 * with its own colour table, so the output needs no global one. The result goes to a temporary
 * file that is renamed over the old one only after every write succeeded; until then the old file
 * stays as it was. A file that cannot be decoded counts as having no frames, so appending replaces
 * it, and a separate query tells a caller so beforehand.
 */
#include "viewer/animatedgif.h"

#include <gif_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace
{
// In hundredths of a second, the unit of GIF delays: 100 shows each frame for one second.
constexpr int kFrameDelay = 100;
constexpr char kComment[] = "Animation";

// One frame as it goes into the file: its place on the canvas, its own
// colour table (a power of two long) and one colour index per pixel, rows
// from the top.
struct Frame
{
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<GifColorType> colours;
  std::vector<GifByteType> indices;
  // An index into colours, or NO_TRANSPARENT_COLOR when every pixel is opaque.
  int transparent = NO_TRANSPARENT_COLOR;
};

// Fills the table with black up to the next power of two, at least 2, because GifMakeMapObject
// refuses other sizes. Five colours become eight; indices already given stay valid.
void PadColours(std::vector<GifColorType>& colours)
{
  std::size_t size = 2;
  while (size < colours.size())
    size *= 2;
  colours.resize(size, GifColorType{0, 0, 0});
}

struct DecoderCloser
{
  void operator()(GifFileType* file) const
  {
    int error = 0;
    DGifCloseFile(file, &error);
  }
};

// The frames of an existing GIF; none when the file is missing or is not a
// GIF that decodes whole.
std::vector<Frame> ReadFrames(const std::string& path, int& canvasWidth, int& canvasHeight)
{
  int error = 0;
  std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpenFileName(path.c_str(), &error));
  // DGifSlurp must decode every image: a file cut short yields no frames rather than its first
  // few.
  if (!gif || DGifSlurp(gif.get()) != GIF_OK)
    return {};
  std::vector<Frame> frames;
  for (int i = 0; i < gif->ImageCount; ++i)
  {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    // An image's own table takes precedence over the file's global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !image.RasterBits || desc.Width <= 0 || desc.Height <= 0)
      return {};
    Frame frame;
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.width = desc.Width;
    frame.height = desc.Height;
    frame.colours.assign(map->Colors, map->Colors + map->ColorCount);
    PadColours(frame.colours);
    frame.indices.assign(image.RasterBits, image.RasterBits + std::size_t(desc.Width) * std::size_t(desc.Height));
    GraphicsControlBlock control;
    // Only the transparent index is taken over from the control block; PutFrame gives every frame
    // the same delay and disposal.
    if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK)
      frame.transparent = control.TransparentColor;
    frames.push_back(std::move(frame));
  }
  // The canvas only grows: a 640x480 picture added to an 800x400 file gives 800x480.
  canvasWidth = std::max(canvasWidth, int(gif->SWidth));
  canvasHeight = std::max(canvasHeight, int(gif->SHeight));
  return frames;
}

// The picture with its own colours when it has at most 256 of them, else
// reduced to 256 by median cut.
Frame MakeFrame(const GvRgbPicture& picture)
{
  Frame frame;
  frame.width = picture.width;
  frame.height = picture.height;
  const std::size_t pixels = std::size_t(picture.width) * std::size_t(picture.height);
  frame.indices.resize(pixels);

  std::unordered_map<std::uint32_t, GifByteType> palette;
  // No 24-bit colour has this value, so the first pixel always goes through the palette lookup.
  // Later, runs of one colour skip it.
  std::uint32_t last = 0xFFFFFFFF;
  GifByteType lastIndex = 0;
  bool exact = true;
  for (std::size_t i = 0; i < pixels && exact; ++i)
  {
    const std::uint8_t* p = &picture.rgb[i * 3];
    const std::uint32_t colour = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    if (colour != last)
    {
      const auto found = palette.find(colour);
      if (found != palette.end())
        lastIndex = found->second;
      else if (palette.size() == 256)
        exact = false;
      else
      {
        // The size before insertion is the new index: 0 for the first colour, 255 for the 256th,
        // which still fits a byte.
        lastIndex = static_cast<GifByteType>(palette.size());
        palette.emplace(colour, lastIndex);
        frame.colours.push_back(GifColorType{p[0], p[1], p[2]});
      }
      last = colour;
    }
    frame.indices[i] = lastIndex;
  }
  // A 257th colour ended the loop early; the quantizer overwrites the indices and colours gathered
  // so far. It takes the channels as separate planes.
  if (!exact)
  {
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
    {
      red[i] = picture.rgb[i * 3];
      green[i] = picture.rgb[i * 3 + 1];
      blue[i] = picture.rgb[i * 3 + 2];
    }
    // Passes in the largest table allowed and comes back as the number of colours used.
    int size = 256;
    frame.colours.assign(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(unsigned(picture.width), unsigned(picture.height), &size, red.data(), green.data(),
                          blue.data(), frame.indices.data(), frame.colours.data()) != GIF_OK)
      return Frame{};
    frame.colours.resize(std::size_t(std::max(size, 1)));
  }
  PadColours(frame.colours);
  return frame;
}

// Writes one frame; the control extension has to precede the image it applies to.
bool PutFrame(GifFileType* gif, Frame& frame)
{
  const GraphicsControlBlock control{DISPOSE_BACKGROUND, false, kFrameDelay, frame.transparent};
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
    return false;
  ColorMapObject* map = GifMakeMapObject(int(frame.colours.size()), frame.colours.data());
  if (!map)
    return false;
  bool ok = EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, map) == GIF_OK;
  // The encoder keeps its own copy of the table, so this one can go whether or not the call
  // succeeded.
  GifFreeMapObject(map);
  for (int row = 0; ok && row < frame.height; ++row)
    ok = EGifPutLine(gif, &frame.indices[std::size_t(row) * std::size_t(frame.width)], frame.width) == GIF_OK;
  return ok;
}

// Writes the whole animation to an open file; closes it in every case.
bool WriteAnimation(int fd, int canvasWidth, int canvasHeight, std::vector<Frame>& frames)
{
  int error = 0;
  GifFileType* opened = EGifOpenFileHandle(fd, &error);
  if (!opened)
  {
    ::close(fd);
    return false;
  }
  // Extensions need GIF89, and the version is written with the screen descriptor, so it is set
  // first.
  EGifSetGifVersion(opened, true);
  bool ok = EGifPutScreenDesc(opened, canvasWidth, canvasHeight, 8, 0, nullptr) == GIF_OK;
  // Loop for ever (the application extension that players look for).
  static const GifByteType kLoop[] = {1, 0, 0};
  // The 11 is the length of the identifier; in kLoop, the 1 introduces a two-byte repeat count,
  // where 0 means endless.
  ok = ok && EGifPutExtensionLeader(opened, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(opened, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(opened, sizeof(kLoop), kLoop) == GIF_OK && EGifPutExtensionTrailer(opened) == GIF_OK;
  ok = ok && EGifPutComment(opened, kComment) == GIF_OK;
  for (std::size_t i = 0; ok && i < frames.size(); ++i)
    ok = PutFrame(opened, frames[i]);
  // Closing writes the trailer and flushes; its failure is a failed write.
  return EGifCloseFile(opened, &error) == GIF_OK && ok;
}
} // namespace

bool AppendAnimationFrame(const std::string& path, const GvRgbPicture& picture)
{
  if (path.empty() || picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() < std::size_t(picture.width) * std::size_t(picture.height) * 3)
    return false;
  Frame added = MakeFrame(picture);
  // MakeFrame answers an empty frame when quantizing fails; the file has not been touched yet.
  if (added.indices.empty())
    return false;
  int canvasWidth = picture.width;
  int canvasHeight = picture.height;
  std::vector<Frame> frames = ReadFrames(path, canvasWidth, canvasHeight);
  frames.push_back(std::move(added));

  // A name of our own beside the file, so that the rename replaces it on the
  // same file system.
  static std::atomic<unsigned> counter{0};
  // The process id and the counter keep concurrent writers apart, and O_EXCL refuses a name that
  // already exists.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  if (!WriteAnimation(fd, canvasWidth, canvasHeight, frames) || std::rename(temporary.c_str(), path.c_str()) != 0)
  {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// True only for an existing path from which ReadFrames gets nothing, such as a text file; a
// missing file has nothing to lose and gives false.
bool AnimationFrameReplacesFile(const std::string& path)
{
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error))
    return false;
  int canvasWidth = 0;
  int canvasHeight = 0;
  return ReadFrames(path, canvasWidth, canvasHeight).empty();
}
