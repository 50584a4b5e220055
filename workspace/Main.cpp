#include "Main.h"

#include "Edit.h"
#include "NivorInOut.h"
#include "NivorSim.h"
#include "NivorSound.h"
#include "TapeEditor.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

TfmMain *fmMain = nullptr;

namespace Main {

QString NIVOR_DIR;
QString RESOURCES;
QString NIVOR_TAPES_DIR;
QString HOME_DIR;
QString USER_NAME;
QString NIVORPREFS_INIFILE;
bool RASPBIAN = false;

} // namespace Main

using namespace Main;

namespace {

// Qt keeps no order of activation among top-level windows; this keeps it, the most
// recently active first. Windows never activated follow in the order they were shown.
class WindowOrder : public QObject {
  public:
    QList<QPointer<QWidget>> windows;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const auto type = event->type();
        if (type == QEvent::WindowActivate || type == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && IsProgramWindow(widget))
                Note(widget, type == QEvent::WindowActivate);
        }
        return false;
    }

  public:
    static bool IsProgramWindow(const QWidget *widget) {
        const Qt::WindowType type = widget->windowType();
        return type == Qt::Window || type == Qt::Dialog;
    }

    void Note(QWidget *widget, bool activated) {
        windows.removeAll(nullptr);
        const qsizetype at = windows.indexOf(widget);
        if (activated) {
            if (at >= 0)
                windows.removeAt(at);
            windows.prepend(widget);
        } else if (at < 0) {
            windows.append(widget);
        }
    }
};

WindowOrder *windowOrder = nullptr;

const QString OUTPUT_FROM = QStringLiteral("Output From: ");
const QString TEXT_FILTER = QStringLiteral("Text Files (*.txt);;All Files (*)");

