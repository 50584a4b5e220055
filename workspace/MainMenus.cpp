// The main window's menus, toolbar and keys, UpdateMenus that keeps them in step with
// the front tape and the settings, and the commands of the Edit, Nivor and Help menus.
#include "workspace/Main.h"

#include "console/BreakpointsDialog.h"
#include "console/MachineByHand.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "console/ProfileViews.h"
#include "console/StoreWindow.h"
#include "console/TimeTravel.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorTimeline.h"
#include "workspace/Edit.h"
#include "workspace/Library.h"
#include "workspace/TapeEditor.h"
#include "workspace/TapeLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextBlock>
#include <QToolButton>

using namespace Main;

namespace {

#ifdef __APPLE__
// Qt's Ctrl is the Command key there; the console's commands and Exit keep the Control key.
constexpr auto CONSOLE_KEY = Qt::META | Qt::SHIFT;
constexpr auto EXIT_KEY = Qt::META | Qt::Key_Q;
// Command+Shift+Z is free on this platform: Stop is CONSOLE_KEY with Z, which is Control+Shift+Z
// here.
const QKeySequence REDO_KEY(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
#else
// A letter given to CONSOLE_KEY has to be unused by the other console and time travel commands. G
// is taken too: Ctrl+Shift+G is Find Previous. When two enabled actions share a key, Qt reports it
// as ambiguous and runs neither.
constexpr auto CONSOLE_KEY = Qt::CTRL | Qt::SHIFT;
constexpr auto EXIT_KEY = Qt::CTRL | Qt::Key_Q;
// Ctrl+Shift+Z is Stop here.
const QKeySequence REDO_KEY(Qt::CTRL | Qt::Key_Y);
#endif

} // namespace

// Has to run before CreateToolbar, whose buttons take over actions made here, and before
// AssignCommandShortcuts, which gives most File and Edit items their keys. The commands look up
// forms and boxes when they are clicked, so those may be made after the menus.
void TfmMain::CreateMenus() {
    QMenuBar *bar = menuBar();
    // The command may take the item's new tick as a bool or take nothing: Qt drops the argument
    // when the lambda has no parameter for it. With this window as the context object, the
    // connection ends when the window is destroyed.
    const auto add = [this](QMenu *menu, const QString &caption, auto command) {
        QAction *item = menu->addAction(caption);
        connect(item, &QAction::triggered, this, command);
        return item;
    };

    miFile = bar->addMenu(QStringLiteral("&File"));
    miFileNew = add(miFile, QStringLiteral("&New"), [this] { miFileNewClick(); });
    miFileOpen = add(miFile, QStringLiteral("&Open..."), [this] { miFileOpenClick(); });
    // AddRecent puts entries at the top of this submenu and enables it again.
    Recent = miFile->addMenu(QStringLiteral("Open &Recent"));
    Recent->menuAction()->setEnabled(false); // greyed while the list is empty
    miFileInsert = add(miFile, QStringLiteral("&Insert..."), [this] { miFileInsertClick(); });
    miFileSave = add(miFile, QStringLiteral("&Save"), [this] { miFileSaveClick(); });
    miFileSaveAs = add(miFile, QStringLiteral("Save &As..."), [this] { miFileSaveAsClick(); });
    miFileClose = add(miFile, QStringLiteral("&Close"), [this] { miFileCloseClick(); });
    miFilePrint = add(miFile, QStringLiteral("&Print..."), [this] { miFilePrintClick(); });
    miFileExit = add(miFile, QStringLiteral("E&xit"), [this] { miFileExitClick(); });
    miFileExit->setShortcut(QKeySequence(EXIT_KEY));

    miEdit = bar->addMenu(QStringLiteral("&Edit"));
    miEditUndo = add(miEdit, QStringLiteral("&Undo"), [this] { miEditUndoClick(); });
    miEditRedo = add(miEdit, QStringLiteral("&Redo"), [this] { miEditRedoClick(); });
    miEdit->addSeparator();
    miEditCut = add(miEdit, QStringLiteral("Cu&t"), [this] { miEditCutClick(); });
    miEditCopy = add(miEdit, QStringLiteral("&Copy"), [this] { miEditCopyClick(); });
    miEditPaste = add(miEdit, QStringLiteral("&Paste"), [this] { miEditPasteClick(); });
    miEditDelete = add(miEdit, QStringLiteral("&Delete"), [this] { miEditDeleteClick(); });
    // The key works program-wide, so it depends on UpdateMenus disabling the item when the front
    // tape has no selection or another window has the keyboard. Qt ignores a disabled item's
    // shortcut, and the key press goes on to the widget with the focus.
    miEditDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    miEditSelectAll =
        add(miEdit, QStringLiteral("Select &All"), [this] { miEditSelectAllClick(); });
    // F1 to F10 are the dial: the search keys are the letters editors use besides them.
    miEdit->addSeparator();
    miEditFindNext = add(miEdit, QStringLiteral("Find &Next"), [this] { miEditFindNextClick(); });
    miEditFindNext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    miEditFindPrevious =
        add(miEdit, QStringLiteral("Find Pre&vious"), [this] { miEditFindPreviousClick(); });
    miEditFindPrevious->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    miEditReplace = add(miEdit, QStringLiteral("R&eplace..."), [this] { miEditReplaceClick(); });
    miEditReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    miEditGoToLine =
        add(miEdit, QStringLiteral("&Go to Line..."), [this] { miEditGoToLineClick(); });
    miEditGoToLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));

    Subr = bar->addMenu(QStringLiteral("&Library"));

    miNivor = bar->addMenu(QStringLiteral("&Nivor"));
    miNivorIO1 = add(miNivor, QStringLiteral("Initial Orders &1"), [this] { miNivorIO1Click(); });
    miNivorIO2 = add(miNivor, QStringLiteral("Initial Orders &2"), [this] { miNivorIO2Click(); });
    // The two items are in no action group, so Qt does not keep them exclusive. A click on the
    // ticked one would untick it; the click handlers call UpdateMenus, which sets both ticks again
    // from NivorSettings::IOS.
    miNivorIO1->setCheckable(true);
    miNivorIO2->setCheckable(true);
    miNivor->addSeparator();
    miNivorPrint =
        add(miNivor, QStringLiteral("&Print Nivor Output"), [this] { miNivorPrintClick(); });
    miNivorSaveAs =
        add(miNivor, QStringLiteral("Save Nivor Output &As ..."), [this] { miNivorSaveAsClick(); });
    miNivorDiscardOutput = add(miNivor, QStringLiteral("D&iscard Nivor Output"),
                               [this] { miNivorDiscardOutputClick(); });
    miNivorLiteralOutput =
        add(miNivor, QStringLiteral("&Literal Output"), [this] { miNivorLiteralOutputClick(); });
    miNivorLiteralOutput->setCheckable(true);
    miNivor->addSeparator();

    miConsoleCommand = miNivor->addMenu(QStringLiteral("&Console Command"));
    const auto console = [&](const QString &caption, Qt::Key key, void (TNivorForm::*command)()) {
        // Only the member pointer is captured. NivorForm is read at the click, so the console form
        // need not exist while the menus are being made.
        QAction *item = add(miConsoleCommand, caption, [command] { (NivorForm->*command)(); });
        item->setShortcut(QKeySequence(CONSOLE_KEY | key));
        return item;
    };
    miClear = console(QStringLiteral("C&lear"), Qt::Key_C, &TNivorForm::buClearClick);
    miStart = console(QStringLiteral("&Start"), Qt::Key_S, &TNivorForm::buStartClick);
    miReset = console(QStringLiteral("&Reset"), Qt::Key_R, &TNivorForm::buResetClick);
    miSingleEP = console(QStringLiteral("Single &E.P."), Qt::Key_X, &TNivorForm::buSingleEPClick);
    miStop = console(QStringLiteral("S&top"), Qt::Key_Z, &TNivorForm::buStopClick);
    miConsoleCommand->addSeparator();
    miLT_Up = console(QStringLiteral("Long Tank &Up"), Qt::Key_U, &TNivorForm::miLT_UpClick);
    miLT_Down = console(QStringLiteral("Long Tank &Down"), Qt::Key_D, &TNivorForm::miLT_DownClick);

    // Dialled in the dial's own order, 1 to 9 and then 0, which dials 10.
    miDial = miNivor->addMenu(QStringLiteral("&Dial"));
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        // The caption digit and the dialled number differ for 0 alone: digit 7 dials 7, digit 0
        // dials 10.
        const int dialled = digit == 0 ? 10 : digit;
        QAction *item = add(miDial, QLatin1Char('&') + QString::number(digit),
                            [dialled] { NivorForm->DoDial(dialled); });
        // The function keys run on from F1, so digit 7 is Key_F1 + 6, which is F7. Digit 0 would
        // come out one below F1 and is therefore given F10 by name.
        item->setShortcut(QKeySequence(digit == 0 ? Qt::Key_F10 : Qt::Key(Qt::Key_F1 + digit - 1)));
        // Indexed by the digit in the caption and not by the number dialled: the item that dials
        // 10 is in slot 0.
        miDialDigit[digit] = item;
    }
    // The item stores nothing itself. It ticks the box on the option strip, whose change action
    // cbFullSpeedChange writes the setting and sets this item's tick to match.
    miNivorFullSpeed = add(miNivor, QStringLiteral("&Full Speed"),
                           [this](bool ticked) { cbFullSpeed->setChecked(ticked); });
    miNivorFullSpeed->setCheckable(true);
    // setChecked does not emit triggered, so the command above does not run here and cbFullSpeed
    // is not touched yet.
    miNivorFullSpeed->setChecked(NivorSettings::FULLSPEED);
    miNivorFullSpeed->setShortcut(QKeySequence(CONSOLE_KEY | Qt::Key_F));
    miNivor->addSeparator();
    miNivorStore = add(miNivor, QStringLiteral("&Store"), [] {
        // Has to be read before ShowStoreWindow, after which StoreWindow is set and a first
        // showing looks like a later one. Placing the window on later showings as well would be
        // needless, since it then stands where the user left it.
        const bool made = !StoreWindow;
        ShowStoreWindow();
        if (made) // its stored place, kept on the screen as every window's is
            PlaceWindow(StoreWindow, StoreWindow->x(), StoreWindow->y(), StoreWindow->width(),
                        StoreWindow->height());
    });
    miNivorStore->setShortcut(QKeySequence(CONSOLE_KEY | Qt::Key_M));
    miNivorBreakpoints =
        add(miNivor, QStringLiteral("&Breakpoints ..."), [] { ShowBreakpointsDialog(); });
    miNivorBreakpoints->setShortcut(QKeySequence(CONSOLE_KEY | Qt::Key_B));
    miNivorSetNextOrder = add(miNivor, QStringLiteral("Set &Next Order ..."),
                              [this] { MachineByHand::AskNextOrder(this); });
    miNivorSetNextOrder->setShortcut(QKeySequence(CONSOLE_KEY | Qt::Key_N));
    miNivorLineBreakpoint = add(miNivor, QStringLiteral("Brea&kpoint on Line"), [] {
        // UpdateMenus greys the item when there is no front tape, but only the next time it runs,
        // so the pointer is tested here as well.
        if (fmEditFront)
            TapeLines::ToggleBreakpoint(fmEditFront->EditMemo,
                                        fmEditFront->EditMemo->textCursor().block());
    });
    miNivorLineBreakpoint->setShortcut(QKeySequence(CONSOLE_KEY | Qt::Key_L));
    // Qt flips the tick before it sends triggered, so shown is the new state. UpdateMenus does not
    // refresh this tick as it does that of Literal Output.
    miNivorHeatMap = add(miNivor, QStringLiteral("Profile &Heat Map"),
                         [](bool shown) { ProfileViews::ShowHeatMap(shown); });
    miNivorHeatMap->setCheckable(true);
    miNivor->addSeparator();
    // Called at this point for two reasons: the items land between the two separators, and they
    // are in the menu before the walk below gives the menus' items their program-wide context.
    CreateTimeTravelMenu();
    miNivor->addSeparator();
    miNivorOptions =
        add(miNivor, QStringLiteral("&Options ..."), [this] { miNivorOptionsClick(); });

    // Kept out of the menu bar: a way in for the service engineer only.
    miService = new QMenu(QStringLiteral("Service"), this);
    miServiceEnableIO3 =
        add(miService, QStringLiteral("Enable IO3"), [this] { miServiceEnableIO3Click(); });
    miServiceLiteralOutput = miService->addAction(QStringLiteral("Literal Output"));

    miWindow = bar->addMenu(QStringLiteral("&Window"));
    miWindow->addAction(QStringLiteral("Nivor"));
    connect(miWindow, &QMenu::aboutToShow, this, [this] { miWindowClick(); });

    miHelp = bar->addMenu(QStringLiteral("&Help"));
    miHelpTutorialGuide =
        add(miHelp, QStringLiteral("&Tutorial Guide"), [this] { miHelpTutorialGuideClick(); });
    miHelpDocumentation =
        add(miHelp, QStringLiteral("&Documentation"), [this] { miHelpDocumentationClick(); });
    miHelp->addSeparator();
    miHelpAbout = add(miHelp, QStringLiteral("&About"), [this] { miHelpAboutClick(); });

    // Tape windows and the console have no menu bar of their own: the commands must
    // answer their keys in every window of the program.
    const std::function<void(QMenu *)> everywhere = [&](QMenu *menu) {
        // Submenus are walked too, since the console and dial keys sit one level further down.
        // Items added to a menu after this walk keep Qt's default context, in which the key
        // answers in their own window only; acFind, made later in CreateToolbar, sets its context
        // itself.
        for (QAction *item : menu->actions()) {
            item->setShortcutContext(Qt::ApplicationShortcut);
            if (item->menu())
                everywhere(item->menu());
        }
    };
    // The bar's entries were all made by addMenu, so menu() is not null here. A plain action put
    // straight on the bar would hand the walk a null menu.
    for (QAction *menu : bar->actions())
        everywhere(menu->menu());

    // What a menu shows is refreshed as it opens, not only on the console's next tick.
    for (QMenu *menu : {miFile, miEdit, miNivor})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });
}

