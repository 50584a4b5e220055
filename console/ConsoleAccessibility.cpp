/*
 * Gives Qt an accessible interface for four kinds of console widget, which ConsoleFactory picks by
 * the object's dynamic type. The interfaces keep no state: each answer is read from the widget,
 * NivorForm1 or NivorSettings when it is asked for. Requests to act go the other way, through the
 * widgets' own Press, Up and Down, so their OnClick handlers run as for the mouse. Qt keeps the
 * interface it has made for an object, so the factory must be in place before these widgets are
 * first queried.
 */
#include "console/ConsoleAccessibility.h"

#include "console/ConsoleControls.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSettings.h"

#include <QAccessibleWidget>
#include <utility>

namespace {

class DialHoleAccessible : public QAccessibleWidget {
  public:
    explicit DialHoleAccessible(TDialLabel *hole) : QAccessibleWidget(hole, QAccessible::Button) {}

    QStringList actionNames() const override {
        // The press action comes first; the inherited actions stay on offer and doAction passes
        // them to the base.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == pressAction())
            static_cast<TDialLabel *>(widget())->Press();
        else
            QAccessibleWidget::doAction(action);
    }
};

class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit UpDownAccessible(TUpDown *upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    // The result is an untyped pointer, so the cast must come first: the value interface is the
    // second base and lies at another address than the object's start.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value)
            return QString::number(upDown()->Position());
        return QAccessibleWidget::text(which);
    }

    QVariant currentValue() const override { return upDown()->Position(); }
    // A value set by a screen reader moves the tank as the arrows would.
    void setCurrentValue(const QVariant &value) override {
        const int target = value.toInt();
        // Steps with Up because SetPosition alone does not call OnClick. The test against the
        // limit ends the loop, as Up does not move at the maximum: from 3 with a maximum of 5, a
        // target of 9 takes two steps.
        while (upDown()->Position() < target && upDown()->Position() < upDown()->Maximum())
            upDown()->Up();
        while (upDown()->Position() > target && upDown()->Position() > upDown()->Minimum())
            upDown()->Down();
    }
    QVariant maximumValue() const override { return upDown()->Maximum(); }
    QVariant minimumValue() const override { return upDown()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        // At a limit the position stays, but OnClick still runs, as with the arrows.
        if (action == increaseAction())
            upDown()->Up();
        else if (action == decreaseAction())
            upDown()->Down();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    TUpDown *upDown() const { return static_cast<TUpDown *>(widget()); }
};

// A register strip reads as its name and, as its value, what its readout says: the strips
// are pictures that the eye reads bit by bit. The other hover areas are read as widgets.
class HoverAccessible : public QAccessibleWidget {
  public:
    explicit HoverAccessible(THoverShape *area)
        : QAccessibleWidget(area, QAccessible::StaticText) {}

    QString text(QAccessible::Text which) const override {
        NivorMain::Strip strip;
        // The order matters: strip has no value until StripOf returns true, and every path past
        // this test has had it set.
        if (which != QAccessible::Value || !StripOf(strip))
            return QAccessibleWidget::text(which);
        if (!NivorSettings::STSENABLED)
            return QStringLiteral("not shown: Short Tanks is off");
        // The readout without its title, which the name says.
        const QString readout = NivorMain::StripReadout(strip).simplified();
        // Starts at "Integer" where the readout has that word, otherwise just after the first "=
        // ": "T = 12" gives "12".
        const int integer = readout.indexOf(QLatin1String("Integer"));
        return integer >= 0 ? readout.mid(integer)
                            : readout.mid(readout.indexOf(QLatin1String("= ")) + 2);
    }

  private:
    // Asked as the value is read: the console may still be in the making when the
    // interface is.
    bool StripOf(NivorMain::Strip &strip) const {
        if (!NivorForm1)
            return false;
        using NivorMain::Strip;
        // Built at each call, so it holds the form's present pointers; the area is then matched by
        // identity, not by name.
        const std::pair<THoverShape *, Strip> strips[] = {
            {NivorForm1->hsSCR, Strip::SequenceControl},
            {NivorForm1->hsOrder, Strip::OrderTank},
            {NivorForm1->hsMPR, Strip::Multiplier},
            {NivorForm1->hsMPD, Strip::Multiplicand},
            {NivorForm1->hsACC, Strip::Accumulator}};
        for (const auto &[area, which] : strips)
            if (widget() == area) {
                strip = which;
                return true;
            }
        return false;
    }
};

// The console keeps hidden labels (the digital clock until it is wanted, the long tank's
// spare indicator); a screen reader is shown only what the eye sees.
class ConsoleAccessible : public QAccessibleWidget {
  public:
    explicit ConsoleAccessible(QWidget *console)
        : QAccessibleWidget(console, QAccessible::Window) {}

    // This count, child and indexOfChild all use ShownChildren, so their indexes agree as long as
    // no child is shown or hidden in between.
    int childCount() const override { return int(ShownChildren().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> shown = ShownChildren();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // A null child, or one that is hidden or no widget, gives -1.
        return child ? int(ShownChildren().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

  private:
    QList<QWidget *> ShownChildren() const {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            // isHidden tells whether the child itself is hidden, so the children still count while
            // the console is not on screen. Child windows are left out, being top-level windows of
            // their own.
            if (child && !child->isWindow() && !child->isHidden())
                shown << child;
        }
        return shown;
    }
};

// The class name Qt passes is ignored: the dial, up-down and hover classes declare no Q_OBJECT, so
// it would name their Qt base class. Qt owns the interface returned; null leaves the object to
// Qt's other factories.
QAccessibleInterface *ConsoleFactory(const QString &, QObject *object) {
    if (auto *hole = dynamic_cast<TDialLabel *>(object))
        return new DialHoleAccessible(hole);
    if (auto *upDown = dynamic_cast<TUpDown *>(object))
        return new UpDownAccessible(upDown);
    if (auto *console = dynamic_cast<TNivorForm1 *>(object))
        return new ConsoleAccessible(console);
    if (auto *area = dynamic_cast<THoverShape *>(object))
        return new HoverAccessible(area);
    return nullptr;
}

} // namespace

void InstallConsoleAccessibility() {
    // Later calls do nothing.
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(ConsoleFactory);
    installed = true;
}
