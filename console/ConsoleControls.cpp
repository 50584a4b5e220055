#include "console/ConsoleControls.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

TScreenImage::TScreenImage(const QImage *picture, QWidget *parent)
    : QWidget(parent), picture_(picture) {
    // The picture only shows; clicks and drops belong to the window.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Only the part asked for is copied: a tick repaints the few cells it changed.
void TScreenImage::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRect part = event->rect();
    painter.drawImage(part.topLeft(), *picture_, part);
}

TCircleShape::TCircleShape(QWidget *parent) : QWidget(parent) {}

void TCircleShape::SetBrushColor(const QColor &color) {
    brush_ = color;
    update();
}

void TCircleShape::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(brush_);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// The digit stands on the dial's own picture: no box of its own shows against the ring.
TDialLabel::TDialLabel(const QString &hint, QWidget *parent) : QLabel(parent), Hint(hint) {
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    // The hole shows a picture glyph; the name says the digit it dials (0 dials ten).
    setAccessibleName(QStringLiteral("Dial ") + QString::number(hint.toInt() % 10));
}

void TDialLabel::Press() {
    if (OnClick)
        OnClick(this);
}

void TDialLabel::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        Press();
    else
        QLabel::keyPressEvent(event);
}

// The hole with the keys lights as under the pointer.
void TDialLabel::focusInEvent(QFocusEvent *event) {
    QLabel::focusInEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TDialLabel::focusOutEvent(QFocusEvent *event) {
    QLabel::focusOutEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TDialLabel::SetFontColor(const QColor &color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QColor TDialLabel::FontColor() const {
    return palette().color(QPalette::WindowText);
}

void TDialLabel::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        Press();
}

void TDialLabel::enterEvent(QEnterEvent *) {
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TDialLabel::leaveEvent(QEvent *) {
    if (OnMouseLeave)
        OnMouseLeave(this);
}

THoverShape::THoverShape(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true); // moves are reported without a button held
}

void THoverShape::mouseMoveEvent(QMouseEvent *event) {
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void THoverShape::mouseDoubleClickEvent(QMouseEvent *event) {
    if (OnDoubleClick)
        OnDoubleClick(event->position().toPoint().x(), event->position().toPoint().y());
}

// Qt gives a disabled widget its enter and leave events too; a disabled area must not
// report (Hints off, or a register strip while Short Tanks is off).
void THoverShape::enterEvent(QEnterEvent *) {
    if (isEnabled() && OnMouseEnter)
        OnMouseEnter();
}

void THoverShape::leaveEvent(QEvent *) {
    if (isEnabled() && OnMouseLeave)
        OnMouseLeave();
}

TUpDown::TUpDown(int min, int max, QWidget *parent)
    : QWidget(parent), min_(min), max_(max), position_(min) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("Up"));
    down_->setAccessibleName(QStringLiteral("Down"));
    for (QToolButton *button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { Up(); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { Down(); });
}

void TUpDown::SetPosition(int position) {
    const int before = position_;
    position_ = std::clamp(position, min_, max_);
    if (position_ != before) {
        QAccessibleValueChangeEvent change(this, position_);
        QAccessible::updateAccessibility(&change);
    }
}

void TUpDown::Up() {
    SetPosition(position_ + 1);
    if (OnClick)
        OnClick();
}

void TUpDown::Down() {
    SetPosition(position_ - 1);
    if (OnClick)
        OnClick();
}

void TUpDown::resizeEvent(QResizeEvent *) {
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}