// Going back in time, and the machine's whole state kept in a file.
void TfmMain::CreateTimeTravelMenu() {
    // Unlike the helper of the same name in CreateMenus, this one fills miNivor alone, which must
    // already exist, and takes a letter that it combines with CONSOLE_KEY.
    const auto add = [this](const QString &caption, Qt::Key key, auto command) {
        QAction *item = miNivor->addAction(caption);
        item->setShortcut(QKeySequence(CONSOLE_KEY | key));
        connect(item, &QAction::triggered, this, command);
        return item;
    };
    miNivorStepBack =
        add(QStringLiteral("S&tep Back"), Qt::Key_P, [] { TimeTravel::StepBackClick(); });
    miNivorRunBack =
        add(QStringLiteral("&Run Back"), Qt::Key_W, [] { TimeTravel::RunBackClick(); });
    miNivorGoToOrder = add(QStringLiteral("&Go to Order ..."), Qt::Key_O,
                           [this] { TimeTravel::GoToOrderClick(this); });
    miNivorSaveState = add(QStringLiteral("Sa&ve Machine State ..."), Qt::Key_T,
                           [this] { TimeTravel::SaveMachineStateClick(this); });
    miNivorLoadState = add(QStringLiteral("Load &Machine State ..."), Qt::Key_E,
                           [this] { TimeTravel::LoadMachineStateClick(this); });
}

