// The small controls the console is built of: the picture, the stop lamp, the dial's
// finger holes, the hover areas and the long-tank up-down.
#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <functional>

class QToolButton;

// Paints the console picture of its window.
class TScreenImage : public QWidget {
  public:
    explicit TScreenImage(const QImage *picture, QWidget *parent);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    const QImage *picture_;
};

// A filled circle, as the stop lamp.
class TCircleShape : public QWidget {
  public:
    explicit TCircleShape(QWidget *parent);
    QColor BrushColor() const { return brush_; }
    void SetBrushColor(const QColor &color);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor brush_{Qt::white};
};

// One finger hole of the dial; its hint is the number it dials. Without a mouse it is
// reached with Tab and dials on Space or Enter; a screen reader sees a button named
// "Dial 1" to "Dial 0" whose press action dials.
class TDialLabel : public QLabel {
  public:
    TDialLabel(const QString &hint, QWidget *parent);
    QString Hint;
    std::function<void(TDialLabel *)> OnClick, OnMouseEnter, OnMouseLeave;
    void SetFontColor(const QColor &color);
    QColor FontColor() const;
    void Press(); // as a click

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// A transparent area that reports the pointer while it is enabled.
class THoverShape : public QWidget {
  public:
    explicit THoverShape(QWidget *parent);
    std::function<void(int x, int y)> OnMouseMove, OnDoubleClick;
    std::function<void()> OnMouseEnter, OnMouseLeave;

  protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// Two small arrow buttons that move a position between limits, without wrapping. A
// screen reader sees a spin box: its value, and increase and decrease actions that act
// as the arrows.
class TUpDown : public QWidget {
  public:
    TUpDown(int min, int max, QWidget *parent);
    int Position() const { return position_; }
    void SetPosition(int position); // kept within the limits
    void Up();                      // as a click on the upper arrow
    void Down();
    std::function<void()> OnClick; // after each click, moved or not
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    int min_, max_, position_;
    QToolButton *up_, *down_;
};
