// The main window: its making, its layout and the start-up at its first showing. Its
// menus and toolbar are in MainMenus.cpp, its file commands in MainFiles.cpp, its
// dealings with the other windows in MainWindows.cpp.
#include "workspace/Main.h"

#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "console/StoreWindow.h"
#include "settings/NivorIni.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorSound.h"
#include "workspace/Edit.h"
#include "workspace/TapeEditor.h"
#include "workspace/TapeHighlighter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

TfmMain *fmMain = nullptr;

namespace Main {

QString NIVOR_DIR;
QString RESOURCES;
QString NIVOR_TAPES_DIR;
QString HOME_DIR;
QString USER_NAME;
bool RASPBIAN = false;

} // namespace Main

using namespace Main;

namespace {

QFont ConsoleOutputFont() {
    QFont output(QStringLiteral("Courier New"), NivorSettings::NIVOR_FONT_SIZE);
    output.setStyleHint(QFont::TypeWriter);
    return output;
}

} // namespace

TfmMain::TfmMain() {
    fmMain = this;
    KeepWindowOrder();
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
    NivorMain::ShowTapePlace = [](QWidget *tape, const NivorMain::TapePlace &place) {
        if (auto *W = dynamic_cast<TfmEdit *>(tape); W && IsTapeHint(W->Hint()))
            W->ShowPlace(place);
    };
    ::OpenDroppedFiles = [](const QStringList &paths) {
        if (fmMain)
            fmMain->OpenDroppedFiles(paths);
    };
    // What the options dialog does to the windows.
    NivorOptions::ApplyConsole = [] {
        NivorForm1->memoNivorOutput->setFont(ConsoleOutputFont());
        NivorForm1->FormShow();
        NivorForm->FormShow();
        NivorDisply::ForcedRedraw();
    };
    NivorOptions::ApplyEditorFont = [](bool withName) {
        for (QWidget *window : ApplicationWindows()) {
            auto *tape = dynamic_cast<TfmEdit *>(window);
            if (!tape || tape->Hint().right(4).toUpper() != QLatin1String(".TXT"))
                continue;
            QFont font = tape->EditMemo->font();
            font.setPointSize(NivorSettings::EDIT_FONT_SIZE);
            if (withName)
                font.setFamily(NivorSettings::EDIT_FONT_NAME);
            tape->EditMemo->setFont(font);
        }
    };
    NivorOptions::SelectInitialOrders = [] {
        if (fmMain)
            fmMain->cmboIOs->setCurrentIndex(NivorSettings::IOS - 1);
    };
    NivorOptions::RefreshMenus = [] {
        if (fmMain)
            fmMain->UpdateMenus();
        for (QWidget *window : ApplicationWindows()) // Ignore Case may have changed
            if (auto *tape = dynamic_cast<TfmEdit *>(window))
                tape->Highlighter->FollowIgnoreCase();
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
    NivorMain::ShowTapePlace = nullptr;
    ::OpenDroppedFiles = nullptr;
    NivorOptions::ApplyConsole = nullptr;
    NivorOptions::ApplyEditorFont = nullptr;
    NivorOptions::SelectInitialOrders = nullptr;
    NivorOptions::RefreshMenus = nullptr;
    // The tape windows go with the main window; the front tape with them.
    const QObjectList owned = children();
    for (QObject *child : owned)
        if (auto *tape = dynamic_cast<TfmEdit *>(child))
            delete tape;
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

    NivorForm->ShortTanksChecked = NivorSettings::STSENABLED;
    NivorForm1->FormShow();
    NivorForm1->show();
    NivorForm->FormShow(); // the first showing initialises the machine

    NivorForm1->memoNivorOutput->setFont(ConsoleOutputFont());
    // The preferences may choose the third initial orders: the box then offers them, as
    // Enable IO3 does, rather than showing nothing and starting with none.
    if (NivorSettings::IOS == 3)
        miServiceEnableIO3Click();
    cmboIOs->setCurrentIndex(NivorSettings::IOS - 1);

    // The library menus and tabs are built from this folder.
    if (QDir(NIVOR_TAPES_DIR).exists())
        LibrarySetup();
    else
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

namespace {

// A place wholly outside every screen, as a screen taken away leaves it, is not kept.
bool OnSomeScreen(const QRect &place) {
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(place))
            return true;
    return false;
}

} // namespace

void TfmMain::ReadPrefs() {
    const NivorIni ini(NIVORPREFS_INIFILE);
    const QRect screenArea = screen()->geometry();
    const QString toolbar = QStringLiteral("ToolbarPlacement");
    const int top = ini.ReadInteger(toolbar, QStringLiteral("Top"), 0);
    const int left = ini.ReadInteger(toolbar, QStringLiteral("Left"), 0);
    const int width =
        ini.ReadInteger(toolbar, QStringLiteral("Width"), qMin(screenArea.width() - 100, 1300));
    const bool placed = !ini.ReadString(toolbar, QStringLiteral("Top"), QString()).isEmpty();
    if (placed && OnSomeScreen(QRect(left, top, width, height()))) {
        PlaceWindow(this, left, top, width, height());
    } else {
        // The first start, or a place on a screen that has gone: the window's frame, title
        // bar and all, at the corner of the screen (a stored place is the window's inside).
        resize(width, height());
        move(screen()->availableGeometry().topLeft());
    }

    const QString console = QStringLiteral("NivorFormPlacement");
    const int defaultTop = (screenArea.height() - 386) / 2;
    const int defaultLeft = (screenArea.width() - 614) / 2;
    const int consoleTop = ini.ReadInteger(console, QStringLiteral("Top"), defaultTop);
    const int consoleLeft = ini.ReadInteger(console, QStringLiteral("Left"), defaultLeft);
    const QSize consoleSize = NivorForm1->size();
    if (OnSomeScreen(QRect(QPoint(consoleLeft, consoleTop), consoleSize)))
        PlaceWindow(NivorForm1, consoleLeft, consoleTop, consoleSize.width(), consoleSize.height());
    else
        PlaceWindow(NivorForm1, defaultLeft, defaultTop, consoleSize.width(), consoleSize.height());

    // The store window's place, kept once it was opened; it takes it at its first showing.
    const QString store = QStringLiteral("StoreWindowPlacement");
    if (!ini.ReadString(store, QStringLiteral("Top"), QString()).isEmpty()) {
        const QRect place(ini.ReadInteger(store, QStringLiteral("Left"), 0),
                          ini.ReadInteger(store, QStringLiteral("Top"), 0),
                          ini.ReadInteger(store, QStringLiteral("Width"), 620),
                          ini.ReadInteger(store, QStringLiteral("Height"), 480));
        if (place.width() >= 100 && place.height() >= 100 && place.width() <= 10000 &&
            place.height() <= 10000 && OnSomeScreen(place))
            StoreWindowPlace = place;
    }

    // Entries keep their numbers in the file; one whose file has gone closes up.
    const QString recent = QStringLiteral("Recent");
    RECENT_ITEM_COUNT = ini.ReadInteger(recent, QStringLiteral("Num"), 0);
    const int n = RECENT_ITEM_COUNT;
    for (int i = 0; i < n; ++i) {
        const QString file = QStringLiteral("File") + QString::number(i);
        const QString path = ini.ReadString(recent, file, QStringLiteral("Error"));
        if (!QFileInfo::exists(path)) {
            --RECENT_ITEM_COUNT;
            continue;
        }
        Recent->addAction(
            NewRecentItem(path, ini.ReadString(recent, file + QStringLiteral("Coords"),
                                               QStringLiteral("200001003550320"))));
    }
    RECENT_ITEM_COUNT = qMax(RECENT_ITEM_COUNT, 0); // a negative "Num" is an empty list
    Recent->menuAction()->setEnabled(!Recent->actions().isEmpty());

    fmNivorOptions->ReadOptions(true);
}

void TfmMain::WritePrefs() {
    NivorIni ini(NIVORPREFS_INIFILE);
    const QRect place = WindowPlace(this);
    const QString toolbar = QStringLiteral("ToolbarPlacement");
    ini.WriteInteger(toolbar, QStringLiteral("Top"), place.top());
    ini.WriteInteger(toolbar, QStringLiteral("Left"), place.left());
    ini.WriteInteger(toolbar, QStringLiteral("Width"), place.width());
    const QRect console = WindowPlace(NivorForm1);
    ini.WriteInteger(QStringLiteral("NivorFormPlacement"), QStringLiteral("Top"), console.top());
    ini.WriteInteger(QStringLiteral("NivorFormPlacement"), QStringLiteral("Left"), console.left());
    const QRect store =
        StoreWindow && StoreWindow->isVisible() ? WindowPlace(StoreWindow) : StoreWindowPlace;
    if (store.isValid()) {
        const QString section = QStringLiteral("StoreWindowPlacement");
        ini.WriteInteger(section, QStringLiteral("Top"), store.top());
        ini.WriteInteger(section, QStringLiteral("Left"), store.left());
        ini.WriteInteger(section, QStringLiteral("Width"), store.width());
        ini.WriteInteger(section, QStringLiteral("Height"), store.height());
    }
    if (RECENT_ITEM_COUNT > 0) {
        const QString recent = QStringLiteral("Recent");
        ini.WriteInteger(recent, QStringLiteral("num"), RECENT_ITEM_COUNT);
        const QList<QAction *> items = Recent->actions();
        for (int i = 0; i < qMin<int>(RECENT_ITEM_COUNT, items.size()); ++i) {
            const QString file = QStringLiteral("file") + QString::number(i);
            ini.WriteString(recent, file, RecentCaption(items[i]));
            ini.WriteString(recent, file + QStringLiteral("Coords"), RecentHint(items[i]));
        }
    }
    ini.UpdateFileOrReport(this);
}
