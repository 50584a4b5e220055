// The Library menu and tabs, and inserting and opening the routines they list.
#include "workspace/Library.h"

#include "settings/NivorSeams.h"
#include "simulator/NivorInOut.h"
#include "workspace/Edit.h"
#include "workspace/LibraryCatalog.h"
#include "workspace/Main.h"
#include "workspace/TapeEditor.h"

#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace Main {

QList<QAction *> LibraryItems;
QList<QAbstractButton *> LibraryButtons;
int LibraryCount = 0;

} // namespace Main

using namespace Main;

namespace {

const QString SUBROUTINE_FOLDER = QStringLiteral("Subroutine Library");
const QString POSTMORTEM_FOLDER = QStringLiteral("Postmortem Routines");
const QString CATALOG = QStringLiteral("Catalog.ini");
// Each item keeps its entry text, each button its code: a "&" in a caption is shown,
// not taken for a mnemonic, so the captions are not the texts.
const char *const CODE = "code";

QString RoutinePath(const QString &folder, const QString &code) {
    return NIVOR_TAPES_DIR + QLatin1Char('/') + folder + QLatin1Char('/') + code +
           QStringLiteral(".txt");
}

QString ButtonText(const QString &code) {
    return QString(code).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void TfmMain::LibrarySetup() {
    if (!BitBtn1) {
        BitBtn1 = new QPushButton(centralWidget());
        BitBtn1->setIcon(QIcon(QStringLiteral(":/icons/open.png")));
        BitBtn1->hide();
    }
    const auto clearTables = [] {
        LibraryItems.clear();
        LibraryButtons.clear();
        LibraryCount = 0;
    };
    clearTables();
    // The items and buttons go with the window; the tables must not outlive them.
    connect(this, &QObject::destroyed, clearTables);

    const auto addTab = [this](const QString &name) {
        auto *page = new QWidget;
        PC->addTab(page, QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        return page;
    };
    const auto addButton = [this](QWidget *page, int place, const QString &code,
                                  const QString &text) {
        auto *button = new QPushButton(ButtonText(code), page);
        button->setProperty(CODE, code);
        button->setIcon(BitBtn1->icon());
        button->setToolTip(text);
        button->setGeometry(LibraryButtonLeft(place), LIBRARY_BUTTON_TOP, LIBRARY_BUTTON_WIDTH,
                            LIBRARY_BUTTON_HEIGHT);
        button->show(); // made after the window was shown, it would stay hidden
        return button;
    };
    const auto addItem = [](QMenu *menu, const QString &text) {
        QAction *item = menu->addAction(MenuText(text));
        item->setData(text);
        return item;
    };

    const QList<LibraryCategory> categories = ReadSubroutineCatalog(CatalogIni(
        NIVOR_TAPES_DIR + QLatin1Char('/') + SUBROUTINE_FOLDER + QLatin1Char('/') + CATALOG));
    for (const LibraryCategory &category : categories) {
        QMenu *menu = Subr->addMenu(MenuText(category.name));
        QWidget *page = addTab(category.name);
        for (int j = 0; j < category.entries.size(); ++j) {
            const QString &text = category.entries.at(j);
            QAction *item = addItem(menu, text);
            connect(item, &QAction::triggered, this, [this, item] { LoadSubrFromMenu(item); });
            QPushButton *button = addButton(page, j, SubroutineCode(text), text);
            connect(button, &QPushButton::clicked, this,
                    [this, button] { LoadSubrFromBitBtn(button); });
            LibraryItems << item;
            LibraryButtons << button;
            ++LibraryCount;
        }
    }

    const QStringList routines = ReadPostmortemCatalog(CatalogIni(
        NIVOR_TAPES_DIR + QLatin1Char('/') + POSTMORTEM_FOLDER + QLatin1Char('/') + CATALOG));
    QMenu *menu = Subr->addMenu(POSTMORTEM_FOLDER);
    QWidget *page = addTab(POSTMORTEM_FOLDER);
    for (int j = 0; j < routines.size(); ++j) {
        const QString &text = routines.at(j);
        QAction *item = addItem(menu, text);
        connect(item, &QAction::triggered, this, [this, item] { PMLoadFromMenu(item); });
        QPushButton *button = addButton(page, j, PostmortemCode(text), text);
        connect(button, &QPushButton::clicked, this, [this, button] { PMLoadFromBitBtn(button); });
    }
    // The sixth tab, the post-mortem one with five categories; with fewer tabs, the last.
    PC->setCurrentIndex(qMin(5, PC->count() - 1));
}

// ---- Inserting a subroutine -------------------------------------------------------------

void TfmMain::LoadSubrFromMenu(QAction *item) {
    InsertSubroutine(SubroutineCode(item->data().toString()));
}

void TfmMain::LoadSubrFromBitBtn(QAbstractButton *button) {
    InsertSubroutine(button->property(CODE).toString());
}

void TfmMain::InsertSubroutine(const QString &code) {
    TapeEditor *editor = FrontEditor();
    if (!editor)
        return;
    const auto keysBack = qScopeGuard([W = fmEditFront] { ReturnToTape(W); });
    if (NivorSeams::ShowMessageBox(this, QMessageBox::NoIcon, windowTitle(),
                                   QStringLiteral("Insert ") + code + QLatin1Char('?'),
                                   QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    QString text;
    TapeEncoding encoding; // the text goes into a tape with an encoding of its own
    if (!ReadFileOrReport(RoutinePath(SUBROUTINE_FOLDER, code), text, encoding,
                          FileLimits::ROUTINE_BYTES))
        return;
    insertSynEdit->LoadText(text);
    editor->ReplaceSelection(insertSynEdit->Text());
    UpdateMenus();
}

// ---- Opening a post-mortem routine ------------------------------------------------------

void TfmMain::PMLoadFromMenu(QAction *item) {
    OpenPostmortem(PostmortemCode(item->data().toString()), true);
}

void TfmMain::PMLoadFromBitBtn(QAbstractButton *button) {
    OpenPostmortem(button->property(CODE).toString(), false);
}

// The file is read before anything changes: one that cannot be read is reported and
// leaves neither an empty window nor a changed console input.
void TfmMain::OpenPostmortem(const QString &code, bool intoConsole) {
    QString text;
    TapeEncoding encoding;
    if (!ReadFileOrReport(RoutinePath(POSTMORTEM_FOLDER, code), text, encoding,
                          FileLimits::ROUTINE_BYTES))
        return;
    if (intoConsole)
        NivorInOut::TapeText = ReaderText(text, encoding); // the reader's place is kept
    TfmEdit *W = miFileNewClick();
    --UntitledCount; // the routine uses up no "Untitled" number
    W->EditMemo->LoadText(text);
    W->Encoding = encoding;
    W->SetCaption(code);
    SetFrontTape(W);
    W->SetHint(code + QStringLiteral(".txt"));
    UpdateMenus();
}