// Needs the actions from CreateMenus and a central widget already in place: with a null parent,
// Panel1 would become a window of its own. Panel2 has no layout, so its controls stand at fixed
// pixel positions and a wider one must be checked against its right-hand neighbour.
void TfmMain::CreateToolbar() {
    Panel1 = new QWidget(centralWidget());
    Panel2 = new QWidget(Panel1);
    const auto button = [this](int left, const QString &hint) {
        auto *speed = new QToolButton(Panel2);
        speed->setAutoRaise(true);
        // Buttons are 18 pixels wide. Those 30 apart have a gap of 12, while a pair such as Undo
        // at 250 and Redo at 270 leaves just 2.
        speed->setGeometry(left, 2, 18, 18);
        speed->setIconSize(QSize(16, 16));
        speed->setToolTip(hint);
        // Most buttons show only a picture: a screen reader reads the hint instead.
        speed->setAccessibleName(hint);
        return speed;
    };
    // For buttons without a menu item behind them. Nothing greys these along with a menu, so one
    // that needs greying, as sbClock does, is set by name in UpdateMenus.
    const auto ownButton = [&](int left, const QString &hint, auto command) {
        QToolButton *speed = button(left, hint);
        connect(speed, &QToolButton::clicked, this, command);
        return speed;
    };
    // A button for a menu command is that command's action, with the button's picture
    // (not shown in the menu) and hint: the two grey together and run the same handler.
    const auto commandButton = [&](int left, const QString &icon, const QString &hint,
                                   QAction *item) {
        item->setIcon(QIcon(QStringLiteral(":/icons/") + icon + QStringLiteral(".png")));
        item->setIconVisibleInMenu(false);
        // The hint has to be on the action as well: a tool button takes its tooltip from its
        // default action, which would otherwise replace the hint set by button() with one made
        // from the menu caption.
        item->setToolTip(hint);
        QToolButton *speed = button(left, hint);
        // From here on the button follows the action's enabled state, so UpdateMenus sets the menu
        // item and leaves the button alone.
        speed->setDefaultAction(item);
        return speed;
    };
    sbNew = commandButton(10, QStringLiteral("new"), QStringLiteral("New"), miFileNew);
    sbOpen = commandButton(40, QStringLiteral("open"), QStringLiteral("Open"), miFileOpen);
    sbSave = commandButton(70, QStringLiteral("save"), QStringLiteral("Save"), miFileSave);
    sbPrint = commandButton(100, QStringLiteral("print"), QStringLiteral("Print"), miFilePrint);
    sbOptions =
        commandButton(130, QStringLiteral("options"), QStringLiteral("Options"), miNivorOptions);
    sbClock = ownButton(160, QStringLiteral("Zeroize Clock"), [this] { sbClockClick(); });
    sbClock->setIcon(QIcon(QStringLiteral(":/icons/clock.png")));
    sbDiscardNivorOutput = commandButton(190, QStringLiteral("discard"),
                                         QStringLiteral("Discard Output"), miNivorDiscardOutput);
    sbFeed = ownButton(220, QStringLiteral("Linefeed"), [this] { sbFeedClick(); });
    sbFeed->setText(QStringLiteral("FEED"));
    sbFeed->resize(28, 18); // the caption needs more than 18 pixels; the next button is at 250
    QFont small = sbFeed->font();
    // Given in pixels because the button's size is in pixels: a size in points would vary with the
    // screen's resolution while the button stayed 28 by 18.
    small.setPixelSize(9);
    sbFeed->setFont(small);
    sbUndo = commandButton(250, QStringLiteral("undo"), QStringLiteral("Undo"), miEditUndo);
    sbRedo = commandButton(270, QStringLiteral("redo"), QStringLiteral("Redo"), miEditRedo);
    Label1 = new QLabel(QStringLiteral("Find:"), Panel2);
    Label1->setGeometry(300, 2, 36, 18);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setGeometry(340, 1, 64, 20);
    Label1->setBuddy(Edit1); // names the box for a screen reader
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { sbDownClick(); });
    // Ctrl+F from any window of the program, the tape windows above all.
    acFind = new QAction(QStringLiteral("&Find..."), this);
    acFind->setShortcut(QKeySequence::Find);
    // Set by hand because CreateMenus has finished its walk over the menus by the time this action
    // is made.
    acFind->setShortcutContext(Qt::ApplicationShortcut);
    connect(acFind, &QAction::triggered, this, [this] {
        // The window comes forward before the box takes the focus, since focus set in an inactive
        // window brings no typing to it until that window is activated. Selecting the old text
        // then lets the first key typed replace it.
        BringForward(this);
        Edit1->setFocus(Qt::ShortcutFocusReason);
        Edit1->selectAll();
    });
    addAction(acFind);
    // The action joins the Edit menu here, just above Find Next, which must therefore already be
    // in that menu.
    miEdit->insertAction(miEditFindNext, acFind);
    // A new search text is not yet known to be missing.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { ShowNotFound(false); });
    sbDown = ownButton(410, QStringLiteral("Search Down"), [this] { sbDownClick(); });
    sbDown->setText(QStringLiteral("V"));
    sbUp = ownButton(430, QStringLiteral("Search Up"), [this] { sbUpClick(); });
    // U+039B is the Greek capital lambda, an upside-down V to pair with the V on Search Down.
    sbUp->setText(QString(QChar(0x039B)));
    sbNivorTutorialGuide = commandButton(460, QStringLiteral("tutorial"),
                                         QStringLiteral("Tutorial Guide"), miHelpTutorialGuide);
    sbNivorDocumentation = commandButton(490, QStringLiteral("documentation"),
                                         QStringLiteral("Documentation"), miHelpDocumentation);
    // Both start greyed. UpdateMenus enables them once the clock is not zero and the output paper
    // counts as modified; greying the menu item greys the Discard Output button with it.
    sbClock->setEnabled(false);
    miNivorDiscardOutput->setEnabled(false);
}

