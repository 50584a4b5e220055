// A tape editor window: one per open program tape. Tape windows have no menu bar; the
// main window's File and Edit commands act on the front tape, fmEditFront.
#pragma once

#include "console/NivorMain.h"
#include "workspace/TapeFile.h"

#include <QDateTime>
#include <QWidget>

class QAction;
class QMenu;
class TapeEditor;
class TapeHighlighter;

class TfmEdit : public QWidget {
  public:
    explicit TfmEdit(QWidget *owner);
    ~TfmEdit() override;

    // Windows are told apart by caption and hint: the hint is the tape's file path,
    // "@" + caption + ".txt" while never saved, "disabled" once closed.
    QString Caption() const;
    void SetCaption(const QString &caption);
    QString Hint() const;
    void SetHint(const QString &hint);

    void FormActivate();
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void EditMemoChange();
    void EditMemoClick();

    // Shows a place on the tape for the console: the reader's line marked, or the window
    // brought forward with a refused character selected, the caret at the end or at a line.
    void ShowPlace(const NivorMain::TapePlace &place);

    // Four groups of four digits: top, left, height and width.
    QString PlacementCode() const;

    // What the tape's file on disk was when this window last read or wrote it, noted
    // after each. When another program has changed or removed the file since, the window
    // says so as it next becomes active, and offers to read the file again; changes made
    // here are lost only when the user says so.
    void NoteFileOnDisk();
    void CheckFileOnDisk();
    // Another program has changed the file since the window last read, wrote or checked it.
    bool FileChangedOnDisk() const;

    TapeEditor *EditMemo;
    TapeEncoding Encoding = TapeEncoding::Utf8; // of the file the tape was read from
    TapeHighlighter *Highlighter;               // colours EditMemo as the user types
    QMenu *PopupMenu1;
    QAction *piUndo, *piRedo, *piCut, *piCopy, *piPaste, *piDelete, *piSelectAll;

  private:
    // The file's time of change and size; an invalid time for no file.
    bool fileNoted = false; // a window of a routine or a new tape has no file of its own
    QDateTime fileTime;
    qint64 fileSize = -1;

  protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The front tape: the open tape window made or activated last; null while none is open.
// It changes through SetFrontTape, and goes with its window at program end.
extern TfmEdit *fmEditFront;
extern int UntitledCount; // the number of the next "Untitled " caption

// Makes W the front tape and names it on the console's label, "Output From: " + name
// (W's caption unless given); no tape (null) reads "Output From: No Program".
void SetFrontTape(TfmEdit *W);
void SetFrontTape(TfmEdit *W, const QString &name);
// The console's tape label, whole: "Output From: ..." or "Output From: No Program".
QString OutputLabel();
extern const QString NO_PROGRAM; // "Output From: No Program"

// A window's hint, for every window of the program (empty when it has none).
QString WindowHint(const QWidget *window);
// Whether a hint names a tape: it ends in ".txt", in any letter case.
bool IsTapeHint(const QString &hint);
