#include "workspace/Edit.h"

#include "console/NivorMain1.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "workspace/LinePieces.h"
#include "workspace/Main.h"
#include "workspace/TapeEditor.h"
#include "workspace/TapeHighlighter.h"
#include "workspace/TapeLines.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

TfmEdit *fmEditFront = nullptr;
int UntitledCount = 1;
const QString NO_PROGRAM = QStringLiteral("Output From: No Program");

namespace {

const char *const HINT_PROPERTY = "hint";
const char *const FULL_TEXT_PROPERTY = "fullText";
const char *const SHOWN_TEXT_PROPERTY = "shownText";
const QString OUTPUT_FROM = QStringLiteral("Output From: ");

// The label's whole text: what it shows, unless that is the shortened form put there
// by FitOutputLabel.
QString FullText(const QLabel *label) {
    return label->text() == label->property(SHOWN_TEXT_PROPERTY).toString()
               ? label->property(FULL_TEXT_PROPERTY).toString()
               : label->text();
}

// The console's label is narrow: a long tape name gives way in its middle, so that
// "Output From: " and both ends of the name stay readable. "Output From: No Program"
// is never shortened.
void FitOutputLabel(QLabel *label, const QString &text) {
    const QFontMetrics metrics(label->font());
    const int room = label->contentsRect().width() - 2 * qMax(0, label->margin());
    QString shown = text;
    if (metrics.horizontalAdvance(text) > room && text.startsWith(OUTPUT_FROM) &&
        text != NO_PROGRAM) {
        const int nameRoom = qMax(0, room - metrics.horizontalAdvance(OUTPUT_FROM));
        shown = OUTPUT_FROM +
                metrics.elidedText(text.mid(OUTPUT_FROM.size()), Qt::ElideMiddle, nameRoom);
    }
    label->setProperty(FULL_TEXT_PROPERTY, text);
    label->setProperty(SHOWN_TEXT_PROPERTY, shown);
    label->setToolTip(shown == text ? QString() : text);
    label->setText(shown);
}

// The console's sizes change the label's width and font: the name is fitted again.
class OutputLabelFitter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            auto *label = static_cast<QLabel *>(watched);
            FitOutputLabel(label, FullText(label));
        }
        return false;
    }
};

void SetOutputLabel(const QString &text) {
    if (!NivorForm1)
        return;
    QLabel *label = NivorForm1->laMemo;
    if (!label->property(FULL_TEXT_PROPERTY).isValid()) // not fitted before
        label->installEventFilter(new OutputLabelFitter(label));
    FitOutputLabel(label, text);
}

// Tape windows outlive the main window by a moment at program end.
void UpdateMainMenus() {
    if (fmMain)
        fmMain->UpdateMenus();
}

} // namespace

QString OutputLabel() {
    return NivorForm1 ? FullText(NivorForm1->laMemo) : NO_PROGRAM;
}

void SetFrontTape(TfmEdit *W) {
    SetFrontTape(W, W ? W->Caption() : QString());
}

void SetFrontTape(TfmEdit *W, const QString &name) {
    fmEditFront = W;
    SetOutputLabel(W ? OUTPUT_FROM + name : NO_PROGRAM);
}

QString WindowHint(const QWidget *window) {
    return window->property(HINT_PROPERTY).toString();
}