#ifdef __APPLE__
// Qt's Ctrl is the Command key there; the console's commands and Exit keep the Control key.
constexpr auto CONSOLE_KEY = Qt::META | Qt::SHIFT;
constexpr auto EXIT_KEY = Qt::META | Qt::Key_Q;
const QKeySequence REDO_KEY(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
#else
constexpr auto CONSOLE_KEY = Qt::CTRL | Qt::SHIFT;
constexpr auto EXIT_KEY = Qt::CTRL | Qt::Key_Q;
// Ctrl+Shift+Z is Stop here.
const QKeySequence REDO_KEY(Qt::CTRL | Qt::Key_Y);
#endif

// A file's name without its folder, cut before its last "." if it has one.
QString NameWithoutExtension(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// A file's name without its folder and its last four characters (its ".txt").
QString NameLessFour(const QString &path) {
    return QFileInfo(path).fileName().chopped(4);
}

QString MenuText(const QString &caption) {
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Shown, raised and active; a tape window with the caret in its editor.
void BringForward(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
    if (auto *tape = dynamic_cast<TfmEdit *>(window))
        tape->EditMemo->setFocus(Qt::ActiveWindowFocusReason);
}

// The file dialogs and message boxes belong to the main window, which takes the keys
// when they close; the user goes on typing in the tape the command was for. A closed
// tape stays hidden.
void ReturnToTape(TfmEdit *W) {
    if (W && W->isVisible())
        BringForward(W);
}

} // namespace

QList<QWidget *> ApplicationWindows() {
    QList<QWidget *> result;
    if (windowOrder)
        for (const QPointer<QWidget> &window : windowOrder->windows)
            if (window)
                result.append(window);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (WindowOrder::IsProgramWindow(window) && !result.contains(window))
            result.append(window);
    return result;
}

TfmMain::TfmMain() {
    fmMain = this;
    if (!windowOrder) {
        windowOrder = new WindowOrder;
        qApp->installEventFilter(windowOrder);
    }
    windowOrder->Note(this, false);
    setWindowTitle(QStringLiteral("The Nivor Simulator"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCentralWidget(new QWidget(this));
    CreateMenus();
    CreateToolbar();
    CreateOptionStrip();

    PC = new QTabWidget(centralWidget());
    StatusBar = new QStatusBar(centralWidget());
    StatusBar->setSizeGripEnabled(false);
    stSRlib = new QLabel(QStringLiteral("Subroutine Library"), centralWidget());
    insertSynEdit = new TapeEditor(this);
    insertSynEdit->hide();
    LayOut();

    // What the console asks of the main window.
    NivorMain::FrontTape = [] { return static_cast<QWidget *>(fmEditFront); };
    NivorMain::TapeTextOf = [](QWidget *tape) {
        const auto *W = static_cast<TfmEdit *>(tape);
        return ReaderText(W->EditMemo->Text(), W->Encoding);
    };
    NivorMain::RefreshMenus = [] {
        if (fmMain)
            fmMain->UpdateMenus();
    };
    NivorMain::ShowStatus = [](const QString &text) {
        if (fmMain)
            fmMain->StatusBar->showMessage(text);
    };
    ::OpenDroppedFiles = [](const QStringList &paths) {
        if (fmMain)
            fmMain->OpenDroppedFiles(paths);
    };
    const auto readClipboard = [this] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        ClipboardHasText = data && data->hasText();
    };
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this, readClipboard] {
        readClipboard();
        UpdateMenus(); // Paste and its twins follow the clipboard
    });
    readClipboard();
}

TfmMain::~TfmMain() {
    fmMain = nullptr;
    NivorMain::FrontTape = nullptr;
    NivorMain::TapeTextOf = nullptr;
    NivorMain::RefreshMenus = nullptr;
    NivorMain::ShowStatus = nullptr;
    ::OpenDroppedFiles = nullptr;
    // The tape windows go with the main window; the front tape with them.
    const QObjectList owned = children();
    for (QObject *child : owned)
        if (auto *tape = dynamic_cast<TfmEdit *>(child))
            delete tape;
}

void TfmMain::CreateMenus() {
    QMenuBar *bar = menuBar();
    const auto add = [this](QMenu *menu, const QString &caption, auto command) {
        QAction *item = menu->addAction(caption);
        connect(item, &QAction::triggered, this, command);
        return item;
    };

    miFile = bar->addMenu(QStringLiteral("&File"));
    miFileNew = add(miFile, QStringLiteral("&New"), [this] { miFileNewClick(); });
    miFileOpen = add(miFile, QStringLiteral("&Open..."), [this] { miFileOpenClick(); });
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
    miEditDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    miEditSelectAll =
        add(miEdit, QStringLiteral("Select &All"), [this] { miEditSelectAllClick(); });

    Subr = bar->addMenu(QStringLiteral("&Library"));

    miNivor = bar->addMenu(QStringLiteral("&Nivor"));
    miNivorIO1 = add(miNivor, QStringLiteral("Initial Orders &1"), [this] { miNivorIO1Click(); });
    miNivorIO2 = add(miNivor, QStringLiteral("Initial Orders &2"), [this] { miNivorIO2Click(); });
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
        const int dialled = digit == 0 ? 10 : digit;
        QAction *item = add(miDial, QLatin1Char('&') + QString::number(digit),
                            [dialled] { NivorForm->DoDial(dialled); });
        item->setShortcut(QKeySequence(digit == 0 ? Qt::Key_F10 : Qt::Key(Qt::Key_F1 + digit - 1)));
        miDialDigit[digit] = item;
    }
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
        for (QAction *item : menu->actions()) {
            item->setShortcutContext(Qt::ApplicationShortcut);
            if (item->menu())
                everywhere(item->menu());
        }
    };
    for (QAction *menu : bar->actions())
        everywhere(menu->menu());

    // What a menu shows is refreshed as it opens, not only on the console's next tick.
    for (QMenu *menu : {miFile, miEdit, miNivor})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });
}

