// The teleprinter's paper on the console: a read-only editor that follows the paper
// change by change, with the print head drawn as a caret that may stand beyond the
// end of a line. A line longer than a row shows in rows one under the other, so that
// printing on a long line lays out again only the row it prints in; a row that goes on
// the line above has a mark at its left, and copying joins the rows again.
#pragma once

#include "simulator/TeleprinterPaper.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <map>

class TeleprinterView : public QPlainTextEdit, public TeleprinterPaper::Listener {
  public:
    static constexpr int ROW_LENGTH = 1000; // characters of a line shown in one row

    explicit TeleprinterView(QWidget *parent = nullptr);
    ~TeleprinterView() override;

    // Shows paper and follows its changes from now on.
    void Attach(TeleprinterPaper *paper);

    // While held, the changes are only noted; letting go shows them all at once. A run at
    // full speed prints thousands of characters between two pictures.
    void Hold();
    void LetGo();
    // As LetGo, unless the changes call for a large paper to be shown whole afresh (some
    // milliseconds for thousands of lines, as when a tick prints more lines than the paper
    // keeps): then the view stays held, WholePaperWaiting says so, and LetGo shows it when
    // the time is found.
    void LetGoUnlessWhole();
    bool WholePaperWaiting() const;

    // Where the print head is drawn, in viewport pixels.
    QRect CaretRect() const;

    void LineChanged(int line, std::size_t from) override;
    void LineAppended() override;
    void Cleared() override;
    void PrintPositionMoved() override;
    void ScrollBarsChanged() override;
    void ModifiedChanged() override;
    void LinesDropped() override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // The whole paper shown afresh: after the oldest lines went, or when more lines came
    // while held than are worth adding one by one.
    void ShowWholePaper();
    bool WholePaperCalledFor() const;
    // The rows of a line, and where they are: the number of the line's first row, and how
    // many it shows now.
    static int RowsOf(const PaperLine &line);
    int FirstRow(int line) const;
    int RowsShown(int line) const;
    // Whether the row of this block number goes on the line of the row above it.
    bool GoesOn(int row) const;
    // The line's rows shown afresh from its held character `from` on.
    void ShowRows(int line, std::size_t from);
    // The row the print head stands in, and its column there from 0.
    QTextBlock CaretRow(long long &column) const;

    TeleprinterPaper *paper_ = nullptr;
    bool held_ = false;
    bool heldDropped_ = false;     // while held: the oldest lines went
    int heldFirstChanged_ = 0;     // while held: the first line changed, or INT_MAX
    std::size_t heldFrom_ = 0;     // the first character changed on it
    int heldAppended_ = 0;         // and the number of lines appended
    std::map<int, int> extraRows_; // lines shown in more than one row: the rows beyond the first
};