// Run after CreateMenus, as it works on the actions made there. Setting a shortcut leaves its
// context alone, so these keys keep the program-wide reach they were given. Ctrl+S, Ctrl+O, Ctrl+W
// and others here share a letter with a console command, whose key differs by its modifiers.
void TfmMain::AssignCommandShortcuts() {
    const auto command = [](QAction *item, Qt::Key key) {
        item->setShortcut(QKeySequence(Qt::CTRL | key));
    };
    command(miFileNew, Qt::Key_N);
    command(miFileOpen, Qt::Key_O);
    command(miFileSave, Qt::Key_S);
    command(miFileClose, Qt::Key_W);
    command(miFilePrint, Qt::Key_P);
    command(miEditUndo, Qt::Key_Z);
    // Redo is set apart from the rest because its key differs by platform in more than the letter.
    miEditRedo->setShortcut(REDO_KEY);
    command(miEditCut, Qt::Key_X);
    command(miEditCopy, Qt::Key_C);
    command(miEditPaste, Qt::Key_V);
    command(miEditSelectAll, Qt::Key_A);
}

// Exit leaves the File menu but keeps its key: Qt disables the keys of hidden items, and
// without a window manager the key is the only way to end the program.
void TfmMain::HideExit() {
    // removeAction takes the item off the menu without deleting it, so miFileExit stays valid for
    // the next line.
    miFile->removeAction(miFileExit);
    // With the main window as its holder, the action is again attached to something shown, which
    // Qt requires before its key answers.
    addAction(miFileExit);
}