void TfmMain::CreateToolbar() {
    Panel1 = new QWidget(centralWidget());
    Panel2 = new QWidget(Panel1);
    const auto button = [this](int left, const QString &icon, const QString &hint, auto command) {
        auto *speed = new QToolButton(Panel2);
        speed->setAutoRaise(true);
        speed->setGeometry(left, 2, 18, 18);
        if (!icon.isEmpty()) {
            speed->setIcon(QIcon(QStringLiteral(":/icons/") + icon + QStringLiteral(".png")));
            speed->setIconSize(QSize(16, 16));
        }
        speed->setToolTip(hint);
        // Most buttons show only a picture: a screen reader reads the hint instead.
        speed->setAccessibleName(hint);
        connect(speed, &QToolButton::clicked, this, command);
        return speed;
    };
    sbNew = button(10, QStringLiteral("new"), QStringLiteral("New"), [this] { miFileNewClick(); });
    sbOpen =
        button(40, QStringLiteral("open"), QStringLiteral("Open"), [this] { miFileOpenClick(); });
    sbSave =
        button(70, QStringLiteral("save"), QStringLiteral("Save"), [this] { miFileSaveClick(); });
    sbPrint = button(100, QStringLiteral("print"), QStringLiteral("Print"),
                     [this] { miFilePrintClick(); });
    sbOptions = button(130, QStringLiteral("options"), QStringLiteral("Options"),
                       [this] { miNivorOptionsClick(); });
    sbClock = button(160, QStringLiteral("clock"), QStringLiteral("Zeroize Clock"),
                     [this] { sbClockClick(); });
    sbDiscardNivorOutput = button(190, QStringLiteral("discard"), QStringLiteral("Discard Output"),
                                  [this] { miNivorDiscardOutputClick(); });
    sbFeed = button(220, QString(), QStringLiteral("Linefeed"), [this] { sbFeedClick(); });
    sbFeed->setText(QStringLiteral("FEED"));
    sbFeed->resize(28, 18); // the caption needs more than 18 pixels; the next button is at 250
    QFont small = sbFeed->font();
    small.setPixelSize(9);
    sbFeed->setFont(small);
    sbUndo =
        button(250, QStringLiteral("undo"), QStringLiteral("Undo"), [this] { miEditUndoClick(); });
    sbRedo =
        button(270, QStringLiteral("redo"), QStringLiteral("Redo"), [this] { miEditRedoClick(); });
    Label1 = new QLabel(QStringLiteral("Find:"), Panel2);
    Label1->setGeometry(300, 2, 36, 18);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setGeometry(340, 1, 64, 20);
    Label1->setBuddy(Edit1); // names the box for a screen reader
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { sbDownClick(); });
    // Ctrl+F from any window of the program, the tape windows above all.
    acFind = new QAction(QStringLiteral("Find"), this);
    acFind->setShortcut(QKeySequence::Find);
    acFind->setShortcutContext(Qt::ApplicationShortcut);
    connect(acFind, &QAction::triggered, this, [this] {
        BringForward(this);
        Edit1->setFocus(Qt::ShortcutFocusReason);
        Edit1->selectAll();
    });
    addAction(acFind);
    sbDown = button(410, QString(), QStringLiteral("Search Down"), [this] { sbDownClick(); });
    sbDown->setText(QStringLiteral("V"));
    sbUp = button(430, QString(), QStringLiteral("Search Up"), [this] { sbUpClick(); });
    sbUp->setText(QString(QChar(0x039B)));
    sbNivorTutorialGuide = button(460, QStringLiteral("tutorial"), QStringLiteral("Tutorial Guide"),
                                  [this] { miHelpTutorialGuideClick(); });
    sbNivorDocumentation =
        button(490, QStringLiteral("documentation"), QStringLiteral("Documentation"),
               [this] { miHelpDocumentationClick(); });
    sbClock->setEnabled(false);
    sbDiscardNivorOutput->setEnabled(false);
}

void TfmMain::CreateOptionStrip() {
    NivorPanel = new QWidget(centralWidget());
    QFont strip(QStringLiteral("Tahoma"));
    strip.setPixelSize(13);
    NivorPanel->setFont(strip);
    cmboIOs = new QComboBox(NivorPanel);
    cmboIOs->addItems({QStringLiteral("Initial Orders 1"), QStringLiteral("Initial Orders 2")});
    cmboIOs->setCurrentIndex(NivorSettings::IOS - 1);
    const auto box = [this](const QString &caption, bool ticked) {
        auto *check = new QCheckBox(caption, NivorPanel);
        check->setChecked(ticked);
        return check;
    };
    cbStopBell = box(QStringLiteral("Stop Bell"), NivorSound::STOP_BELL);
    cbRealTime = box(QStringLiteral("Real Time"), NivorSettings::REALTIME);
    cbSound = box(QStringLiteral("Sound"), NivorSound::SOUND);
    cbHints = box(QStringLiteral("Hints"), NivorSettings::HINTS);
    cbShortTanks = box(QStringLiteral("Short Tanks"), true); // ticked in the design
    connect(cmboIOs, &QComboBox::currentIndexChanged, this, [this](int i) { cmboIOsChange(i); });
    connect(cbStopBell, &QCheckBox::toggled, this, [this](bool on) { cbStopBellChange(on); });
    connect(cbRealTime, &QCheckBox::toggled, this, [this](bool on) { cbRealTimeChange(on); });
    connect(cbSound, &QCheckBox::toggled, this, [this](bool on) { cbSoundChange(on); });
    connect(cbHints, &QCheckBox::toggled, this, [this](bool on) { cbHintsChange(on); });
    connect(cbShortTanks, &QCheckBox::toggled, this, [this](bool on) { cbShortTanksChange(on); });
}

