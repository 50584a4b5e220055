// The teleprinter's paper on the console: a read-only editor that follows the paper
// change by change, with the print head drawn as a caret that may stand beyond the
// end of a line.
#pragma once

#include "simulator/TeleprinterPaper.h"

#include <QPlainTextEdit>

class TeleprinterView : public QPlainTextEdit, public TeleprinterPaper::Listener {
  public:
    explicit TeleprinterView(QWidget *parent = nullptr);
    ~TeleprinterView() override;

    // Shows paper and follows its changes from now on.
    void Attach(TeleprinterPaper *paper);

    // While held, the changes are only noted; letting go shows them all at once. A run at
    // full speed prints thousands of characters between two pictures.
    void Hold();
    void LetGo();

    // Where the print head is drawn, in viewport pixels.
    QRect CaretRect() const;

    void LineChanged(int line) override;
    void LineAppended() override;
    void Cleared() override;
    void PrintPositionMoved() override;
    void ScrollBarsChanged() override;
    void ModifiedChanged() override;
    void LinesDropped() override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // The whole paper shown afresh: after the oldest lines went, or when more lines came
    // while held than are worth adding one by one.
    void ShowWholePaper();

    TeleprinterPaper *paper_ = nullptr;
    bool held_ = false;
    bool heldDropped_ = false; // while held: the oldest lines went
    int heldFirstChanged_ = 0; // while held: the first line changed, or INT_MAX
    int heldAppended_ = 0;     // and the number of lines appended
};