// ---- Menus in step with the front tape and the settings ------------------------------

bool TfmMain::NoTape() const {
    return !fmEditFront;
}

// Null when there is no front tape. The edit commands rely on this and do nothing then, so a
// caller has to test the result before using it.
TapeEditor *TfmMain::FrontEditor() const {
    return NoTape() ? nullptr : fmEditFront->EditMemo;
}

// Decides how far the tape commands may act for the window that has the keyboard. Their keys
// answer program-wide, so without this a Cut or Delete pressed in some other window could change
// the front tape. The answer is right only for the moment of the call: UpdateMenus asks afresh
// each time it runs.
TfmMain::TapeKeys TfmMain::TapeKeysHere() const {
    const QWidget *active = QApplication::activeWindow();
    // No active window counts as All, so the commands do not grey merely because the program is in
    // the background. It is tested first, which also keeps a null NivorForm1 from matching a null
    // active window below.
    if (!active || active == this || dynamic_cast<const TfmEdit *>(active))
        return TapeKeys::All;
    if (active == NivorForm1)
        return TapeKeys::FileOnly;
    return TapeKeys::None;
}

// Works everything out again from the front tape, the active window and the settings, and
// remembers nothing between calls. Code that changes one of these calls it afterwards, or the
// items and their keys stay as they were until the next refresh.
void TfmMain::UpdateMenus() {
    TapeEditor *editor = FrontEditor();
    const TapeKeys here = TapeKeysHere();
    // Two levels: tape is for commands on the tape as a whole, edit for those on its text. With
    // NivorForm1 active and a modified tape in front, Save is enabled but Undo, Cut and Paste are
    // not.
    const bool tape = editor != nullptr && here != TapeKeys::None;
    const bool edit = editor != nullptr && here == TapeKeys::All;
    for (QAction *item : {miFileInsert, miFileSaveAs, miFileClose, miFilePrint, miEditFindNext,
                          miEditFindPrevious, miEditReplace, miEditGoToLine})
        item->setEnabled(tape);
    // The tests of edit and tape come first in these conditions because both are false without an
    // editor, which keeps the null pointer from being used.
    const bool selected = edit && editor->textCursor().hasSelection();
    miFileSave->setEnabled(tape && editor->Modified());
    miEditSelectAll->setEnabled(edit);
    miNivorLineBreakpoint->setEnabled(edit);
    miEditUndo->setEnabled(edit && editor->CanUndo());
    miEditRedo->setEnabled(edit && editor->CanRedo());
    miEditCut->setEnabled(selected);
    miEditCopy->setEnabled(selected);
    miEditDelete->setEnabled(selected);
    miEditPaste->setEnabled(edit && ClipboardHasText && !editor->isReadOnly());
    // The library's menu items and buttons are parallel arrays: index i is looked up in both, so
    // they need the same length, LibraryCount.
    for (int i = 0; i < LibraryCount; ++i) {
        LibraryItems[i]->setEnabled(tape);
        LibraryButtons[i]->setEnabled(tape);
    }
    // A box whose tick changes here runs its change action, as a click would.
    cbStopBell->setChecked(NivorSound::STOP_BELL);
    cbSound->setChecked(NivorSound::SOUND);
    // Comes before the Full Speed line on purpose or not, the order matters: if this newly ticks
    // Real Time, cbRealTimeChange unticks Full Speed at once, and the next line reads the setting
    // as that left it.
    cbRealTime->setChecked(NivorSettings::REALTIME);
    cbFullSpeed->setChecked(NivorSettings::FULLSPEED);
    cbHints->setChecked(NivorSettings::HINTS);
    cbShortTanks->setChecked(NivorSettings::STSENABLED);
    sbClock->setEnabled(NivorSim::CLOCK != 0);
    miNivorDiscardOutput->setEnabled(NivorInOut::Paper.Modified());
    // Compared one by one, so with IOS at 3, which the service menu can make available, neither
    // item is ticked.
    miNivorIO1->setChecked(NivorSettings::IOS == 1);
    miNivorIO2->setChecked(NivorSettings::IOS == 2);
    // Going back, or a machine state loaded, may have set it otherwise.
    miNivorLiteralOutput->setChecked(NivorInOut::LITERAL_OUTPUT);
}

