// The cursors of the layer viewer, the same in every language. Each row is
// one line of pixels: '#' black, '.' white, blank transparent.
#include "resources/lvresource.h"

namespace
{
// zoom in; hot spot 6, 6
const char* const kZoomIn[] = {
  "                ", "    #####       ", "   ##...##      ", "  ##.....##     ",
  " ##...#...##    ", " #....#....#    ", " #..#####..#    ", " #....#....#    ",
  " ##...#...##    ", "  ##.....##     ", "   ##...####    ", "    ##### ###   ",
  "           ###  ", "            ### ", "             ###", "              ##",
};

// zoom out; hot spot 6, 6
const char* const kZoomOut[] = {
  "                ", "    #####       ", "   ##...##      ", "  ##.....##     ",
  " ##.......##    ", " #.........#    ", " #..#####..#    ", " #.........#    ",
  " ##.......##    ", "  ##.....##     ", "   ##...####    ", "    ##### ###   ",
  "           ###  ", "            ### ", "             ###", "              ##",
};

// pan, ready; hot spot 7, 7
const char* const kPan[] = {
  "                ", "      ###       ", "     #####      ", "       #        ",
  "       #        ", "  #  #####  #   ", " ##  #...#  ##  ", " #####...#####  ",
  " ##  #...#  ##  ", "  #  #####  #   ", "       #        ", "       #        ",
  "     #####      ", "      ###       ", "                ", "                ",
};

// pan, dragging; hot spot 7, 7
const char* const kPanning[] = {
  "                ", "      ###       ", "     #####      ", "       #        ",
  "       #        ", "  #  #####  #   ", " ##  #####  ##  ", " #############  ",
  " ##  #####  ##  ", "  #  #####  #   ", "       #        ", "       #        ",
  "     #####      ", "      ###       ", "                ", "                ",
};

// grid pen; hot spot 0, 15
const char* const kPen[] = {
  "                ", "            #.  ", "           #... ", "          #...# ",
  "         #...#  ", "        #...#   ", "       #...#    ", "      #...#     ",
  "     #...#      ", "    #...#       ", "   #...#        ", "  #...#         ",
  " #...#          ", "#...#           ", "##.#            ", "###             ",
};

// grid flood fill; hot spot 13, 15
const char* const kFloodFill[] = {
  "                ", "                ", "                ", "                ",
  "                ", "  ###########   ", "   #.......#    ", "   #.......#    ",
  "   #.......# #  ", "   #.......# #  ", "   #.......# #  ", "   #.......# #  ",
  "   #.......# #  ", "   ######### #  ", "            ### ", "             #  ",
};

// zoom to a dragged rectangle; hot spot 6, 6
const char* const kZoomRect[] = {
  "                ", "    #####       ", "   ##...##      ", "  ##.....##     ",
  " ##.#####.##    ", " #..#...#..#    ", " #..#...#..#    ", " #..#...#..#    ",
  " ##.#####.##    ", "  ##.....##     ", "   ##...####    ", "    ##### ###   ",
  "           ###  ", "            ### ", "             ###", "              ##",
};

// registered grid tool 3; hot spot 7, 7
const char* const kTool3[] = {
  "       #        ", "       #        ", "       #        ", "       #        ",
  "       #        ", "       #        ", "                ", "######   ###### ",
  "                ", "       #        ", "       #        ", "       #        ",
  "       #        ", "       #        ", "       #        ", "                ",
};

// registered grid tool 4; hot spot 7, 7
const char* const kTool4[] = {
  "       #        ", "       #        ", "     #####      ", "    #  #  #     ",
  "   #   #   #    ", "  #    #    #   ", "  #         #   ", "######   ###### ",
  "  #         #   ", "  #    #    #   ", "   #   #   #    ", "    #  #  #     ",
  "     #####      ", "       #        ", "       #        ", "                ",
};

// A row holds the number, width, height, hot spot column and row, both counted from 0, and the
// picture. In the flood fill 13, 15 is the tip of the drip, in the pen 0, 15 is the point at the
// lower left, and in the zoom cursors 6, 6 is the middle of the lens. The compiler does not check
// the size of a picture: each needs 16 strings of 16 characters, and a forgotten comma would join
// two of them and leave 15. Both pan cursors share a hot spot, so the pointed-at position does not
// shift when dragging starts.
const ArdentaCursorResource kCursors[] = {
  {IDC_LV_ZOOM_IN, 16, 16, 6, 6, kZoomIn},
  {IDC_LV_ZOOM_OUT, 16, 16, 6, 6, kZoomOut},
  {IDC_LV_PAN, 16, 16, 7, 7, kPan},
  {IDC_LV_PANNING, 16, 16, 7, 7, kPanning},
  {IDC_LV_PEN, 16, 16, 0, 15, kPen},
  {IDC_LV_FLOOD_FILL, 16, 16, 13, 15, kFloodFill},
  {IDC_LV_ZOOM_RECT, 16, 16, 6, 6, kZoomRect},
  {IDC_LV_GRID_TOOL_3, 16, 16, 7, 7, kTool3},
  {IDC_LV_GRID_TOOL_4, 16, 16, 7, 7, kTool4},
};
} // namespace

// Exports the table under names other than the ArdentaStringTable and ArdentaStrings of the text
// files, so a cursor table and a string table can sit in one library without a clash. The rows
// only point to the pictures, which are static arrays in this file and live as long as the library
// is loaded. A new cursor takes a picture, a number in the header and a row in kCursors; without
// the row the picture is not exported. Tools 3 and 4 leave the pixels around their hot spot
// transparent, so the cell aimed at stays visible.
ARDENTA_EXPORT_TABLE(ArdentaCursorTable, ArdentaCursors, kCursors)
