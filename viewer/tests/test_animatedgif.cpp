/*
 * Tests that animation frames are appended to a GIF file one capture at a time, and what happens
 * to files that are missing, damaged or cannot be written. Picture makes the input,
 * AppendAnimationFrame writes it into a temporary folder, and Read decodes the result with giflib,
 * independently of the code under test. Two marked pixels per frame, the first and the last, are
 * enough to check colours and order.
 */
#include "viewer/animatedgif.h"

#include "testsupport/tempfolder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// A picture of one colour with a second colour in its top-left pixel.
GvRgbPicture Picture(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
  // Needs at least one pixel, because the first one is changed below.
  GvRgbPicture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    picture.rgb.insert(picture.rgb.end(), {red, green, blue});
  // Only the red byte of the first pixel changes: a picture of (0, 200, 0) gets the corner (1,
  // 200, 0). This shows whether a frame keeps its orientation and its exact colours.
  picture.rgb[0] = 1;
  return picture;
}

// What the tests look at in one frame: its first and last pixel and its timing. A delay or
// disposal of -1 means that the frame has no graphics control block.
struct ReadFrame
{
  GifColorType corner;
  GifColorType rest;
  int delay = -1;
  int disposal = -1;
};

// The decoded file. When it cannot be opened or decoded, ok stays false and the frames stay empty.
struct ReadGif
{
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<ReadFrame> frames;
  std::string comment;
};

ReadGif Read(const std::string& path)
{
  ReadGif result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif)
    return result;
  // Decodes all frames into memory, so a file with a broken later frame counts as unreadable as a
  // whole.
  if (DGifSlurp(gif) == GIF_OK)
  {
    result.ok = true;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i)
    {
      const SavedImage& image = gif->SavedImages[i];
      // A frame's own colour table takes precedence over the one shared by the file.
      const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      ReadFrame frame;
      frame.corner = map->Colors[image.RasterBits[0]];
      // The raster holds width times height indices, so the last pixel of a 6 x 4 frame is index
      // 23.
      frame.rest = map->Colors[image.RasterBits[image.ImageDesc.Width * image.ImageDesc.Height - 1]];
      GraphicsControlBlock control;
      if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK)
      {
        frame.delay = control.DelayTime;
        frame.disposal = control.DisposalMode;
      }
      // Comment blocks of all frames are joined into one text, so a comment written again with
      // each frame would show up as a repeated word.
      for (int j = 0; j < image.ExtensionBlockCount; ++j)
        if (image.ExtensionBlocks[j].Function == COMMENT_EXT_FUNC_CODE)
          result.comment.append(reinterpret_cast<const char*>(image.ExtensionBlocks[j].Bytes),
                                std::size_t(image.ExtensionBlocks[j].ByteCount));
      result.frames.push_back(frame);
    }
  }
  // Closing frees the images and colour tables; the result holds copies of the colours, so it
  // stays valid.
  DGifCloseFile(gif, &error);
  return result;
}

bool Same(const GifColorType& colour, int red, int green, int blue)
{
  return colour.Red == red && colour.Green == green && colour.Blue == blue;
}