// ---- Edit commands ---------------------------------------------------------------------

void TfmMain::miEditUndoClick() {
    if (TapeEditor *editor = FrontEditor())
        editor->undo();
}

void TfmMain::miEditRedoClick() {
    if (TapeEditor *editor = FrontEditor())
        editor->redo();
}

void TfmMain::miEditCutClick() {
    if (TapeEditor *editor = FrontEditor())
        editor->cut();
}

void TfmMain::miEditCopyClick() {
    if (TapeEditor *editor = FrontEditor())
        editor->copy();
}

void TfmMain::miEditPasteClick() {
    if (TapeEditor *editor = FrontEditor())
        editor->paste();
}

void TfmMain::miEditDeleteClick() {
    if (TapeEditor *editor = FrontEditor())
        editor->textCursor().removeSelectedText();
}

void TfmMain::miEditSelectAllClick() {
    if (TapeEditor *editor = FrontEditor()) {
        editor->selectAll();
        // The selection has just changed, so Cut, Copy and Delete are enabled at once and do not
        // wait for the next refresh.
        UpdateMenus();
    }
}

// ---- The machine menu and the option strip --------------------------------------------

void TfmMain::miNivorIO1Click() {
    NivorSettings::IOS = 1;
    // The box's index is one less than the setting: index 0 goes with IOS 1 and index 1 with IOS
    // 2. cmboIOsChange adds the one back, so it would store the same value again.
    cmboIOs->setCurrentIndex(0);
    // Needed even if IOS was 1 already, because the click has then taken the tick off this item.
    UpdateMenus();
}

