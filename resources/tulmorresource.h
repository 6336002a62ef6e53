#pragma once
// Numbers of the program's texts in its language libraries
// (ResTulmor_EN.so, ResTulmor_NL.so), read with LoadResourceString once the
// library is the current resource module. Texts of one view or dialog are
// numbered in the part that shows them; this header lists those of the
// application object, its menus and the main frame's frame and status bar.

#include "framework/resourcelibrary.h"

enum TulmorStringId : unsigned
{
  // The main frame's caption (first line).
  IDS_MAINFRAME_TITLE = 130,
  // Each view kind's frame caption is the first line of the text with the
  // kind's number; the sources' text (134) also carries, MFC-style, the
  // document name, the file filter's description and its extension on its
  // fourth and fifth lines.
  IDS_ABOUT_TEXT = 20606,
  IDS_LANGUAGE_CHANGED = 20607,

  // Menu texts ('&' marks the access key).
  IDS_MENU_FILE = 21000,
  IDS_MENU_VIEW = 21001,
  IDS_MENU_PROJECT = 21002,
  IDS_MENU_HELP = 21003,
  IDS_MENU_LANGUAGE = 21004,
  IDS_MENU_RECENT_FILES = 21005,
  IDS_MENU_FILE_NEW = 21010,
  IDS_MENU_FILE_OPEN = 21011,
  IDS_MENU_FILE_CLOSE = 21012,
  IDS_MENU_FILE_SAVE = 21013,
  IDS_MENU_FILE_SAVE_AS = 21014,
  IDS_MENU_APP_EXIT = 21015,
  IDS_MENU_VIEW_MAIN_TOOLBAR = 21020,
  IDS_MENU_VIEW_RESULTS_TOOLBAR = 21021,
  IDS_MENU_VIEW_OVERLAY_TOOLBAR = 21022,
  IDS_MENU_CLOSE_ALL_WINDOWS = 21023,
  IDS_MENU_VERSION_MANAGEMENT = 21030,
  IDS_MENU_MAP_CATALOGUE = 21031,
  IDS_MENU_EXPORT_FOLDER = 21032,
  IDS_MENU_EXPORT_LOADS = 21033,
  IDS_MENU_LANGUAGE_ENGLISH = 21040,
  IDS_MENU_LANGUAGE_DUTCH = 21041,
  IDS_MENU_APP_ABOUT = 21042,

  // The about box's title and its OK button.
  IDS_ABOUT_TITLE = 21050,
  // The save prompt of a modified project; %1 is the document's title.
  IDS_ASK_TO_SAVE = 21051,
};
