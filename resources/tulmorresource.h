#pragma once
// Numbers of the program's texts in its language libraries
// (ResTulmor_EN.so, ResTulmor_NL.so), read with LoadResourceString once the
// library is the current resource module. Texts of one view or dialog are
// numbered in the part that shows them; this header lists those of the
// application object, its menus and the main frame's frame and status bar.

#include "framework/base/resourcelibrary.h"

enum TulmorStringId : unsigned
{
  // The main frame's caption (first line), and what follows the project's
  // name there when the project was opened read-only; the tip of a command
  // that such a project does not offer, as it would change or write into
  // the project.
  IDS_MAINFRAME_TITLE = 130,
  IDS_TITLE_READ_ONLY = 21313,
  IDS_READ_ONLY_NOT_WRITTEN = 21314,
  // Each view kind's frame caption is the first line of the text with the
  // kind's number; the sources' text (134) also carries, MFC-style, the
  // document name, the file filter's description and its extension on its
  // fourth and fifth lines.
  IDS_ABOUT_TEXT = 20606,
  IDS_LANGUAGE_CHANGED = 20607,

  // The explanatory-variable window: the variable view's labels and
  // dimension choices (its tab is 20495, the tool bar's buttons 20584 to
  // 20587), and the labels of the algorithms' forms.
  IDS_EEV_NAME = 21200,
  IDS_EEV_UNIT = 21201,
  IDS_EEV_DIMENSION = 21202,
  IDS_EEV_POINTS = 21203,
  IDS_EEV_LINES = 21204,
  IDS_EEV_AREAS = 21205,
  IDS_EEV_ALGORITHM = 21206,
  IDS_FORM_LANDUSE_RASTER = 21210,
  IDS_FORM_WEIGHTS_TABLE = 21211,
  IDS_FORM_LANDUSE_ID_FIELD = 21212,
  IDS_FORM_WEIGHT_FIELD = 21213,
  IDS_FORM_ZONE_RASTER = 21214,
  IDS_FORM_ZONE_VALUES_TABLE = 21215,
  IDS_FORM_ZONE_ID_FIELD = 21216,
  IDS_FORM_ZONE_VALUE_FIELD = 21217,
  IDS_FORM_RASTER_FILE = 21218,
  IDS_FORM_LINE_FILE = 21219,
  IDS_FORM_POINT_FILE = 21220,
  IDS_FORM_LAYER = 21221,
  IDS_FORM_FIELD = 21222,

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
  IDS_MENU_SAVE_GRID = 21016,
  IDS_MENU_VIEW_MAIN_TOOLBAR = 21020,
  IDS_MENU_VIEW_RESULTS_TOOLBAR = 21021,
  IDS_MENU_VIEW_OVERLAY_TOOLBAR = 21022,
  IDS_MENU_CLOSE_ALL_WINDOWS = 21023,
  IDS_MENU_GOTO = 21024,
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

  // The file filter of tables, as "Description|*.ext|...": the table
  // imports and exports, the plant tables.
  IDS_TABLE_FILE_FILTER = 20593,
  // The file filter of rasters: the algorithms' raster fields, saving a
  // variable's or a map's grid.
  IDS_RASTER_FILE_FILTER = 20590,

  // The small dialogs of the shell: captions, labels and the go-to
  // dialog's refusals (%1 and %2 are the bounds).
  IDS_PROGRESS_TITLE = 21100,
  IDS_PROGRESS_SUBSTANCE = 21101,
  IDS_PROGRESS_NODE = 21102,
  IDS_GOTO_TITLE = 21103,
  IDS_GOTO_X = 21104,
  IDS_GOTO_Y = 21105,
  IDS_GOTO_NOT_AN_INTEGER = 21106,
  IDS_GOTO_OUT_OF_RANGE = 21107,
  IDS_EXPORT_LOADS_TITLE = 21108,
  IDS_EXPORT_LOADS_FILE = 21109,
  IDS_EXPORT_LOADS_REGION_MAP = 21110,
  IDS_EXPORT_FOLDER_TITLE = 21111,
  IDS_EXPORT_FOLDER_FOLDER = 21112,
  IDS_IMPORT_DATA_TITLE = 21113,
  IDS_IMPORT_DATA_FACTORS = 21114,
  IDS_IMPORT_DATA_VARIABLES = 21115,
  IDS_NEW_PROJECT_TITLE = 21116,
  IDS_NEW_PROJECT_NAME = 21117,
  IDS_NEW_PROJECT_FOLDER = 21118,
  IDS_NEW_PROJECT_DESCRIPTION = 21119,
  IDS_NEW_PROJECT_ROWS = 21120,
  IDS_NEW_PROJECT_COLUMNS = 21121,
  IDS_NEW_PROJECT_CELL_SIZE = 21122,
  IDS_NEW_PROJECT_LOWER_LEFT_X = 21123,
  IDS_NEW_PROJECT_LOWER_LEFT_Y = 21124,
  // The browse button of a path field, and its tool tip.
  IDS_BROWSE_BUTTON = 21125,
  IDS_BROWSE_TIP = 21126,

