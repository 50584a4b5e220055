// The main window: its making, its layout and the start-up at its first showing. Its
// menus and toolbar are in MainMenus.cpp, its file commands in MainFiles.cpp, its
// dealings with the other windows in MainWindows.cpp.
#include "workspace/Main.h"

#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "console/StoreWindow.h"
#include "settings/FileLimits.h"
#include "settings/NivorIni.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorSound.h"
#include "workspace/Edit.h"
#include "workspace/TapeEditor.h"
#include "workspace/TapeHighlighter.h"
#include "workspace/TapeLines.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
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
#include <QTimer>
#include <QToolTip>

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
            fmMain->ShowReadout(text);
    };
    NivorMain::TakeTapeLines = [](QWidget *tape) {
        return TapeLines::TakeLines(static_cast<TfmEdit *>(tape)->EditMemo);
    };
    NivorMain::FollowTapeLines = [] { TapeLines::Follow(); };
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
        KeepOnScreen(NivorForm1); // a larger console may no longer fit where it stood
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
    NivorMain::TakeTapeLines = nullptr;
    NivorMain::FollowTapeLines = nullptr;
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
    cbFullSpeed = box(QStringLiteral("Full Speed"), NivorSettings::FULLSPEED);
    cbSound = box(QStringLiteral("Sound"), NivorSound::SOUND);
    cbHints = box(QStringLiteral("Hints"), NivorSettings::HINTS);
    cbShortTanks = box(QStringLiteral("Short Tanks"), true); // ticked in the design
    connect(cmboIOs, &QComboBox::currentIndexChanged, this, [this](int i) { cmboIOsChange(i); });
    connect(cbStopBell, &QCheckBox::toggled, this, [this](bool on) { cbStopBellChange(on); });
    connect(cbRealTime, &QCheckBox::toggled, this, [this](bool on) { cbRealTimeChange(on); });
    connect(cbFullSpeed, &QCheckBox::toggled, this, [this](bool on) { cbFullSpeedChange(on); });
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
    for (QCheckBox *check : {cbStopBell, cbRealTime, cbFullSpeed, cbSound, cbHints, cbShortTanks}) {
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
    FitStatusBar();
}

void TfmMain::ShowReadout(const QString &text) {
    StatusBar->showMessage(text);
    FitStatusBar();
}

