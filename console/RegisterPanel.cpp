/*
 * Builds a grid of line boxes, each tied to a function that reads a machine value as text and, for
 * some, one that writes typed text back. The constructor creates them through AddValue, which
 * records each box with its functions in values_. Follow then polls the read functions, compares
 * the text with what was last shown, and updates text, highlight and read-only state. Enter goes
 * the other way: the write function checks the text through StoreEntry and hands the result to
 * MachineByHand, after which Follow brings the boxes up to date. Boxes start read-only, so typing
 * becomes possible only after a first Follow with the machine idle.
 */
#include "console/RegisterPanel.h"

#include "console/MachineByHand.h"
#include "console/NivorMain.h"
#include "console/StoreEntry.h"
#include "console/StoreWindow.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorSim.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using NivorDebug::Register;

// A register's limbs by name; the accumulator has four, the others two.
int32_t *Limbs(Register which) {
    switch (which) {
    case Register::Multiplier:
        return NivorSim::MPR;
    case Register::Multiplicand:
        return NivorSim::MPD;
    default:
        return NivorSim::ACC;
    }
}

// A short word typed in becomes the register's top limb, the rest cleared: the register
// then holds what was typed.
bool WriteShort(Register which, const QString &text, QString &why, QString &rounded) {
    // All four limbs start at zero, so whatever ReadWord does not fill is cleared: typing 0.25
    // gives limbs 16384, 0, 0, 0. If SetRegister returns false, why is still empty and Enter shows
    // no error box.
    int32_t limbs[4] = {};
    if (!StoreEntry::ReadWord(text, limbs[0], why, rounded))
        return false;
    return MachineByHand::SetRegister(which, limbs);
}

bool WriteLong(Register which, const QString &text, QString &why, QString &rounded) {
    // The odd word goes into limb 0 and the even word into limb 1, the order in which the long
    // readouts take them.
    int32_t limbs[4] = {};
    if (!StoreEntry::ReadLongWord(text, limbs[0], limbs[1], why, rounded))
        return false;
    return MachineByHand::SetRegister(which, limbs);
}

