// The text editor of a tape window: a plain-text editor with a gutter of line numbers
// and marks of the lines changed since the tape was loaded. An over-long line is shown as
// rows of LinePieces, numbered, found, copied and saved as the one line it is.
#pragma once

#include <QPlainTextEdit>

#include <functional>

class QPainter;
class QTextBlock;

// What the gutter shows beside a line's number once the tape has been read: the address
// the line stored, its breakpoint, its share of the run's time, and on hover its words.
struct GutterNote {
    QString address; // "64", or "64-66" for a line of several words; empty: nothing stored
    bool breakpoint = false;
    QString share; // "12%" while a profile is kept
    QString toolTip;
};

class TapeEditor : public QPlainTextEdit {
  public:
    explicit TapeEditor(QWidget *parent = nullptr);
    ~TapeEditor() override;

    // Replaces the whole text; not an edit: no undo, no modified mark, no changed lines.
    void LoadText(const QString &text);
    // The text with every character as loaded or typed, lines joined by LF. (Qt's plain
    // text turns a no-break space into a blank.)
    QString Text() const;
    // A block's text as Text() has it: a character shown as a mark is given back.
    static QString LineText(const QTextBlock &block);
    // The whole line a block is in, its pieces joined.
    static QString WholeLine(const QTextBlock &block);

    // Lines as the user counts them, from 1: the pieces of an over-long line are one line.
    int LineNumberOf(const QTextBlock &block) const;
    int LineCount() const;
    // The first block of a line, the line kept within the tape.
    QTextBlock LineBlock(int line) const;
    // Saved lines keep a mark of their own until they change again.
    void MarkLinesSaved();
    // The selection as the user's lines: LF between lines, the pieces of one joined.
    QString SelectedText() const;
    // One undoable edit: replaces the selection, or inserts at the caret.
    void ReplaceSelection(const QString &text);

    // The line the tape reader is on (from 1), marked across the editor's width and
    // scrolled into view if need be, the caret left where it is; 0 when none is marked.
    void MarkReaderLine(int line);
    int ReaderLine() const;

    // Searches, case ignored, are the editor's own: the match becomes the selection.
    // The next match after the caret (down) or before the selection (up); past the end
    // the search goes on from the other end and sets wrapped. False when there is none.
    bool FindText(const QString &text, bool down, bool &wrapped);
    // Whether the selection is a match of text, as Replace needs before it replaces.
    bool SelectionMatches(const QString &text) const;
    // Every match replaced from the top, as one undoable edit; the number replaced.
    int ReplaceAll(const QString &text, const QString &replacement);
    // The caret to the start of a line (counted from 1, kept within the tape), in view.
    void GoToLine(int line);

    // The line numbers' margin: 50 pixels, or wider when the last line's number needs it.
    int GutterWidth() const { return gutterWidth; }
    QWidget *GutterWidget() const { return gutter; }

    bool CanUndo() const;
    bool CanRedo() const;
    bool Modified() const;
    void SetModified(bool modified);

    // Which lines were changed since the tape was loaded, and which of those have been
    // saved since. Read from each line's revision: its block state is the colouring's.
    enum LineMark { Unchanged, Changed, Saved };
    LineMark MarkOf(const QTextBlock &block) const;

    void PaintGutter(QPaintEvent *event);

    // The notes beside the numbers, asked for each line shown while notes are shown; a
    // click in the gutter's notes goes to GutterClicked with the line's block.
    std::function<GutterNote(const QTextBlock &block)> NoteOf;
    std::function<void(const QTextBlock &block)> GutterClicked;
    void ShowNotes(bool shown);
    bool NotesShown() const { return notesShown; }
    // The gutter drawn again, as after the notes changed.
    void RefreshGutter();
    // The line at a height in the gutter (its first piece), and whether x is in its notes.
    QTextBlock BlockAtGutterY(int y) const;
    bool InNotes(int x) const { return notesShown && x < notesWidth; }

  protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent *event) override;
    // Only text is taken from the clipboard, the selection or a drop: data without text
    // (an empty clipboard, one whose program has closed) is refused before it is read.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

  private:
    // Inserts text at the cursor: its line ends begin lines of their own, and a line of it
    // that is over-long goes in as pieces.
    void InsertLines(QTextCursor &cursor, const QString &text);
    // The line a block is in, if one of its pieces has grown over-long, is cut again, in
    // the cursor's edit; the caret keeps its place in the line.
    void CutIfLong(QTextCursor &edit, const QTextBlock &block);
    // Backspace and Delete at the join of two pieces take the character beyond it, and the
    // arrows step over it: the join is no place of its own in the line.
    bool KeyAtJoin(QKeyEvent *event);
    // The match nearest after position (down) or before it (up), within lines joined from
    // their pieces, selected; null when there is none up to that end of the tape.
    QTextCursor FindInLines(const QString &text, int position, bool down) const;
    QTextCursor Find(const QString &text, int position, bool down) const;
    void FitGutter();
    void SetGutterWidth(int width);
    void UpdateGutter(const QRect &rect, int dy);
    void PaintNote(QPainter &painter, const GutterNote &note, int top, int height);

    QWidget *gutter;
    static constexpr int MIN_GUTTER_WIDTH = 50;
    int gutterWidth = MIN_GUTTER_WIDTH;
    bool notesShown = false;
    int notesWidth = 0;     // the notes' part of the gutter, left of the numbers
    int loadedRevision = 0; // the document's revision when the text was loaded
    bool inPieces = false;  // a line has been cut into pieces since the text was loaded
};
