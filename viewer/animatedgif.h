#pragma once
// The animation capture of a map window: an animated GIF to which each
// capture appends the current map picture as one more frame. Every frame
// shows for one second (delay 100 hundredths) and is disposed to the
// background; the file carries the comment "Animation" and loops.
//
// @warning No wxWidgets here: the file is written and read back without a
// display.

#include <cstdint>
#include <string>
#include <vector>

// A picture of 8-bit red, green and blue values, rows from the top.
struct GvRgbPicture
{
  int width = 0;
  int height = 0;
  // width × height × 3 bytes.
  std::vector<std::uint8_t> rgb;
};

// Appends the picture as the last frame of the GIF at path: the frames the
// file holds are kept (a missing file, or one that is not a GIF, starts a new
// animation). A picture of at most 256 colours keeps them exactly; more are
// reduced to 256. The whole file is written beside the old one and replaces
// it only once complete, so a failure leaves the old file as it was. False
// for an empty path or picture, or when the file cannot be written.
bool AppendAnimationFrame(const std::string& path, const GvRgbPicture& picture);

// Whether the first frame appended to the file at path would replace what
// it holds: an existing file that is not a GIF whose frames decode. False
// for a missing file and for an animation, which keeps its frames.
bool AnimationFrameReplacesFile(const std::string& path);