// The window's height is fixed; the user changes only its width. The menu bar, where it
// stands in the window rather than at the top of the screen, comes on top of that.
void TfmMain::LayOut() {
    constexpr int HEIGHT = 70;
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    setFixedHeight(HEIGHT + menuHeight);
    int left = 10;
    cmboIOs->setGeometry(left, 1, 125, 22);
    left += 125 + 8;
    for (QCheckBox *check : {cbStopBell, cbRealTime, cbSound, cbHints, cbShortTanks}) {
        const int width = check->sizeHint().width();
        check->setGeometry(left, 1, width, 22);
        left += width + 6;
    }
    // The option strip's captions take what this system's font needs: the toolbar
    // panel widens with them, so that the tabs never cover "Short Tanks".
    const int width = qMax(520, left + 4);
    setMinimumWidth(width); // narrower, and the toolbar or the option strip is cut
    Panel1->setGeometry(0, 0, width, 24);
    Panel2->setGeometry(0, 0, width, 24);
    NivorPanel->setGeometry(0, 24, width, 24);
    StatusBar->setGeometry(0, 48, Panel2->width(), HEIGHT - 48);
    PlaceTabs();
    stSRlib->hide();
}

// The tabs stand right of the toolbar, their right edge with the window's.
void TfmMain::PlaceTabs() {
    const int left = Panel2->x() + Panel2->width() + 10;
    PC->setGeometry(left, Panel1->y(), qMax(0, centralWidget()->width() - left), 70);
}

void TfmMain::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    PlaceTabs();
}

// ---- Start-up -------------------------------------------------------------------------

void TfmMain::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (FirstShow) {
        FirstShow = false;
        FormShow();
    }
}

void TfmMain::FormShow() {
    NivorForm->SetHints(false);
    LayOut();
    DetectPlatform();
    AssignCommandShortcuts();
    HideExit();
    WorkOutLocations();
    ReadPrefs();

    NivorForm->ShortTanksChecked = cbShortTanks->isChecked();
    NivorForm1->FormShow();
    NivorForm1->show();
    NivorForm->FormShow(); // the first showing initialises the machine

    QFont output(QStringLiteral("Courier New"), NivorSettings::NIVOR_FONT_SIZE);
    output.setStyleHint(QFont::TypeWriter);
    NivorForm1->memoNivorOutput->setFont(output);
    cmboIOs->setCurrentIndex(NivorSettings::IOS - 1);

    // The library menus and tabs are built from this folder (LibrarySetup).
    if (!QDir(NIVOR_TAPES_DIR).exists())
        NivorSeams::ShowMessageBox(this, QMessageBox::Critical, QStringLiteral("Error"),
                                   QStringLiteral("Cannot find directory \"Nivor Tapes\"") +
                                       NIVOR_TAPES_DIR,
                                   QMessageBox::Abort);

    const QList<QAction *> recent = Recent->actions();
    if (RECENT_ITEM_COUNT >= 1 && !recent.isEmpty() && NivorSettings::AUTO_OPEN_RECENT &&
        QFileInfo::exists(RecentCaption(recent.first())))
        RecentClick(recent.first());
    UpdateMenus();
}

void TfmMain::DetectPlatform() {
    const QString output = NivorSeams::RunCommand(
        QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("uname -a")});
    if (output.left(15) == QLatin1String("Linux raspberry"))
        RASPBIAN = true;
}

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
    miEditRedo->setShortcut(REDO_KEY);
    command(miEditCut, Qt::Key_X);
    command(miEditCopy, Qt::Key_C);
    command(miEditPaste, Qt::Key_V);
    command(miEditSelectAll, Qt::Key_A);
}

// Exit leaves the File menu but keeps its key: Qt disables the keys of hidden items, and
// without a window manager the key is the only way to end the program.
void TfmMain::HideExit() {
    miFile->removeAction(miFileExit);
    addAction(miFileExit);
}