bool IsTapeHint(const QString &hint) {
    return hint.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

TfmEdit::TfmEdit(QWidget *owner) : QWidget(owner, Qt::Window), EditMemo(new TapeEditor(this)) {
    QFont font(NivorSettings::EDIT_FONT_NAME, NivorSettings::EDIT_FONT_SIZE);
    font.setStyleHint(QFont::TypeWriter);
    font.setUnderline(true);
    // Tapes are Latin text: laying it out glyph by glyph without shaping is a third of the
    // cost on long lines, and looks the same.
    font.setStyleStrategy(QFont::PreferNoShaping);
    EditMemo->setFont(font);
    Highlighter =
        new TapeHighlighter(EditMemo, [this] { return Encoding == TapeEncoding::Latin1; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditMemo);
    TapeLines::Install(EditMemo);

    // The pop-up's items are the Edit menu's commands under their plain names, without
    // the menu's letters and keys: each follows its twin's greying and runs it, so that
    // UpdateMenus sets each command once.
    PopupMenu1 = new QMenu(this);
    const auto addItem = [this](const QString &caption, QAction *TfmMain::*command) {
        QAction *item = PopupMenu1->addAction(caption);
        if (fmMain) {
            QAction *twin = fmMain->*command;
            item->setEnabled(twin->isEnabled());
            connect(twin, &QAction::enabledChanged, item, &QAction::setEnabled);
            connect(item, &QAction::triggered, twin, &QAction::trigger);
        }
        return item;
    };
    piUndo = addItem(QStringLiteral("Undo"), &TfmMain::miEditUndo);
    piRedo = addItem(QStringLiteral("Redo"), &TfmMain::miEditRedo);
    piCut = addItem(QStringLiteral("Cut"), &TfmMain::miEditCut);
    piCopy = addItem(QStringLiteral("Copy"), &TfmMain::miEditCopy);
    piPaste = addItem(QStringLiteral("Paste"), &TfmMain::miEditPaste);
    piDelete = addItem(QStringLiteral("Delete"), &TfmMain::miEditDelete);
    piSelectAll = addItem(QStringLiteral("Select All"), &TfmMain::miEditSelectAll);
    EditMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        UpdateMainMenus();
        PopupMenu1->popup(EditMemo->mapToGlobal(at));
    });

    connect(EditMemo, &QPlainTextEdit::textChanged, this, [this] { EditMemoChange(); });
    // Loading or saving clears the mark without changing the text: Save follows it.
    connect(EditMemo->document(), &QTextDocument::modificationChanged, this,
            [this] { EditMemoChange(); });
    // A selection made with the keys enables Cut, Copy and Delete as a click would.
    connect(EditMemo, &QPlainTextEdit::selectionChanged, this, [this] { EditMemoClick(); });
    EditMemo->viewport()->installEventFilter(this);

    // No menu bar here: Alt and a menu's underlined letter opens that menu of the main
    // window over the tape, as it would in a window with a menu bar of its own.
    if (fmMain)
        for (QAction *menu : fmMain->menuBar()->actions()) {
            auto *key = new QShortcut(QKeySequence::mnemonic(menu->text()), this);
            connect(key, &QShortcut::activated, this,
                    [this, menu] { menu->menu()->popup(mapToGlobal(QPoint(0, 0))); });
        }
    UpdateMainMenus();
}

TfmEdit::~TfmEdit() {
    // FormDestroy: at program end the front tape goes with its window.
    if (fmEditFront == this)
        fmEditFront = nullptr;
}

QString TfmEdit::Caption() const {
    return windowTitle();
}
void TfmEdit::SetCaption(const QString &caption) {
    setWindowTitle(caption);
}
QString TfmEdit::Hint() const {
    return WindowHint(this);
}
void TfmEdit::SetHint(const QString &hint) {
    setProperty(HINT_PROPERTY, hint);
}

void TfmEdit::FormActivate() {
    SetFrontTape(this);
    UpdateMainMenus();
    CheckFileOnDisk();
}

namespace {

// A tape never saved has no file; a closed one has none any more.
bool HasFile(const QString &hint) {
    return !hint.isEmpty() && !hint.startsWith(QLatin1Char('@')) &&
           hint != QLatin1String("disabled");
}

} // namespace

void TfmEdit::NoteFileOnDisk() {
    fileNoted = true;
    const QFileInfo file(Hint());
    fileTime = file.exists() ? file.lastModified() : QDateTime();
    fileSize = file.exists() ? file.size() : -1;
}

bool TfmEdit::FileChangedOnDisk() const {
    if (!fileNoted || !HasFile(Hint()))
        return false;
    const QFileInfo file(Hint());
    return (file.exists() ? file.lastModified() : QDateTime()) != fileTime ||
           (file.exists() ? file.size() : -1) != fileSize;
}