  // The data-version dialogs: captions, labels, and a new version's
  // refused names.
  IDS_VERSIONS_TITLE = 21130,
  IDS_VERSIONS_LIST = 21131,
  IDS_VERSIONS_PARENT = 21132,
  IDS_VERSIONS_CREATED = 21133,
  IDS_VERSIONS_LOCK = 21134,
  IDS_VERSIONS_NEW = 21135,
  IDS_NEW_VERSION_TITLE = 21136,
  IDS_NEW_VERSION_NAME = 21137,
  IDS_NEW_VERSION_PARENT = 21138,
  IDS_VERSION_NAME_EMPTY = 21140,
  IDS_VERSION_NAME_NOT_ONE_FOLDER = 21141,
  IDS_VERSION_NAME_TAKEN = 21142,
  IDS_VERSION_NAME_TOO_LONG = 21143,

  // The model-run view's form.
  IDS_COMPUTE_GROUP = 21150,
  IDS_COMPUTE_SUBSTANCE = 21151,
  IDS_COMPUTE_TREE = 21152,
  IDS_COMPUTE_HINT = 21153,
  IDS_COMPUTE_BUTTON = 21154,
  IDS_COMPUTE_ASCII = 21155,

  // The end of a model run: one message for the sources that failed (%1
  // their count; each line source, substance, then file and reason), the
  // ASCII copies not written, a fault of the run's input grids (name, file,
  // its rows and columns, the study area's), the treatment-plant table that
  // could not be read (%1 its "name (file)"), model inputs whose files could
  // not be read (%1 a line "name (file)" for each), and the status-bar line
  // (sources computed, failures, seconds), or that a fault of the inputs
  // kept the run from starting. An input's name is the one its form shows.
  IDS_RUN_FAILURES = 21156,
  IDS_RUN_FAILURE_LINE = 21157,
  IDS_RUN_FAILURES_MORE = 21158,
  IDS_RUN_ASCII_NOT_WRITTEN = 21159,
  IDS_RUN_INPUT_EXTENT = 21164,
  IDS_RUN_SUMMARY = 21165,
  IDS_RUN_SUMMARY_CANCELLED = 21166,
  IDS_RUN_NOT_STARTED = 21427,
  IDS_RUN_INPUT_WWTP = 21190,
  IDS_RUN_INPUT_UNREADABLE = 21191,

  // The caption of the task pane, and the column titles of the property
  // grid of the sources window.
  IDS_TASK_PANE_CAPTION = 21167,
  IDS_PROPERTY_GRID_PROPERTY = 21168,
  IDS_PROPERTY_GRID_VALUE = 21169,

