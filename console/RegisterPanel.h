// The machine's registers in the store window, above the store: the sequence control,
// the order tank, the accumulator, multiplier and multiplicand (each as a short and a long
// word, integer and fraction), the clock and the orders obeyed since Start. They follow the
// machine as the store does, a changed value lit as a changed word is, and while the
// machine stands a value may be typed in (Enter sets it) with the store's own checks.
#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;

class TRegisterPanel : public QWidget {
  public:
    explicit TRegisterPanel(QWidget *parent = nullptr);

    // In step with the machine: changed values are shown and lit, the lights fade, and the
    // boxes may be typed in only while the machine stands.
    void Follow();
    // The box named so for a screen reader ("Accumulator long fraction"); null if none is.
    QLineEdit *Box(const QString &accessibleName) const;
    bool IsLit(const QLineEdit *box) const;

  private:
    struct Value {
        QLineEdit *box;
        std::function<QString()> read;
        // Sets the typed text; false with the reason in why. Empty for a value only shown.
        std::function<bool(const QString &text, QString &why, QString &rounded)> write;
        QString shown;
        int lit = 0; // ticks left lit
    };
    QLineEdit *AddValue(const QString &name, std::function<QString()> read,
                        std::function<bool(const QString &, QString &, QString &)> write);
    void Enter(Value &value);
    void Light(Value &value, bool on);

    std::vector<Value> values_;
    QPalette plain_; // a box's colours while it is not lit
};
