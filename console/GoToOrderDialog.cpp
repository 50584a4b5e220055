/*
 * Asks for a moment of the run as a count of orders and hands it back only if it lies in the range
 * given at construction. OK runs accept, which passes the typed text to ReadOrderNumber. A refused
 * text brings an error box with the reason and leaves the dialog open; a good one is stored for
 * Chosen before the dialog closes. ReadOrderNumber is static and touches no widget, so it works
 * without a dialog.
 */
#include "console/GoToOrderDialog.h"

#include "console/TimeTravel.h"
#include "settings/NivorSeams.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// chosen_ starts as now, so Chosen gives the present moment if the dialog is cancelled.
TGoToOrderDialog::TGoToOrderDialog(QWidget *parent, std::uint64_t first, std::uint64_t furthest,
                                   std::uint64_t now)
    : QDialog(parent), first_(first), furthest_(furthest), chosen_(now) {
    setWindowTitle(QStringLiteral("Go to Order"));
    Label1 = new QLabel(QStringLiteral("&Orders since Start (%1 to %2):")
                            .arg(TimeTravel::Count(first), TimeTravel::Count(furthest)),
                        this);
    OrderEdit = new QLineEdit(TimeTravel::Count(now), this);
    // Twenty digits is the length of the largest 64-bit number.
    OrderEdit->setMinimumWidth(OrderEdit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20);
    Label1->setBuddy(OrderEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TGoToOrderDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(OrderEdit);
    layout->addWidget(buttons);
    OrderEdit->selectAll(); // a number typed at once replaces the one offered
}

// Writes number only on success and why only on failure. With first 1000 and furthest 5000,
// "3,541" gives 3541, "6000" fails the upper check and "500" the lower one.
bool TGoToOrderDialog::ReadOrderNumber(const QString &text, std::uint64_t first,
                                       std::uint64_t furthest, std::uint64_t &number,
                                       QString &why) {
    const QString range =
        QStringLiteral("from %1 to %2").arg(TimeTravel::Count(first), TimeTravel::Count(furthest));
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        why = QStringLiteral("Type the number of orders since Start, %1.").arg(range);
        return false;
    }
    // "3,541" as the status bar writes it, or "3 541".
    QString digits;
    for (const QChar ch : typed)
        if (ch != QLatin1Char(',') && !ch.isSpace())
            digits += ch;
    bool allDigits = true;
    // Compared with 0 to 9 rather than by QChar::isDigit, which also takes the digits of other
    // scripts.
    for (const QChar ch : digits)
        allDigits = allDigits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!allDigits) {
        why = typed.startsWith(QLatin1Char('-'))
                  ? QStringLiteral("\"%1\" is below the run's start: type a number of orders "
                                   "since Start, %2.")
                        .arg(typed, range)
                  : QStringLiteral("\"%1\" is not an order number: type a whole number of orders "
                                   "since Start, %2.")
                        .arg(typed, range);
        return false;
    }
    // A number too large for 64 bits, such as twenty nines, leaves fits false. It is beyond any
    // furthest, so it gets the same message.
    bool fits = false;
    const qulonglong value = digits.toULongLong(&fits);
    if (!fits || value > furthest) {
        why = QStringLiteral("The run has gone %1 orders since Start, not %2: type a number %3.")
                  .arg(TimeTravel::Count(furthest), typed, range);
        return false;
    }
    if (value < first) {
        why = QStringLiteral("The run can be gone back to only as far as order %1, where the "
                             "machine state it was loaded from begins: type a number %2.")
                  .arg(TimeTravel::Count(first), range);
        return false;
    }
    number = value;
    return true;
}

void TGoToOrderDialog::accept() {
    QString why;
    std::uint64_t number = 0;
    if (!ReadOrderNumber(OrderEdit->text(), first_, furthest_, number, why)) {
        NivorSeams::ShowErrorBox(this, why);
        OrderEdit->setFocus();
        OrderEdit->selectAll();
        return;
    }
    // Stored before QDialog::accept, which emits accepted, so that a receiver reading Chosen gets
    // the new number.
    chosen_ = number;
    QDialog::accept();
}