void TfmEdit::CheckFileOnDisk() {
    if (!fileNoted || !HasFile(Hint()))
        return;
    const QDateTime before = fileTime;
    const qint64 sizeBefore = fileSize;
    NoteFileOnDisk(); // first: the question below activates windows, and asks once
    if (fileTime == before && fileSize == sizeBefore)
        return;
    const QString path = Hint();
    if (!fileTime.isValid()) {
        NivorSeams::ShowMessageBox(this, QMessageBox::Warning, QStringLiteral("Nivor"),
                                   path +
                                       QStringLiteral(" no longer exists. Its tape stays in this "
                                                      "window; Save As saves it again."),
                                   QMessageBox::Ok);
        return;
    }
    const QString question =
        EditMemo->Modified()
            ? path + QStringLiteral(" has been changed by another program.\nReload it and lose "
                                    "the changes made in this window?")
            : path + QStringLiteral(" has been changed by another program.\nReload it?");
    if (NivorSeams::ShowMessageBox(this, QMessageBox::Question, QStringLiteral("Nivor"), question,
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString text, error;
    TapeEncoding encoding;
    if (!ReadTapeFile(path, text, encoding, error)) {
        NivorSeams::ShowErrorBox(this, QStringLiteral("Cannot read file ") + path +
                                           QStringLiteral(": ") + error);
        return;
    }
    const int line = EditMemo->LineNumberOf(EditMemo->textCursor().block());
    EditMemo->LoadText(text);
    Encoding = encoding;
    EditMemo->GoToLine(line);
    UpdateMainMenus();
}

void TfmEdit::ShowPlace(const NivorMain::TapePlace &place) {
    using NivorMain::TapePlace;
    if (place.kind == TapePlace::ReaderLine) {
        EditMemo->MarkReaderLine(place.line);
        return;
    }
    QTextDocument *document = EditMemo->document();
    QTextCursor cursor(document);
    if (place.kind == TapePlace::End) {
        cursor.movePosition(QTextCursor::End);
    } else {
        // The text may have changed since the reader took it: a line followed through the
        // edits stands for a line as read, the nearest line for a character.
        const int line =
            place.kind == TapePlace::Line ? TapeLines::LineNow(EditMemo, place.line) : place.line;
        const QTextBlock block = EditMemo->LineBlock(line);
        // A line gone to stands selected, the caret at its start, so that it shows where
        // the window comes forward without the keys (a window manager may keep them in the
        // window double-clicked).
        if (place.kind == TapePlace::Line)
            cursor.setPosition(LinePieces::PositionInLine(
                block, static_cast<int>(TapeEditor::WholeLine(block).size())));
        cursor.setPosition(block.position(), place.kind == TapePlace::Line
                                                 ? QTextCursor::KeepAnchor
                                                 : QTextCursor::MoveAnchor);
        if (place.kind == TapePlace::Character) {
            const QString line = TapeEditor::WholeLine(block);
            const int column = ColumnOfByte(line, place.byte, Encoding);
            const int length = column < line.size() && line.at(column).isHighSurrogate() ? 2 : 1;
            cursor.setPosition(LinePieces::PositionInLine(block, column));
            cursor.setPosition(LinePieces::PositionInLine(block, column + length),
                               QTextCursor::KeepAnchor);
        }
    }
    EditMemo->setTextCursor(cursor);
    EditMemo->centerCursor();
    if (isMinimized())
        showNormal();
    BringForward(this);
}

QString TfmEdit::PlacementCode() const {
    QString code;
    const QRect place = WindowPlace(this); // the inside, as the main window places it
    for (int value : {place.y(), place.x(), place.height(), place.width()})
        code += QString::number(value + 10000).right(4);
    return code;
}

void TfmEdit::FormCloseQuery(bool &CanClose) {
    fmMain->SetRecentPlacement(Hint(), PlacementCode());
    CanClose = true;
    if (!EditMemo->Modified())
        return;
    const auto answer = NivorSeams::ShowMessageBox(
        this, QMessageBox::NoIcon, QStringLiteral("Nivor"),
        QStringLiteral("Save changes to ") + Caption() + QStringLiteral("?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        fmMain->miFileSaveClick(this);
        // Only a save that went through lets the window go: a cancelled Save As, a
        // read-only file or a failed write keep the changes on screen.
        CanClose = !EditMemo->Modified();
    } else if (answer != QMessageBox::No) {
        CanClose = false;
    }
}

void TfmEdit::FormClose() {
    SetCaption(QStringLiteral("disabled"));
    SetHint(QStringLiteral("disabled"));
    // The window itself stays until the program ends; its text and its undo history,
    // which may run to megabytes, go now. This also clears the modified mark.
    EditMemo->LoadText(QString());
    // The next open tape becomes the front tape at once, also where the system refuses
    // to activate it: a closed tape is never the front tape.
    TfmEdit *next = nullptr;
    for (QWidget *window : ApplicationWindows()) {
        auto *tape = dynamic_cast<TfmEdit *>(window);
        if (tape && IsTapeHint(tape->Hint())) {
            next = tape;
            break;
        }
    }
    if (next) {
        next->raise();
        next->activateWindow();
    }
    SetFrontTape(next);
    UpdateMainMenus(); // with no tape left, the tape commands go off at once
}

void TfmEdit::EditMemoChange() {
    UpdateMainMenus();
}
void TfmEdit::EditMemoClick() {
    UpdateMainMenus();
}

bool TfmEdit::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

bool TfmEdit::eventFilter(QObject *watched, QEvent *event) {
    if (watched == EditMemo->viewport() && event->type() == QEvent::MouseButtonRelease)
        EditMemoClick();
    return QWidget::eventFilter(watched, event);
}

void TfmEdit::closeEvent(QCloseEvent *event) {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept(); // hidden, not destroyed: it lives until the program ends
    // Its place on the screen goes, though: a screen reader would list the closed window
    // among the program's windows, named "disabled".
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            destroy();
    });
}