// A readout wider than the status bar's usual place, under the toolbar, takes the room
// of the library tabs beside it while it shows; wider than the whole window, it is
// shown beside the pointer as well.
void TfmMain::FitStatusBar() {
    constexpr int MESSAGE_MARGINS = 18; // QStatusBar keeps 6 pixels left, 12 right
    const QString text = StatusBar->currentMessage();
    const int needed = StatusBar->fontMetrics().horizontalAdvance(text) + MESSAGE_MARGINS;
    const int usual = Panel2->width();
    const int width = needed <= usual ? usual : qMin(needed, centralWidget()->width());
    StatusBar->setGeometry(0, StatusBar->y(), qMax(usual, width), StatusBar->height());
    if (width > usual)
        StatusBar->raise();
    if (needed > width && !text.isEmpty()) {
        QToolTip::showText(QCursor::pos(), text);
        ReadoutTip = true;
    } else if (ReadoutTip) {
        QToolTip::hideText();
        ReadoutTip = false;
    }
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
    Starting = true;
    ReadPrefs();

    NivorForm->ShortTanksChecked = NivorSettings::STSENABLED;
    NivorForm1->FormShow();
    NivorForm1->show();
    KeepOnScreen(NivorForm1); // placed at the size of 100 percent, shown at its own
    NivorForm->FormShow();    // the first showing initialises the machine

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
    // A tape that cannot be read is noted for the one message below; one named twice, or
    // opened as the recent tape, stands once.
    for (const QString &path : StartTapes)
        if (WindowPresent(path) < 0)
            OpenTapeFile(path);
    Starting = false;
    UpdateMenus();
    // What was left unread, told once when both windows stand; so many notes that the
    // message would stand taller than the screen are counted rather than listed.
    QStringList notes = FileLimits::TakeNotes();
    if (notes.size() > UNREAD_NOTES_LISTED) {
        const qsizetype more = notes.size() - UNREAD_NOTES_LISTED;
        notes.resize(UNREAD_NOTES_LISTED);
        notes << QStringLiteral("... and %1 more.").arg(more);
    }
    if (!notes.isEmpty())
        QTimer::singleShot(0, this, [this, notes] {
            NivorSeams::ShowMessageBox(this, QMessageBox::Warning, UNREAD_TITLE,
                                       notes.join(QStringLiteral("\n\n")), QMessageBox::Ok);
            // The user goes on typing in the tape in front, not in the main window.
            ReturnToTape(fmEditFront);
        });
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

void TfmMain::ReadPrefs() {
    const NivorIni ini(NIVORPREFS_INIFILE);
    if (!ini.Unread().isEmpty())
        FileLimits::Note(FileLimits::PreferencesUnread(NIVORPREFS_INIFILE, ini.Unread()));
    const QRect screenArea = screen()->geometry();
    // Read wide: the file may hold any number, and a place is checked before it is used.
    const auto number = [&ini](const QString &section, const QString &key, qint64 def) {
        bool ok = false;
        const qint64 value = ini.ReadString(section, key, QString()).trimmed().toLongLong(&ok);
        return ok ? value : def;
    };
    const QString toolbar = QStringLiteral("ToolbarPlacement");
    const int defaultWidth = qMin(screenArea.width() - 100, 1300);
    qint64 width = number(toolbar, QStringLiteral("Width"), defaultWidth);
    if (!SizeFitsTheScreens(width, height()) || width < minimumWidth())
        width = defaultWidth;
    const qint64 top = number(toolbar, QStringLiteral("Top"), 0);
    const qint64 left = number(toolbar, QStringLiteral("Left"), 0);
    const bool placed = !ini.ReadString(toolbar, QStringLiteral("Top"), QString()).isEmpty();
    if (placed && PlaceFitsTheScreens(left, top, width, height())) {
        PlaceWindow(this, int(left), int(top), int(width), height());
    } else {
        // The first start, or a place on a screen that has gone: the window's frame, title
        // bar and all, at the corner of the screen (a stored place is the window's inside).
        resize(int(width), height());
        PlaceFrame(this, screen()->availableGeometry().topLeft());
    }

    const QString console = QStringLiteral("NivorFormPlacement");
    const int defaultTop = (screenArea.height() - 386) / 2;
    const int defaultLeft = (screenArea.width() - 614) / 2;
    const QSize consoleSize = NivorForm1->size();
    const qint64 consoleTop = number(console, QStringLiteral("Top"), defaultTop);
    const qint64 consoleLeft = number(console, QStringLiteral("Left"), defaultLeft);
    if (PlaceFitsTheScreens(consoleLeft, consoleTop, consoleSize.width(), consoleSize.height()))
        PlaceWindow(NivorForm1, int(consoleLeft), int(consoleTop), consoleSize.width(),
                    consoleSize.height());
    else
        PlaceWindow(NivorForm1, defaultLeft, defaultTop, consoleSize.width(), consoleSize.height());

    // The store window's place, kept once it was opened; it takes it at its first showing.
    const QString store = QStringLiteral("StoreWindowPlacement");
    if (!ini.ReadString(store, QStringLiteral("Top"), QString()).isEmpty()) {
        const qint64 storeLeft = number(store, QStringLiteral("Left"), 0);
        const qint64 storeTop = number(store, QStringLiteral("Top"), 0);
        const qint64 storeWidth = number(store, QStringLiteral("Width"), 620);
        const qint64 storeHeight = number(store, QStringLiteral("Height"), 480);
        if (storeWidth >= 100 && storeHeight >= 100 &&
            PlaceFitsTheScreens(storeLeft, storeTop, storeWidth, storeHeight))
            StoreWindowPlace =
                QRect(int(storeLeft), int(storeTop), int(storeWidth), int(storeHeight));
    }

    // Entries keep their numbers in the file; one whose file has gone closes up. Only
    // the first few dozen are looked at, whatever number the file claims.
    const QString recent = QStringLiteral("Recent");
    const qint64 claimed = number(recent, QStringLiteral("Num"), 0);
    const int n = int(qBound(qint64(0), claimed, qint64(FileLimits::RECENT_ENTRIES)));
    if (claimed > n)
        FileLimits::Note(QStringLiteral("The recent-files list in ") + NIVORPREFS_INIFILE +
                         QStringLiteral(" claims ") + QString::number(claimed) +
                         QStringLiteral(" entries: only the first ") + QString::number(n) +
                         QStringLiteral(" were read."));
    RECENT_ITEM_COUNT = 0;
    for (int i = 0; i < n; ++i) {
        const QString file = QStringLiteral("File") + QString::number(i);
        const QString path = ini.ReadString(recent, file, QStringLiteral("Error"));
        if (!QFileInfo::exists(path))
            continue;
        Recent->addAction(
            NewRecentItem(path, ini.ReadString(recent, file + QStringLiteral("Coords"),
                                               QStringLiteral("200001003550320"))));
        ++RECENT_ITEM_COUNT;
    }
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