void TfmMain::miNivorIO2Click() {
    NivorSettings::IOS = 2;
    cmboIOs->setCurrentIndex(1);
    UpdateMenus();
}

void TfmMain::cmboIOsChange(int index) {
    NivorSettings::IOS = index + 1;
}

void TfmMain::miServiceEnableIO3Click() {
    // The count keeps a second click from adding the entry twice. The new entry has index 2, so
    // choosing it makes cmboIOsChange store 3.
    if (cmboIOs->count() < 3)
        cmboIOs->addItem(QStringLiteral("Initial Orders 3"));
}

void TfmMain::miNivorDiscardOutputClick() {
    NivorInOut::DiscardOutput();
    // Reported once the change is in place, as the literal output and linefeed handlers below do
    // too.
    NivorTimeline::MachineChanged();
    UpdateMenus();
}

void TfmMain::miNivorLiteralOutputClick() {
    // Qt has flipped the tick by now, so this reads the new state. When UpdateMenus sets the tick,
    // triggered is not sent, and this handler does not report a change to the timeline.
    NivorInOut::LITERAL_OUTPUT = miNivorLiteralOutput->isChecked();
    NivorTimeline::MachineChanged();
}

void TfmMain::sbFeedClick() {
    NivorInOut::PutNivorChar(24);
    NivorTimeline::MachineChanged();
    UpdateMenus();
}
void TfmMain::sbClockClick() {
    NivorForm->ZeroizeClock();
}

