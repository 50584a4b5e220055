// The main window: a low strip with the menus, the toolbar, the option strip, the
// library tabs and the status bar. It ties the console and the tape windows together;
// closing it ends the program.
#pragma once

#include "settings/NivorSettings.h"
#include "workspace/TapeFile.h"

#include <QMainWindow>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TapeEditor;
class TfmEdit;
class TfmReplace;

namespace Main {

extern QString NIVOR_DIR;       // program folder, ending in "/"
extern QString RESOURCES;       // help documents, sounds
extern QString NIVOR_TAPES_DIR; // library, post-mortem routines; the file dialogs start here
extern QString HOME_DIR;        // $HOME
extern QString USER_NAME;       // $USER
using NivorSettings::NIVORPREFS_INIFILE; // the preferences file
extern bool RASPBIAN;                    // a Raspberry Pi Linux; the console layout reads it

constexpr int MAX_RECENT = 8;
// The title of the one message that tells what the start left unread.
inline const QString UNREAD_TITLE = QStringLiteral("Files left unread");
constexpr int UNREAD_NOTES_LISTED = 10; // the rest are counted

} // namespace Main

// The program's windows, the most recently active first.
QList<QWidget *> ApplicationWindows();
// Shown, raised and active; a tape window with the caret in its editor.
void BringForward(QWidget *window);
// The file dialogs and message boxes belong to the main window, which takes the keys
// when they close; the user goes on typing in the tape the command was for. A closed
// tape stays hidden.
void ReturnToTape(TfmEdit *W);
// A window's place as the preferences file keeps it: left, top, width, height of its
// inside. The frame's place is not known until the window manager has framed the window,
// and a place set before that would be taken for the frame's: the inside's place holds
// either way.
QRect WindowPlace(const QWidget *window);
// Places the window's inside, then keeps it on the screen (KeepOnScreen), at once and
// again when the window manager has framed it.
void PlaceWindow(QWidget *window, int left, int top, int width, int height);
// Places the window's frame, title bar and all, with its corner at corner: the way of
// asking that window managers honour, even where Qt thinks the window stands there.
void PlaceFrame(QWidget *window, const QPoint &corner);
// A window whose frame would stand partly off its screen is moved just enough to stand
// wholly on it; one larger than the screen is made as large as the screen, or, when its
// size is fixed, has its top left corner on it.
void KeepOnScreen(QWidget *window);
// Whether a stored size is no larger than the screens together, and a stored place puts
// a window of that size on a screen, at least in part. In 64 bits: a hand-edited file
// may hold any number.
bool SizeFitsTheScreens(qint64 width, qint64 height);
bool PlaceFitsTheScreens(qint64 left, qint64 top, qint64 width, qint64 height);
// A caption as a menu item's text: its "&" shown, not taken for a letter.
QString MenuText(const QString &caption);

class TfmMain : public QMainWindow {
  public:
    TfmMain();
    ~TfmMain() override;

    void FormShow();
    void FormCloseQuery(bool &CanClose);
    // A value readout in the status bar, readable whole however long (FitStatusBar).
    void ShowReadout(const QString &text);
    void FormClose();
    void UpdateMenus();

    // Start-up pieces, in the order FormShow runs them.
    void LayOut();
    void DetectPlatform();
    void AssignCommandShortcuts();
    void HideExit();
    void WorkOutLocations();
    void ReadPrefs();
    void WritePrefs();

    // File commands; each acts on the front tape unless given a window.
    // place: where the new window stands, inside its frame, from its first showing; by
    // default a title bar's height below and right of the last tape window on screen.
    TfmEdit *miFileNewClick(const QRect &place = QRect());
    void miFileOpenClick();
    void miFileInsertClick();
    void miFileSaveClick(TfmEdit *W = nullptr);
    void miFileSaveAsClick(TfmEdit *W = nullptr);
    void miFileCloseClick();
    void miFilePrintClick();
    void miFileExitClick();
    // Opens each file dropped on the console in a tape window of its own.
    void OpenDroppedFiles(const QStringList &paths);
    // Opens the file in a tape window as File > Open does; null when it cannot be read.
    TfmEdit *OpenTapeFile(const QString &path);
    // Tapes named on the command line (absolute paths), opened at the end of the start.
    QStringList StartTapes;