void TfmMain::WorkOutLocations() {
    NIVOR_DIR = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    RESOURCES = NIVOR_DIR + QStringLiteral("Resources");
    NIVOR_TAPES_DIR = NIVOR_DIR + QStringLiteral("Nivor Tapes");
    HOME_DIR = qEnvironmentVariable("HOME");
    NIVORPREFS_INIFILE = HOME_DIR + QStringLiteral("/.local/NivorLX_Prefs.ini");
#ifdef __APPLE__
    NIVOR_DIR = QStringLiteral("/Applications/Nivor Simulator/");
    RESOURCES = NIVOR_DIR + QStringLiteral("Resources");
    NIVOR_TAPES_DIR = NIVOR_DIR + QStringLiteral("Nivor Tapes");
    USER_NAME = qEnvironmentVariable("USER");
    NIVORPREFS_INIFILE = RESOURCES + QStringLiteral("/MacNivorPrefs") + "(" + USER_NAME + ")" +
                         QStringLiteral(".ini");
#endif
    NivorSound::RESOURCES = RESOURCES.toStdString();
}

// Until the preferences file is read, every window takes its default place.
void TfmMain::ReadPrefs() {
    const QRect screenArea = screen()->geometry();
    move(0, 0);
    resize(qMin(screenArea.width() - 100, 1300), height());
    NivorForm1->move((screenArea.width() - 614) / 2, (screenArea.height() - 386) / 2);
}

// ---- Menus in step with the front tape and the settings ------------------------------

bool TfmMain::NoTape() const {
    return !fmEditFront || OutputLabel() == NO_PROGRAM;
}

TapeEditor *TfmMain::FrontEditor() const {
    return NoTape() ? nullptr : fmEditFront->EditMemo;
}

void TfmMain::UpdateMenus() {
    TapeEditor *editor = FrontEditor();
    const bool tape = editor != nullptr;
    for (QAction *item : {miFileInsert, miFileSaveAs, miFileClose, miFilePrint, miEditSelectAll})
        item->setEnabled(tape);
    const bool selected = tape && editor->textCursor().hasSelection();
    miFileSave->setEnabled(tape && editor->Modified());
    miEditUndo->setEnabled(tape && editor->CanUndo());
    miEditRedo->setEnabled(tape && editor->CanRedo());
    miEditCut->setEnabled(selected);
    miEditCopy->setEnabled(selected);
    miEditDelete->setEnabled(selected);
    miEditPaste->setEnabled(tape && ClipboardHasText && !editor->isReadOnly());
    if (tape) {
        fmEditFront->piUndo->setEnabled(miEditUndo->isEnabled());
        fmEditFront->piRedo->setEnabled(miEditRedo->isEnabled());
        fmEditFront->piCut->setEnabled(miEditCut->isEnabled());
        fmEditFront->piCopy->setEnabled(miEditCopy->isEnabled());
        fmEditFront->piPaste->setEnabled(miEditPaste->isEnabled());
        fmEditFront->piDelete->setEnabled(miEditDelete->isEnabled());
        fmEditFront->piSelectAll->setEnabled(miEditSelectAll->isEnabled());
    }

    sbSave->setEnabled(miFileSave->isEnabled());
    sbUndo->setEnabled(miEditUndo->isEnabled());
    sbRedo->setEnabled(miEditRedo->isEnabled());
    sbPrint->setEnabled(miFilePrint->isEnabled());
    // A box whose tick changes here runs its change action, as a click would.
    cbStopBell->setChecked(NivorSound::STOP_BELL);
    cbSound->setChecked(NivorSound::SOUND);
    cbRealTime->setChecked(NivorSettings::REALTIME);
    cbHints->setChecked(NivorSettings::HINTS);
    cbShortTanks->setChecked(NivorSettings::STSENABLED);
    sbClock->setEnabled(NivorSim::CLOCK != 0);
    sbDiscardNivorOutput->setEnabled(NivorInOut::Paper.Modified());
    miNivorDiscardOutput->setEnabled(NivorInOut::Paper.Modified());
    miNivorIO1->setChecked(NivorSettings::IOS == 1);
    miNivorIO2->setChecked(NivorSettings::IOS == 2);
}

// ---- File commands --------------------------------------------------------------------

TfmEdit *TfmMain::miFileNewClick() {
    auto *W = new TfmEdit(this);
    W->resize(320, 355);
    W->move(10, 200);
    fmEditFront = W;
    W->show();
    W->EditMemo->LoadText(QString());
    W->SetCaption(QStringLiteral("Untitled ") + QString::number(UntitledCount));
    SetOutputLabel(OUTPUT_FROM + W->Caption());
    W->SetHint(QLatin1Char('@') + W->Caption() + QStringLiteral(".txt"));
    ++UntitledCount;
    return W;
}

