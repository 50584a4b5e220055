// The text editor of a tape window: a plain-text editor with a gutter of line numbers
// and marks of the lines changed since the tape was loaded.
#pragma once

#include <QPlainTextEdit>

class TapeEditor : public QPlainTextEdit {
  public:
    explicit TapeEditor(QWidget *parent = nullptr);

    // Replaces the whole text; not an edit: no undo, no modified mark, no changed lines.
    void LoadText(const QString &text);
    // The text with every character as loaded or typed, lines joined by LF. (Qt's plain
    // text turns a no-break space into a blank.)
    QString Text() const;
    // Saved lines keep a mark of their own until they change again.
    void MarkLinesSaved();
    // One undoable edit: replaces the selection, or inserts at the caret.
    void ReplaceSelection(const QString &text);

    int GutterWidth() const { return gutterWidth; }
    void SetGutterWidth(int width);

    bool CanUndo() const;
    bool CanRedo() const;
    bool Modified() const;
    void SetModified(bool modified);

    // Block states: which lines were changed, and which of those have been saved.
    enum LineMark { Unchanged = -1, Changed = 1, Saved = 2 };

    void PaintGutter(QPaintEvent *event);

  protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void MarkChangedLines(int position, int charsRemoved, int charsAdded);
    void UpdateGutter(const QRect &rect, int dy);

    QWidget *gutter;
    int gutterWidth = 50;
};