    void miEditUndoClick();
    void miEditRedoClick();
    void miEditCutClick();
    void miEditCopyClick();
    void miEditPasteClick();
    void miEditDeleteClick();
    void miEditSelectAllClick();
    void sbDownClick();
    void sbUpClick();

    // The search (MainFind.cpp): Find Next and Previous take the Find box's text; the
    // Replace dialog searches with its own. Each acts on the front tape.
    void miEditFindNextClick();
    void miEditFindPreviousClick();
    void miEditReplaceClick();
    void miEditGoToLineClick();
    // Selects the next match in the front tape, going on from the other end past the end;
    // the status bar says when it wrapped, and a match that is nowhere beeps, turns the
    // Find box reddish and is named in the status bar. False when not found.
    bool FindInFront(const QString &text, bool down);
    // Replaces the selection when it is a match, then selects the next match.
    void ReplaceInFront(const QString &text, const QString &replacement);
    // Every match in the front tape replaced, as one step of Undo.
    void ReplaceAllInFront(const QString &text, const QString &replacement);

    void miNivorIO1Click();
    void miNivorIO2Click();
    void cmboIOsChange(int index);
    void miServiceEnableIO3Click();
    void miNivorPrintClick();
    void miNivorSaveAsClick();
    void miNivorDiscardOutputClick();
    void miNivorLiteralOutputClick();
    void sbFeedClick();
    void sbClockClick();
    void miNivorOptionsClick();
    void miHelpAboutClick();
    void miHelpTutorialGuideClick();
    void miHelpDocumentationClick();
    void Help(const QString &name);

    // The library (Library.cpp): built once by FormShow when the tapes folder exists.
    void LibrarySetup();
    void LoadSubrFromMenu(QAction *item);
    void LoadSubrFromBitBtn(QAbstractButton *button);
    void PMLoadFromMenu(QAction *item);
    void PMLoadFromBitBtn(QAbstractButton *button);
    // Prints the lines under a job title (NivorPrint.cpp).
    void NivorPrint(const QStringList &lines, const QString &title);

    void cbSoundChange(bool ticked);
    void cbStopBellChange(bool ticked);
    void cbRealTimeChange(bool ticked);
    void cbFullSpeedChange(bool ticked);
    void cbHintsChange(bool ticked);
    void cbShortTanksChange(bool ticked);

    void miWindowClick();
    void BringWindowToFront(QAction *item);
    int WindowPresent(const QString &path);

    // The recent-files list: each entry's caption is a path, its hint a placement code.
    void AddRecent(const QString &path, const QString &code);
    QAction *NewRecentItem(const QString &path, const QString &code);
    void RecentClick(QAction *item);
    static QString RecentCaption(const QAction *item);
    static QString RecentHint(const QAction *item);
    // The close query of a tape window stores its placement in the entries of its file.
    void SetRecentPlacement(const QString &path, const QString &code);
    int RECENT_ITEM_COUNT = 0;

    // Menus.
    QMenu *miFile, *Recent, *miEdit, *Subr, *miNivor, *miConsoleCommand, *miDial, *miService,
        *miWindow, *miHelp;
    QAction *miFileNew, *miFileOpen, *miFileInsert, *miFileSave, *miFileSaveAs, *miFileClose,
        *miFilePrint, *miFileExit;
    QAction *miEditUndo, *miEditRedo, *miEditCut, *miEditCopy, *miEditPaste, *miEditDelete,
        *miEditSelectAll, *miEditFindNext, *miEditFindPrevious, *miEditReplace, *miEditGoToLine;
    QAction *miNivorIO1, *miNivorIO2, *miNivorPrint, *miNivorSaveAs, *miNivorDiscardOutput,
        *miNivorLiteralOutput, *miClear, *miStart, *miReset, *miSingleEP, *miStop, *miLT_Up,
        *miLT_Down, *miNivorFullSpeed, *miNivorOptions, *miServiceEnableIO3,
        *miServiceLiteralOutput;
    QAction *miNivorStore, *miNivorBreakpoints, *miNivorSetNextOrder; // the debugger's
    QAction *miNivorStepBack, *miNivorRunBack, *miNivorGoToOrder, *miNivorSaveState,
        *miNivorLoadState;          // going back in time
    QAction *miNivorLineBreakpoint; // on the front tape's line at the caret
    QAction *miNivorHeatMap;        // the profile on the tube
    QAction *miDialDigit[10];       // index 0 is the digit 0, which dials 10
    QAction *miHelpTutorialGuide, *miHelpDocumentation, *miHelpAbout;

