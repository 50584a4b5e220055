// The main window's file commands, which make, open, save and close tape windows, and
// the recent-files list.
#include "workspace/Main.h"

#include "settings/FileLimits.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorSound.h"
#include "workspace/Edit.h"
#include "workspace/TapeEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>

using namespace Main;

namespace {

const QString TEXT_FILTER = QStringLiteral("Text Files (*.txt);;All Files (*)");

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

QString ReadOnlySuffix(const QString &path) {
    return NivorSeams::FileWritable(path) ? QString() : QStringLiteral(" [readonly]");
}

} // namespace

// ---- File commands --------------------------------------------------------------------

// The first tape window stands at 10, 200; each next one a title bar's height below and
// right of the last one made that is still on screen, so none hides another; past the
// screen's edge the steps start again at the first place.
QRect TfmMain::CascadePlace() const {
    const QRect first(10, 200, 320, 355);
    const TfmEdit *last = nullptr;
    for (QObject *child : children()) { // in the order the windows were made
        const auto *tape = dynamic_cast<TfmEdit *>(child);
        if (tape && tape->isVisible() && !tape->isMinimized() && tape->screen() &&
            tape->screen()->availableGeometry().intersects(tape->frameGeometry()))
            last = tape;
    }
    if (!last)
        return first;
    // The frame's title bar where the window manager has drawn one; the style's where
    // there is none, or a thin border only.
    const int step = qMax(last->geometry().top() - last->frameGeometry().top(),
                          style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect next = QRect(WindowPlace(last).topLeft() + QPoint(step, step), first.size());
    return last->screen()->availableGeometry().contains(next) ? next : first;
}

TfmEdit *TfmMain::miFileNewClick(const QRect &requested) {
    const QRect place = requested.isNull() ? CascadePlace() : requested;
    auto *W = new TfmEdit(this);
    PlaceWindow(W, place.left(), place.top(), place.width(), place.height());
    W->EditMemo->LoadText(QString());
    W->SetCaption(QStringLiteral("Untitled ") + QString::number(UntitledCount));
    W->SetHint(QLatin1Char('@') + W->Caption() + QStringLiteral(".txt"));
    SetFrontTape(W);
    W->show();
    ++UntitledCount;
    return W;
}

bool TfmMain::ReadFileOrReport(const QString &path, QString &text, TapeEncoding &encoding,
                               qint64 maxBytes) {
    QString error;
    if (ReadTapeFile(path, text, encoding, error, maxBytes))
        return true;
    const QString message =
        QStringLiteral("Cannot read file ") + path + QStringLiteral(": ") + error;
    if (Starting)
        FileLimits::Note(message);
    else
        NivorSeams::ShowErrorBox(this, message);
    return false;
}

TfmEdit *TfmMain::OpenTape(const QString &path, const QString &name, const QString &suffix,
                           const QString &code, const QRect &place) {
    QString text;
    TapeEncoding encoding;
    if (!ReadFileOrReport(path, text, encoding))
        return nullptr;
    TfmEdit *W = miFileNewClick(place);
    W->Encoding = encoding; // before the text: the colouring reads it
    W->EditMemo->LoadText(text);
    W->SetCaption(name + suffix);
    SetFrontTape(W, name);
    W->SetHint(path);
    W->NoteFileOnDisk();
    AddRecent(path, code);
    return W;
}

void TfmMain::miFileOpenClick() {
    TfmEdit *W = fmEditFront;
    const auto keysBack = qScopeGuard([&W] { ReturnToTape(W); });
    const QString path = NivorSeams::GetOpenFileName(
        this, QStringLiteral("Open file"), NIVOR_TAPES_DIR + QLatin1Char('/'), TEXT_FILTER);
    if (path.isEmpty())
        return;
    if (WindowPresent(path) >= 0) {
        W = nullptr; // WindowPresent brought that tape forward
        return;
    }
    if (TfmEdit *opened = OpenTapeFile(path))
        W = opened;
}

TfmEdit *TfmMain::OpenTapeFile(const QString &path) {
    return OpenTape(path, NameWithoutExtension(path), ReadOnlySuffix(path), {});
}

void TfmMain::OpenDroppedFiles(const QStringList &paths) {
    for (const QString &path : paths)
        OpenTape(path, NameLessFour(path), QString(), QString());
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
    // A file deleted or moved away by another program is not read-only: say what happened.
    if (!QFileInfo::exists(W->Hint()))
        NivorSeams::ShowErrorBox(this, W->Hint() + QStringLiteral(" no longer exists. Use Save "
                                                                  "As to save the tape again."));
    else if (!NivorSeams::FileWritable(W->Hint()))
        NivorSeams::ShowErrorBox(this, QStringLiteral("This is a read only file. Use Save As to "
                                                      "save with a new name or in a different "
                                                      "location."));
    else if (SaveOverOutsideChange(W) && WriteFileOrReport(W, W->Hint()))
        W->NoteFileOnDisk();
    UpdateMenus();
    ReturnToTape(W);
}

// A save from another window than the tape's (the console, the toolbar) comes before the
// tape's window could see the change: the file is looked at every time.
bool TfmMain::SaveOverOutsideChange(TfmEdit *W) {
    if (!W->FileChangedOnDisk())
        return true;
    return NivorSeams::ShowMessageBox(
               this, QMessageBox::Warning, QStringLiteral("Save"),
               W->Hint() + QStringLiteral(" has been changed by another program since this window "
                                          "read it.\nSave this window's tape over it?"),
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TfmMain::miFileSaveAsClick(TfmEdit *W) {
    if (!W) {
        if (NoTape())
            return;
        W = fmEditFront;
    }
    QString folder = W->Hint().startsWith(QLatin1Char('@')) ? NIVOR_TAPES_DIR
                                                            : QFileInfo(W->Hint()).absolutePath();
    // An installed program's folders are read-only to its users: a new tape, or one opened
    // from there, is offered the user's home folder instead.
    if (!NivorSeams::FileWritable(folder))
        folder = QDir::homePath();
    const QString path = WithTapeSuffix(NivorSeams::GetSaveFileName(
        this, QStringLiteral("Save As"),
        folder + QLatin1Char('/') + W->Caption() + QStringLiteral(".txt"),
        QStringLiteral("Text File (*.txt)")));
    if (!path.isEmpty() && WriteFileOrReport(W, path)) {
        W->SetCaption(NameLessFour(path));
        W->SetHint(path);
        W->NoteFileOnDisk();
        SetFrontTape(W);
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

void TfmMain::miFileExitClick() {
    close();
}

// ---- The recent-files list ------------------------------------------------------------

QString TfmMain::RecentCaption(const QAction *item) {
    return item->data().toString();
}
QString TfmMain::RecentHint(const QAction *item) {
    return item->property("hint").toString();
}

QAction *TfmMain::NewRecentItem(const QString &path, const QString &code) {
    auto *item = new QAction(MenuText(path), Recent);
    item->setData(path);
    item->setProperty("hint", code);
    connect(item, &QAction::triggered, this, [this, item] { RecentClick(item); });
    return item;
}

void TfmMain::AddRecent(const QString &path, const QString &code) {
    ++RECENT_ITEM_COUNT;
    QAction *item = NewRecentItem(path, code);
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
    TfmEdit *W = fmEditFront;
    const auto keysBack = qScopeGuard([&W] { ReturnToTape(W); });
    if (!QFileInfo::exists(path)) {
        NivorSound::PlayNivorSound(NivorSound::beeep);
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot find file:  ") + path);
        return;
    }
    // The window goes back to the place its close recorded, placed before it is first
    // shown.
    qint64 top = 200, left = 10, height = 355, width = 320;
    bool ok = false;
    const qint64 packed = code.toLongLong(&ok);
    if (ok) {
        width = packed % 10000;
        height = packed / 10000 % 10000;
        left = packed / 100000000 % 10000;
        top = packed / 1000000000000 % 10000;
    }
    const QRect screenArea = screen()->geometry();
    if (left < 0 || left > screenArea.width())
        left = 10;
    if (top < 0 || top > screenArea.height())
        top = 200;
    TfmEdit *opened = OpenTape(path, NameWithoutExtension(path), ReadOnlySuffix(path), code,
                               QRect(int(left), int(top), int(width), int(height)));
    if (!opened)
        return;
    W = opened;
    --UntitledCount; // this window is named after its file
}