bool TfmMain::ReadFileOrReport(const QString &path, QString &text, TapeEncoding &encoding) {
    QString error;
    if (ReadTapeFile(path, text, encoding, error))
        return true;
    NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot read file ") + path +
                                       QStringLiteral(": ") + error);
    return false;
}

// The file is read before its window is made, so a failure leaves no empty window.
void TfmMain::miFileOpenClick() {
    TfmEdit *W = NoTape() ? nullptr : fmEditFront;
    const auto keysBack = qScopeGuard([&W] { ReturnToTape(W); });
    const QString path = NivorSeams::GetOpenFileName(
        this, QStringLiteral("Open file"), NIVOR_TAPES_DIR + QLatin1Char('/'), TEXT_FILTER);
    if (path.isEmpty())
        return;
    if (WindowPresent(path) >= 0) {
        W = nullptr; // WindowPresent brought that tape forward
        return;
    }
    QString text;
    TapeEncoding encoding;
    if (!ReadFileOrReport(path, text, encoding))
        return;
    W = miFileNewClick();
    W->EditMemo->LoadText(text);
    W->Encoding = encoding;
    const QString name = NameWithoutExtension(path);
    const QString suffix =
        NivorSeams::FileWritable(path) ? QString() : QStringLiteral(" [readonly]");
    W->SetCaption(name + suffix);
    SetOutputLabel(OUTPUT_FROM + name);
    W->SetHint(path);
    AddRecent(path, QString());
}

void TfmMain::OpenDroppedFiles(const QStringList &paths) {
    for (const QString &path : paths) {
        QString text;
        TapeEncoding encoding;
        if (!ReadFileOrReport(path, text, encoding))
            continue;
        TfmEdit *W = miFileNewClick();
        W->EditMemo->LoadText(text);
        W->Encoding = encoding;
        W->SetCaption(NameLessFour(path));
        SetOutputLabel(OUTPUT_FROM + W->Caption());
        W->SetHint(path);
        AddRecent(path, QString());
    }
}

void TfmMain::miFileInsertClick() {
    TapeEditor *editor = FrontEditor();
    if (!editor)
        return;
    const auto keysBack = qScopeGuard([W = fmEditFront] { ReturnToTape(W); });
    const QString path = NivorSeams::GetOpenFileName(
        this, QStringLiteral("Insert file"), NIVOR_TAPES_DIR + QLatin1Char('/'), TEXT_FILTER);
    QString text;
    TapeEncoding encoding; // the text goes into a tape with an encoding of its own
    if (path.isEmpty() || !ReadFileOrReport(path, text, encoding))
        return;
    insertSynEdit->LoadText(text);
    editor->ReplaceSelection(insertSynEdit->Text());
}

bool TfmMain::WriteFileOrReport(TfmEdit *W, const QString &path) {
    const QString text = W->EditMemo->Text();
    const TapeEncoding encoding = EncodingFor(text, W->Encoding);
    QString error;
    if (!WriteTapeFile(path, text, encoding, error)) {
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot write file ") + path +
                                           QStringLiteral(": ") + error);
        return false;
    }
    W->Encoding = encoding;
    W->EditMemo->SetModified(false);
    W->EditMemo->MarkLinesSaved();
    return true;
}