    // Toolbar and option strip.
    QWidget *Panel1, *Panel2, *NivorPanel;
    QToolButton *sbNew, *sbOpen, *sbSave, *sbPrint, *sbOptions, *sbClock, *sbDiscardNivorOutput,
        *sbFeed, *sbUndo, *sbRedo, *sbDown, *sbUp, *sbNivorTutorialGuide, *sbNivorDocumentation;
    QLabel *Label1;
    QLineEdit *Edit1;
    QAction *acFind;                 // Ctrl+F: the caret into Edit1
    TfmReplace *fmReplace = nullptr; // made at its first use
    QComboBox *cmboIOs;
    QCheckBox *cbStopBell, *cbRealTime, *cbFullSpeed, *cbSound, *cbHints, *cbShortTanks;
    QTabWidget *PC;
    QStatusBar *StatusBar;
    QLabel *stSRlib;
    QAbstractButton *BitBtn1 = nullptr; // hidden; its glyph goes on every library button
    TapeEditor *insertSynEdit;          // scratch buffer for Insert, never shown

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // The one way a file becomes a tape window (Open, Open Recent, a dropped file): the
    // file is read first, so that one that cannot be read leaves no empty window; then
    // New, the text, caption name + suffix, the console's label name, and the top of
    // Open Recent with code. Null when the file could not be read.
    TfmEdit *OpenTape(const QString &path, const QString &name, const QString &suffix,
                      const QString &code, const QRect &place = QRect());
    // Where a new tape window stands when nothing else places it (CascadePlace).
    QRect CascadePlace() const;
    void KeepWindowOrder();
    void FitStatusBar();
    void CreateMenus();
    void CreateTimeTravelMenu();
    void CreateToolbar();
    void CreateOptionStrip();
    void PlaceTabs();
    // No tape window is open.
    bool NoTape() const;
    // Where the front tape's commands take their keys: its edit and file commands from a
    // tape window and the main window, its file commands alone from the console; from the
    // store window, the Breakpoints window or a dialog none, and the keys act there.
    enum class TapeKeys { All, FileOnly, None };
    TapeKeys TapeKeysHere() const;
    TapeEditor *FrontEditor() const;
    void Search(bool down);
    // The Find box (and the Replace dialog's) reddish after a search that found nothing.
    void ShowNotFound(bool notFound);
    bool ReadFileOrReport(const QString &path, QString &text, TapeEncoding &encoding,
                          qint64 maxBytes = FileLimits::TAPE_BYTES);
    // When another program has changed W's file, whether the user will save over it.
    bool SaveOverOutsideChange(TfmEdit *W);
    // Writes W's text to path in W's encoding and clears its modified mark.
    bool WriteFileOrReport(TfmEdit *W, const QString &path);
    // The path from the save dialog, ".txt" added to a name without an extension; empty
    // when the user declines to replace the file of that name.
    QString WithTapeSuffix(const QString &path);

    void InsertSubroutine(const QString &code);
    void OpenPostmortem(const QString &code, bool intoConsole);

    bool FirstShow = true;
    bool ReadoutTip = false; // the readout is shown beside the pointer too
    // While the start runs, a file that cannot be read is noted for the one message
    // at its end rather than reported in a box of its own.
    bool Starting = false;
    // Kept from the clipboard's change signal: asking the clipboard itself on every
    // tick of the console's timer may wait for another program.
    bool ClipboardHasText = false;
};

extern TfmMain *fmMain;
