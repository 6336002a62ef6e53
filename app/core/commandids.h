#pragma once
// Command numbers of the shell: the menus, tool bars and accelerators send
// them, and the windows and documents that handle them are reached by the
// command routing of the main frame.
//
// @warning No wx header here.

enum TulmorCommandId : int
{
  // The platform's standard commands.
  kCommandFileNew = 57600,
  kCommandFileOpen = 57601,
  kCommandFileClose = 57602,
  kCommandFileSave = 57603,
  kCommandFileSaveAs = 57604,
  kCommandFilePrintSetup = 57606,
  kCommandFilePrint = 57607,
  kCommandFileMru1 = 57616, // the recent files: 57616 ... 57631
  kCommandFileMruLast = 57631,
  kCommandEditCopy = 57634,
  kCommandEditCut = 57635,
  kCommandEditPaste = 57637,
  kCommandEditUndo = 57643,
  kCommandEditRedo = 57644,
  kCommandAppAbout = 57664,
  kCommandAppExit = 57665,
  kCommandNextPane = 57680,
  kCommandPrevPane = 57681,

  // The language choice: only the first two act.
  kCommandLanguageEnglish = 32922,
  kCommandLanguageDutch = 32923,
  kCommandLanguageLast = 32932,

  // The main frame's and the documents' commands.
  kCommandGoto = 32778,
  kCommandMapCatalogue = 32781,
  // The overlay tool bar's button whose menu turns the overlays on and off:
  // the overlay maps from 32788 on, then the region maps.
  kCommandOverlayMenu = 32783,
  kCommandToggleOverlayFirst = 32788,
  kCommandToggleOverlayLast = 32888,
  kCommandRegionMapCombo = 32782,
  kCommandVersionCombo = 32893,
  kCommandVersionManagementLowColour = 32895, // on the low-colour tool bar; nothing handles it
  kCommandCloseAllWindows = 32897,
  kCommandUnitCombo = 32904,
  kCommandVersionManagement = 32905,
  kCommandOutputMapCombo = 32910,
  kCommandLevelCombo = 32911,
  kCommandViewMainToolBar = 32916,
  kCommandViewResultsToolBar = 32917,
  kCommandViewOverlayToolBar = 32918,
  kCommandExportFolder = 32919,
  kCommandExportLoads = 32921,

  // The sources window's table imports.
  kCommandImportPointSources = 32889,
  kCommandImportData = 32907,

  // Saving what the active window shows: a map window's selected grid as a
  // raster file (a result table's rows, in the tables).
  kCommandSaveGridLayer = 32779,

  // The map windows' commands on the overlay tool bar.
  kCommandLegendEditor = 32898,
  kCommandZoomIn = 32899,
  kCommandZoomOut = 32900,
  kCommandZoomArea = 32901,
  kCommandPan = 32902,
  kCommandFit = 32903,
  kCommandLayerTool = 32912,
};

// A number that can only be a command (never a window's id): the program's
// commands from 32768 on.
constexpr bool IsCommandNumber(int id)
{
  return id >= 32768 && id < 0xffff;
}

// The toolkit takes menu, tool and accelerator ids below 32767 only, so the
// menus and tool bars carry a command as ToolkitId(command); the main frame
// turns such ids back into the command before it routes the command or its
// update, so every handler sees the command's own number. Commands from
// 32768 to 34999 and from 36000 to 62766 have a toolkit id; the toolkit's
// own ids (5000 to 5999) stay apart.
inline constexpr int kToolkitIdOffset = 30000;

constexpr int ToolkitId(int command)
{
  return command - kToolkitIdOffset;
}

constexpr bool IsToolkitIdOfCommand(int id)
{
  return (id >= 32768 - kToolkitIdOffset && id < 5000) || (id >= 6000 && id < 0x7fff);
}

// The command of a toolkit id; any other id as it is.
constexpr int CommandOfToolkitId(int id)
{
  return IsToolkitIdOfCommand(id) ? id + kToolkitIdOffset : id;
}