// A name typed without an extension gets the filter's ".txt", as save dialogs do with a
// default suffix. The dialog asked about replacing the name as typed; a file under the
// full name is asked about here.
QString TfmMain::WithTapeSuffix(const QString &path) {
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    const QString full = path + QStringLiteral(".txt");
    if (QFileInfo::exists(full) &&
        NivorSeams::ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Save As"),
                                   QFileInfo(full).fileName() +
                                       QStringLiteral(" already exists.\nDo you want to "
                                                      "replace it?"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    return full;
}

void TfmMain::miFileSaveClick(TfmEdit *W) {
    if (!W) {
        if (NoTape())
            return;
        W = fmEditFront;
    }
    if (W->Hint().startsWith(QLatin1Char('@'))) {
        miFileSaveAsClick(W);
        UpdateMenus();
        return;
    }
    if (!NivorSeams::FileWritable(W->Hint()))
        NivorSeams::ShowErrorBox(this, QStringLiteral("This is a read only file. Use Save As to "
                                                      "save with a new name or in a different "
                                                      "location."));
    else
        WriteFileOrReport(W, W->Hint());
    UpdateMenus();
    ReturnToTape(W);
}

void TfmMain::miFileSaveAsClick(TfmEdit *W) {
    if (!W) {
        if (NoTape())
            return;
        W = fmEditFront;
    }
    const QString folder = W->Hint().startsWith(QLatin1Char('@'))
                               ? NIVOR_TAPES_DIR + QLatin1Char('/')
                               : QFileInfo(W->Hint()).absolutePath() + QLatin1Char('/');
    const QString path = WithTapeSuffix(NivorSeams::GetSaveFileName(
        this, QStringLiteral("Save As"), folder + W->Caption() + QStringLiteral(".txt"),
        QStringLiteral("Text File (*.txt)")));
    if (!path.isEmpty() && WriteFileOrReport(W, path)) {
        W->SetCaption(NameLessFour(path));
        SetOutputLabel(OUTPUT_FROM + W->Caption());
        W->SetHint(path);
        AddRecent(path, QString());
    }
    UpdateMenus();
    ReturnToTape(W);
}

void TfmMain::miFileCloseClick() {
    if (NoTape())
        return;
    TfmEdit *W = fmEditFront;
    W->close();
    ReturnToTape(W); // kept open by the save question's Cancel
}

// Printing comes with its own piece of work; until then the command is refused.
void TfmMain::miFilePrintClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}

void TfmMain::miFileExitClick() {
    close();
}

// ---- Edit commands and the search -----------------------------------------------------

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
        UpdateMenus();
    }
}

void TfmMain::sbDownClick() {
    Search(true);
}
void TfmMain::sbUpClick() {
    Search(false);
}

// Case ignored, no wrap at either end; a match becomes the selection, so the next
// search starts beyond it.
void TfmMain::Search(bool down) {
    TapeEditor *editor = FrontEditor();
    const QString text = Edit1->text();
    if (!editor || text.isEmpty()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    const QTextCursor found =
        editor->document()->find(text, editor->textCursor(),
                                 down ? QTextDocument::FindFlags() : QTextDocument::FindBackward);
    if (found.isNull()) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        return;
    }
    editor->setTextCursor(found);
    UpdateMenus();
}

// ---- The machine menu and the option strip --------------------------------------------

void TfmMain::miNivorIO1Click() {
    NivorSettings::IOS = 1;
    cmboIOs->setCurrentIndex(0);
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
    if (cmboIOs->count() < 3)
        cmboIOs->addItem(QStringLiteral("Initial Orders 3"));
}

// Printing and saving the output come with their own piece of work; refused until then.
void TfmMain::miNivorPrintClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TfmMain::miNivorSaveAsClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}

void TfmMain::miNivorDiscardOutputClick() {
    NivorInOut::DiscardOutput();
    UpdateMenus();
}

void TfmMain::miNivorLiteralOutputClick() {
    NivorInOut::LITERAL_OUTPUT = miNivorLiteralOutput->isChecked();
}