void TfmMain::miNivorOptionsClick() {
    NivorSeams::ExecDialog(fmNivorOptions);
}
void TfmMain::miHelpAboutClick() {
    NivorSeams::ExecDialog(fmNivorAbout);
}

void TfmMain::cbSoundChange(bool ticked) {
    NivorSound::SOUND = ticked;
}
void TfmMain::cbStopBellChange(bool ticked) {
    NivorSound::STOP_BELL = ticked;
}

// Real Time and Full Speed exclude each other; the run timer's next tick takes the change.
void TfmMain::cbRealTimeChange(bool ticked) {
    // Stored before the other box is touched, because unticking that box runs its handler
    // immediately. With Full Speed on, ticking Real Time sets REALTIME, then
    // cbFullSpeedChange(false) clears FULLSPEED and goes no further, as it unticks the other box
    // only when ticked. Both may be off together.
    NivorSettings::REALTIME = ticked;
    if (ticked)
        cbFullSpeed->setChecked(false);
    // Last, so that the console form finds both settings already settled.
    NivorForm->InitializeRealtime();
}

void TfmMain::cbFullSpeedChange(bool ticked) {
    NivorSettings::FULLSPEED = ticked;
    // Keeps the menu item in step with the box. It cannot loop back, since setChecked does not
    // send the triggered signal that the item's command listens to.
    miNivorFullSpeed->setChecked(ticked);
    if (ticked)
        cbRealTime->setChecked(false);
}

void TfmMain::cbHintsChange(bool ticked) {
    // The setting is not written here. UpdateMenus ticks the box from NivorSettings::HINTS, so
    // SetHints has to store the value there, or the next refresh would put the box back. The same
    // holds for STSENABLED in the handler below.
    NivorForm->SetHints(ticked);
}
void TfmMain::cbShortTanksChange(bool ticked) {
    NivorForm->cbShortTanksChange(ticked);
}

// ---- Help -----------------------------------------------------------------------------

void TfmMain::miHelpTutorialGuideClick() {
    Help(QStringLiteral("NivorTG.pdf"));
}
void TfmMain::miHelpDocumentationClick() {
    Help(QStringLiteral("NivorDoc.pdf"));
}

void TfmMain::Help(const QString &name) {
    const QString path = RESOURCES + QLatin1Char('/') + name;
    // Looked for first, so the two failures get their own messages: a missing file is reported as
    // such, and a refusal by OpenDocument can be put down to the lack of a viewer.
    if (QFileInfo::exists(path)) {
        // Without a viewer for PDF files the desktop opens nothing; say so.
        if (!NivorSeams::OpenDocument(path))
            NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot open ") + name +
                                               QStringLiteral(": no program to show it was found"));
    } else
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot find file ") + name);
}