// A line box that types everything it is given, the dial's keys too, and gives up what
// was typed on Escape.
class ValueBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    std::function<void()> OnEscape;

  protected:
    bool event(QEvent *event) override {
        // Qt offers a key as ShortcutOverride before it looks for shortcuts. Accepting Escape here
        // makes it arrive in keyPressEvent; otherwise a shortcut on Escape could take it first.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape && OnEscape) {
            OnEscape();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

TRegisterPanel::TRegisterPanel(QWidget *parent) : QWidget(parent) {
    using namespace NivorSim;
    using NivorMain::FractionToStr;
    using NivorMain::NumberToStr;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    const auto label = [this, grid](const QString &text, int row, int column) {
        grid->addWidget(new QLabel(text, this), row, column);
    };

    // The first row: where the machine is and how far it has come.
    label(QStringLiteral("Sequence Control"), 0, 0);
    // The mask brings the address into the store's range, so with 1024 words an SCR of 1025 shows
    // as 1. SetNextOrder is reached only when the address could be read, and an address is never
    // rounded, so the third argument goes unused.
    grid->addWidget(AddValue(
                        QStringLiteral("Sequence Control: the next order"),
                        [] { return QString::number(SCR & (STORE_SIZE - 1)); },
                        [](const QString &text, QString &why, QString &) {
                            int address = 0;
                            return StoreEntry::ReadAddress(text, address, why) &&
                                   MachineByHand::SetNextOrder(address);
                        }),
                    0, 1);
    label(QStringLiteral("Order Tank"), 0, 2);
    // A null write function marks a value that is only shown: Enter ignores it and Follow keeps
    // its box read-only.
    grid->addWidget(AddValue(
                        QStringLiteral("Order Tank: the order last obeyed"),
                        [] { return NivorMain::OrderToStr(ORDER); }, nullptr),
                    0, 3);
    label(QStringLiteral("Clock"), 1, 2);
    // CLOCK counts tenths of a millisecond, so 12345 is shown as 1.2345 s.
    grid->addWidget(
        AddValue(
            QStringLiteral("Clock"),
            [] { return QString::number(CLOCK / 10000.0, 'f', 4) + QStringLiteral(" s"); },
            nullptr),
        1, 3);
    label(QStringLiteral("Orders"), 1, 0);
    grid->addWidget(AddValue(
                        QStringLiteral("Orders obeyed since Start"),
                        [] { return QString::number(ORDERS_OBEYED); }, nullptr),
                    1, 1);

    // Then each arithmetic register as a short and as a long word, as the store's columns.
    const int top = 2;
    const char *const titles[] = {"Integer", "Fraction", "Long Integer", "Long Fraction"};
    for (int column = 0; column < 4; ++column)
        label(QString::fromLatin1(titles[column]), top, column + 1);
    struct Row {
        const char *name;
        Register which;
    };
    const Row rows[] = {{"Accumulator", Register::Accumulator},
                        {"Multiplier", Register::Multiplier},
                        {"Multiplicand", Register::Multiplicand}};
    for (int r = 0; r < 3; ++r) {
        const QString name = QString::fromLatin1(rows[r].name);
        const Register which = rows[r].which;
        // The lambdas below copy this pointer, not the limbs, so each read sees the register as it
        // is at that moment.
        const int32_t *limbs = Limbs(which);
        const int row = top + 1 + r;
        label(name, row, 0);
        // Both short boxes share this writer. The form of the text decides how it is read, so a
        // fraction may be typed into the integer box and the other way round; the long boxes work
        // alike.
        const auto shortWrite = [which](const QString &text, QString &why, QString &rounded) {
            return WriteShort(which, text, why, rounded);
        };
        const auto longWrite = [which](const QString &text, QString &why, QString &rounded) {
            return WriteLong(which, text, why, rounded);
        };
        grid->addWidget(AddValue(
                            name + QStringLiteral(" short integer"),
                            [limbs] { return NumberToStr(limbs[0]); }, shortWrite),
                        row, 1);
        grid->addWidget(AddValue(
                            name + QStringLiteral(" short fraction"),
                            [limbs] { return FractionToStr(limbs[0], 0, 0, 0, 6); }, shortWrite),
                        row, 2);
        grid->addWidget(
            AddValue(
                name + QStringLiteral(" long integer"),
                [limbs] { return QString::number(NivorDebug::LongInteger(limbs[0], limbs[1])); },
                longWrite),
            row, 3);
        grid->addWidget(AddValue(
                            name + QStringLiteral(" long fraction"),
                            [limbs] { return FractionToStr(limbs[0], limbs[1], 0, 0, 11); },
                            longWrite),
                        row, 4);
    }
    // All 71 bits of the accumulator, as its readout writes them.
    const int whole = top + 4;
    label(QStringLiteral("Accumulator, all 71 bits"), whole, 0);
    grid->addWidget(AddValue(
                        QStringLiteral("Accumulator whole fraction"),
                        [] { return FractionToStr(ACC[0], ACC[1], ACC[2], ACC[3], 21); }, nullptr),
                    whole, 1, 1, 2);
    for (int column = 1; column <= 4; ++column)
        grid->setColumnStretch(column, 1);
    // Without this the first Follow would find every value different from an empty text and light
    // the whole panel.
    for (Value &value : values_) { // shown as they are, nothing lit
        value.shown = value.read();
        value.box->setText(value.shown);
    }
}

QLineEdit *
TRegisterPanel::AddValue(const QString &name, std::function<QString()> read,
                         std::function<bool(const QString &, QString &, QString &)> write) {
    auto *box = new ValueBox(this);
    box->setAccessibleName(name);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setReadOnly(true);
    plain_ = box->palette();
    // This tests write before it is moved into values_ below; after the move it could no longer be
    // relied on.
    box->setToolTip(write ? name + QStringLiteral(": type a new value and press Enter while the "
                                                  "machine is stopped")
                          : name);
    values_.push_back(Value{box, std::move(read), std::move(write), QString(), 0});
    // The handlers keep an index, not a reference, because later calls of AddValue may make the
    // vector move its elements.
    const std::size_t index = values_.size() - 1;
    connect(box, &QLineEdit::returnPressed, this, [this, index] { Enter(values_[index]); });
    box->OnEscape = [this, index] {
        Value &value = values_[index];
        value.box->setText(value.shown);
        value.box->selectAll();
    };
    return box;
}

void TRegisterPanel::Enter(Value &value) {
    if (!value.write)
        return;
    QString why, rounded;
    // A refused text stays in the box, selected and with the focus, so that it can be corrected or
    // typed over.
    if (!value.write(value.box->text(), why, rounded)) {
        if (!why.isEmpty())
            NivorSeams::ShowErrorBox(window(), why);
        value.box->setFocus();
        value.box->selectAll();
        return;
    }
    if (!rounded.isEmpty() && NivorMain::ShowStatus)
        NivorMain::ShowStatus(value.box->accessibleName() + QStringLiteral(": ") + rounded);
    // Follow refreshes the other boxes of the same register too. It takes this box as still being
    // typed in, since it has the focus and is modified, so its text must be set separately;
    // setText also clears the modified flag.
    Follow();
    value.box->setText(value.shown);
    value.box->selectAll();
}

void TRegisterPanel::Light(Value &value, bool on) {
    // Starting from the unlit palette each time means that switching off simply restores it.
    QPalette palette = plain_;
    if (on)
        palette.setColor(QPalette::Base, CHANGED_WORD_COLOUR);
    value.box->setPalette(palette);
}

void TRegisterPanel::Follow() {
    const bool busy = MachineByHand::MachineBusy();
    for (Value &value : values_) {
        // Each call counts as one tick: a count of 2 becomes 1, then 0, when the light goes out.
        // Fading comes before the comparison, so a value changing on its last tick is lit again
        // with a full count.
        if (value.lit > 0 && --value.lit == 0)
            Light(value, false);
        const QString now = value.read();
        // What the user is typing stays until Enter or Escape; the rest shows the machine.
        const bool typing = value.box->hasFocus() && value.box->isModified() && !busy;
        // shown is brought up to date even while the user types, so Escape returns to the
        // machine's present value and not to the one from when typing began. A value already lit
        // only has its count renewed.
        if (now != value.shown) {
            value.shown = now;
            if (value.lit == 0)
                Light(value, true);
            value.lit = StoreModel::HIGHLIGHT_TICKS;
        }
        // Text that already matches is left alone, because setText would drop the user's selection
        // and move the cursor.
        if (!typing && value.box->text() != value.shown) {
            value.box->setText(value.shown);
            value.box->setModified(false);
        }
        value.box->setReadOnly(busy || !value.write);
    }
}

// The accessible name doubles as the key, so the names given to AddValue must stay distinct and
// match what callers ask for.
QLineEdit *TRegisterPanel::Box(const QString &accessibleName) const {
    for (const Value &value : values_)
        if (value.box->accessibleName() == accessibleName)
            return value.box;
    return nullptr;
}

bool TRegisterPanel::IsLit(const QLineEdit *box) const {
    // A box that does not belong to this panel counts as not lit.
    for (const Value &value : values_)
        if (value.box == box)
            return value.lit > 0;
    return false;
}