void TfmMain::sbFeedClick() {
    NivorInOut::PutNivorChar(24);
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

void TfmMain::cbRealTimeChange(bool ticked) {
    NivorSettings::REALTIME = ticked;
    NivorForm->InitializeRealtime();
}

void TfmMain::cbHintsChange(bool ticked) {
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
    if (QFileInfo::exists(path))
        NivorSeams::OpenDocument(path);
    else
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot find file ") + name);
}

// ---- The Window menu ------------------------------------------------------------------

void TfmMain::miWindowClick() {
    miWindow->clear();
    bool first = true;
    for (QWidget *window : ApplicationWindows()) {
        const QString hint = WindowHint(window);
        if (window->windowTitle() != QLatin1String("Nivor") && !IsTapeHint(hint))
            continue;
        if (hint != QLatin1String("disabled")) {
            QAction *item = miWindow->addAction(MenuText(window->windowTitle()));
            item->setData(hint);
            item->setCheckable(true);
            item->setChecked(first);
            connect(item, &QAction::triggered, this, [this, item] { BringWindowToFront(item); });
        }
        first = false;
    }
}

// Hidden windows (the closed tapes, the dialogs) stay hidden.
void TfmMain::BringWindowToFront(QAction *item) {
    const QString hint = item->data().toString();
    for (QWidget *window : ApplicationWindows())
        if (WindowHint(window) == hint && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
}

int TfmMain::WindowPresent(const QString &path) {
    const QList<QWidget *> windows = ApplicationWindows();
    int found = -1;
    for (int i = 0; i < windows.size(); ++i)
        if (WindowHint(windows[i]) == path)
            found = i;
    if (found >= 0)
        BringForward(windows[found]);
    return found;
}

// ---- The recent-files list ------------------------------------------------------------

QString TfmMain::RecentCaption(const QAction *item) {
    return item->data().toString();
}
QString TfmMain::RecentHint(const QAction *item) {
    return item->property("hint").toString();
}

void TfmMain::AddRecent(const QString &path, const QString &code) {
    ++RECENT_ITEM_COUNT;
    auto *item = new QAction(MenuText(path), Recent);
    item->setData(path);
    item->setProperty("hint", code);
    connect(item, &QAction::triggered, this, [this, item] { RecentClick(item); });
    const QList<QAction *> before = Recent->actions();
    Recent->insertAction(before.isEmpty() ? nullptr : before.first(), item);

    // Removed entries may be the one being clicked: they go once its click is over.
    const auto remove = [this](QAction *entry) {
        Recent->removeAction(entry);
        entry->deleteLater();
        --RECENT_ITEM_COUNT;
    };
    const QList<QAction *> items = Recent->actions();
    for (int j = qMin<int>(RECENT_ITEM_COUNT, items.size()) - 1; j >= 1; --j)
        if (RecentCaption(items[j]) == path)
            remove(items[j]);
    if (RECENT_ITEM_COUNT > MAX_RECENT) {
        remove(Recent->actions().at(MAX_RECENT));
        RECENT_ITEM_COUNT = MAX_RECENT;
    }
    Recent->menuAction()->setEnabled(true);
}

void TfmMain::SetRecentPlacement(const QString &path, const QString &code) {
    const QList<QAction *> items = Recent->actions();
    for (int i = 0; i < qMin<int>(RECENT_ITEM_COUNT, items.size()); ++i)
        if (RecentCaption(items[i]) == path)
            items[i]->setProperty("hint", code);
}

void TfmMain::RecentClick(QAction *item) {
    const QString path = RecentCaption(item);
    const QString code = RecentHint(item);
    if (WindowPresent(path) >= 0)
        return;
    TfmEdit *W = NoTape() ? nullptr : fmEditFront;
    const auto keysBack = qScopeGuard([&W] { ReturnToTape(W); });
    if (!QFileInfo::exists(path)) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot find file:  ") + path);
        return;
    }
    QString text;
    TapeEncoding encoding;
    if (!ReadFileOrReport(path, text, encoding))
        return;
    W = miFileNewClick();
    --UntitledCount; // this window is named after its file
    W->EditMemo->LoadText(text);
    W->Encoding = encoding;

    qint64 top = 200, left = 10, height = 355, width = 320;
    bool ok = false;
    const qint64 packed = code.toLongLong(&ok);
    if (ok) {
        width = packed % 10000;
        height = packed / 10000 % 10000;
        left = packed / 100000000 % 10000;
        top = packed / 1000000000000 % 10000;
    }
    const QRect screenArea = W->screen()->geometry();
    if (left < 0 || left > screenArea.width())
        left = 10;
    if (top < 0 || top > screenArea.height())
        top = 200;
    W->move(int(left), int(top));
    W->resize(int(width), int(height));

    const QString name = NameWithoutExtension(path);
    W->SetCaption(name +
                  (NivorSeams::FileWritable(path) ? QString() : QStringLiteral(" [readonly]")));
    SetOutputLabel(OUTPUT_FROM + name);
    W->SetHint(path);
    AddRecent(path, code);
}

// ---- Closing ----------------------------------------------------------------------------

void TfmMain::FormCloseQuery(bool &CanClose) {
    CanClose = true;
    for (QWidget *window : ApplicationWindows()) {
        if (!CanClose)
            break;
        const QString caption = window->windowTitle();
        if (window == this || caption == QLatin1String("Nivor") ||
            caption == QLatin1String("NivorForm"))
            continue;
        if (auto *tape = dynamic_cast<TfmEdit *>(window))
            tape->FormCloseQuery(CanClose);
    }
}

// The preferences are written here (WritePrefs) once they are kept in a file.
void TfmMain::FormClose() {}

void TfmMain::closeEvent(QCloseEvent *event) {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // exit, not quit: quit asks every window again, and the console always refuses.
    QCoreApplication::exit(0);
}