  // The substances window: a symbol refused because another substance has
  // it (%1 the symbol).
  IDS_SUBSTANCE_SYMBOL_TAKEN = 21240,
  // The input forms of the sewage system and of runoff: a percentage that
  // is no number (%1 the text), the sections and labels of their fields,
  // the button of the sewer-data dialog with that dialog's caption and text,
  // and the tool tip of the buttons that show an input grid.
  IDS_INPUT_NOT_A_NUMBER = 21241,
  IDS_SEWAGE_WASTE_WATER = 21245,
  IDS_SEWAGE_RAIN_WATER = 21246,
  IDS_SEWAGE_PLANTS = 21247,
  IDS_SEWAGE_PERCENTAGES = 21248,
  IDS_SEWAGE_MASK = 21249,
  IDS_SEWAGE_NETWORK = 21250,
  IDS_SEWAGE_CONNECTED_FRACTION = 21251,
  IDS_SEWAGE_GULLY_HOLES = 21252,
  IDS_SEWAGE_LOSS_SEWAGE_SYSTEM = 21253,
  IDS_SEWAGE_LOSS_PRIVATE_DRAIN = 21254,
  IDS_SEWAGE_OVERFLOW = 21255,
  IDS_SEWAGE_PLANT_DATA = 21256,
  IDS_SEWAGE_DEFAULT_EFFICIENCY = 21257,
  IDS_SEWAGE_DEFAULT_STORMWATER = 21258,
  IDS_SEWAGE_FROM_SEWER_DATA = 21259,
  IDS_SEWER_DATA_TITLE = 21260,
  IDS_SEWER_DATA_TEXT = 21261,
  IDS_RUNOFF_COEFFICIENTS = 21262,
  IDS_RUNOFF_RIVER_IDS = 21263,
  IDS_RUNOFF_RIVER_LINKS = 21264,
  IDS_SHOW_INPUT_GRID_TIP = 21265,
  // An input named by the heading of its section (%1) and its label (%2),
  // as a message names it.
  IDS_INPUT_IN_SECTION = 21266,

  // The result tables: the file filter of a saved table, and the message of
  // results that cannot be read (%1 the reason).
  IDS_RESULT_TABLE_FILTER = 21300,
  IDS_RESULT_READ_ERROR = 21301,
  // The Edit menu of a project with its Copy, and the File menu's save
  // command while a result table is active.
  IDS_MENU_EDIT = 21302,
  IDS_MENU_EDIT_COPY = 21303,
  IDS_MENU_SAVE_TABLE = 21304,
  // The Edit menu's undo and redo of a map window's edits.
  IDS_MENU_EDIT_UNDO = 21305,
  IDS_MENU_EDIT_REDO = 21306,

  // The sources window: a sector or source renamed to nothing or to the
  // name of a sibling (%1 the name), and the menu items of its two imports
  // (the gross-emission document's import per version has the third).
  IDS_NODE_NAME_EMPTY = 21310,
  IDS_NODE_NAME_TAKEN = 21311,
  // An emission factor typed that is neither a number nor an existing file
  // (%1 the text).
  IDS_FACTOR_NEITHER_NUMBER_NOR_FILE = 21312,
  IDS_MENU_IMPORT_DATA = 21034,
  IDS_MENU_IMPORT_POINT_SOURCES = 21035,
  IDS_MENU_IMPORT_PER_VERSION = 21036,

  // The gross-emission document's import dialog: its caption and the labels
  // of its three tables.
  IDS_DORVIK_IMPORT_TITLE = 21160,
  IDS_DORVIK_IMPORT_POINT_EMISSIONS = 21161,
  IDS_DORVIK_IMPORT_DIFFUSE_EMISSIONS = 21162,
  IDS_DORVIK_IMPORT_SOURCE_VARIABLES = 21163,
  // The map catalogue and its editors: the tabs, the file filters of the
  // region tables and the line shapes, the colour button's entries, the
  // captions, buttons and labels.
  IDS_REGION_MAPS_TAB = 20539,
  IDS_OVERLAY_MAPS_TAB = 20540,
  IDS_REGION_TABLE_FILE_FILTER = 20591,
  IDS_SHAPE_FILE_FILTER = 20592,
  IDS_COLOUR_AUTOMATIC = 20603,
  IDS_COLOUR_OTHER = 20604,
  IDS_MAP_CATALOGUE_TITLE = 21380,
  IDS_MAP_CATALOGUE_ADD = 21381,
  IDS_MAP_CATALOGUE_EDIT = 21382,
  IDS_MAP_CATALOGUE_REMOVE = 21383,
  IDS_EDIT_REGION_MAP_TITLE = 21384,
  IDS_EDIT_OVERLAY_MAP_TITLE = 21385,
  IDS_MAP_NAME = 21386,
  IDS_MAP_RASTER = 21387,
  IDS_MAP_TABLE = 21388,
  IDS_MAP_ID_FIELD = 21389,
  IDS_MAP_NAME_FIELD = 21390,
  IDS_MAP_LINE_COLOUR = 21391,
  IDS_MAP_LINE_WIDTH = 21392,
  IDS_MAP_PEN_STYLE = 21393,
  IDS_MAP_SHAPE = 21394,
  IDS_MAP_BORDER_SHAPE = 21395,
};