std::string Bytes(const std::string& path)
{
  // Binary mode keeps each byte as it is, which the comparison before and after a failed write
  // relies on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(AnimatedGif, EachCaptureAppendsOneFrameInOrder)
{
  TempFolder folder;
  const std::string path = folder / "anim.gif";
  ASSERT_TRUE(AppendAnimationFrame(path, Picture(6, 4, 200, 0, 0)));
  ASSERT_TRUE(AppendAnimationFrame(path, Picture(6, 4, 0, 200, 0)));
  // Narrower but taller than the others: the width of 6 comes from the first two frames, the
  // height of 5 from this one.
  ASSERT_TRUE(AppendAnimationFrame(path, Picture(3, 5, 0, 0, 200)));

  const ReadGif gif = Read(path);
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 6);
  EXPECT_EQ(gif.height, 5) << "the canvas holds the largest frame";
  EXPECT_EQ(gif.comment, "Animation");
  ASSERT_EQ(gif.frames.size(), 3u);
  const int colours[3][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Same(gif.frames[i].rest, colours[i][0], colours[i][1], colours[i][2])) << "exact colours, in order";
    // The red byte is 1 in each corner, whatever the picture's own red.
    EXPECT_TRUE(Same(gif.frames[i].corner, 1, colours[i][1], colours[i][2]));
    // GIF delays count hundredths of a second, so each frame shows for one second.
    EXPECT_EQ(gif.frames[i].delay, 100);
    EXPECT_EQ(gif.frames[i].disposal, DISPOSE_BACKGROUND);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST(AnimatedGif, PicturesOfManyColoursAreReducedToAPalette)
{
  TempFolder folder;
  GvRgbPicture picture{64, 64, {}};
  // Each of the 4096 pixels has a colour of its own: green tells the run of 16 pixels, red the
  // place within it. A GIF colour table holds at most 256, so the colours must be reduced.
  for (int i = 0; i < 64 * 64; ++i)
    picture.rgb.insert(picture.rgb.end(), {std::uint8_t(i * 4), std::uint8_t(i / 16), std::uint8_t(i % 7 * 30)});
  ASSERT_TRUE(AppendAnimationFrame(folder / "many.gif", picture));
  const ReadGif gif = Read(folder / "many.gif");
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.frames.size(), 1u);
}

TEST(AnimatedGif, AFileThatIsNoGifStartsANewAnimation)
{
  TempFolder folder;
  const std::string path = folder.Write("anim.gif", "not a picture");
  ASSERT_TRUE(AppendAnimationFrame(path, Picture(2, 2, 9, 9, 9)));
  EXPECT_EQ(Read(path).frames.size(), 1u);
  EXPECT_FALSE(AppendAnimationFrame(path, GvRgbPicture{})) << "an empty picture";
  EXPECT_FALSE(AppendAnimationFrame("", Picture(2, 2, 9, 9, 9))) << "no file chosen yet";
  EXPECT_FALSE(AppendAnimationFrame(folder / "missing/anim.gif", Picture(2, 2, 9, 9, 9)));
}

TEST(AnimatedGif, OnlyAnExistingFileThatHoldsNoAnimationIsReplacedByTheFirstFrame)
{
  TempFolder folder;
  const std::string animation = folder / "anim.gif";
  ASSERT_TRUE(AppendAnimationFrame(animation, Picture(2, 2, 9, 9, 9)));
  // Twenty bytes hold the 6-byte signature and the 7-byte screen descriptor, but no whole frame.
  const std::string cut = folder.Write("cut.gif", Bytes(animation).substr(0, 20));
  EXPECT_FALSE(AnimationFrameReplacesFile(animation));
  EXPECT_FALSE(AnimationFrameReplacesFile(folder / "new.gif"));
  EXPECT_FALSE(AnimationFrameReplacesFile(""));
  EXPECT_TRUE(AnimationFrameReplacesFile(folder.Write("notes.txt", "not a picture")));
  EXPECT_TRUE(AnimationFrameReplacesFile(folder.Write("empty.gif", "")));
  EXPECT_TRUE(AnimationFrameReplacesFile(cut)) << "a GIF cut short loses its frames";
}

TEST(AnimatedGif, AFailedWriteLeavesTheEarlierFramesAsTheyWere)
{
  TempFolder folder;
  const std::string path = folder / "anim.gif";
  ASSERT_TRUE(AppendAnimationFrame(path, Picture(40, 40, 10, 20, 30)));
  ASSERT_TRUE(AppendAnimationFrame(path, Picture(40, 40, 30, 20, 10)));
  const std::string before = Bytes(path);

  // No file may grow beyond the present one's size: the new animation,
  // which is longer, cannot be written whole.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The signal's default action would end the test program; ignored, it lets the write fail with
  // an error instead. It must be ignored before the limit is set.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard limit
  // again.
  limited.rlim_cur = before.size();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The answer is kept and checked later, so that the limit and the signal handler are restored
  // before any expectation can fail or write output.
  const bool appended = AppendAnimationFrame(path, Picture(40, 40, 90, 90, 90));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(appended);
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(Read(path).frames.size(), 2u);
}
