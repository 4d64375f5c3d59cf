#pragma once
// The program's icon set: every icon is asked for by its key (0..91). The
// pictures are built into the program; where an entry names a desktop
// icon-theme name, the theme's icon wins and the built-in picture is the
// fallback.

#include <QIcon>

// Keys of the table that windows ask for by role.
enum GemoIconKey {
    IconCut = 0,
    IconCopy = 1,
    IconPaste = 2,
    IconUndo = 3,
    IconRedo = 4,
    IconDelete = 5,
    IconClear = 6,
    IconFind = 7,
    IconEdit = 8,          // two states
    IconSwap = 9,
    IconOpen = 19,
    IconNew = 20,
    IconClose = 21,
    IconExport = 22,
    IconImport = 23,
    IconSave = 25,
    IconPrint = 26,
    IconPrintPreview = 27,
    IconHelp = 28,
    IconHome = 29,
    IconTest = 30,
    IconOnline = 33,       // two states
    IconPlay = 34,
    IconDown = 35,
    IconUp = 36,
    IconForward = 37,
    IconBack = 38,
    IconZoomIn = 39,
    IconZoomOut = 40,
    IconFitPage = 41,
    IconFitWidth = 42,
    IconFullScreen = 43,
    IconKeyboard = 44,
    IconTouch = 45,
    IconFileChoice = 47,
    IconOffice = 48,
    IconSpreadsheet = 49,
    IconPdf = 51,
    IconVideo = 52,
    IconPicture = 53,
    IconInternet = 54,
    IconFolder = 55,
    IconMinuteTone = 56,   // two states
    IconClockSetup = 57,
    IconScoreBoard = 61,   // two states
    IconCertificates = 71,
    IconAboutQt = 74,
    IconClubs = 76,
    IconPersons = 77,
    IconAthlete = 78,
    IconCommissaire = 79,
    IconResponsible = 80,
    IconTeams = 82,
    IconSwapNames = 83,
    IconFreeze = 85,       // two states
    IconAbout = 89,
    IconPreviewWindow = 90,
    IconProgram = 91
};

// Number of entries of the table; keys run from 0 to gemoIconCount - 1.
constexpr int gemoIconCount = 92;

// The icon of a key; an empty icon for a key outside the table. A two-state
// key gives its first picture for a toggle that is on and its second for
// one that is off, unless singleState asks for the first picture alone.
QIcon gemoIcon(int key, bool singleState = false);

// The table's theme name of a key, or nullptr when it has none.
const char* gemoIconThemeName(int key);
// The built-in picture of a key (second = the off picture of a two-state
// key); a null pixmap when there is none.
QPixmap gemoIconPicture(int key, bool second = false);
