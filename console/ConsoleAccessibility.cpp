#include "console/ConsoleAccessibility.h"

#include "console/ConsoleControls.h"
#include "console/NivorMain1.h"

#include <QAccessibleWidget>

namespace {

class DialHoleAccessible : public QAccessibleWidget {
  public:
    explicit DialHoleAccessible(TDialLabel *hole) : QAccessibleWidget(hole, QAccessible::Button) {}

    QStringList actionNames() const override {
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

// The console keeps hidden labels (the digital clock until it is wanted, the long tank's
// spare indicator); a screen reader is shown only what the eye sees.
class ConsoleAccessible : public QAccessibleWidget {
  public:
    explicit ConsoleAccessible(QWidget *console)
        : QAccessibleWidget(console, QAccessible::Window) {}

    int childCount() const override { return int(ShownChildren().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> shown = ShownChildren();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child ? int(ShownChildren().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

  private:
    QList<QWidget *> ShownChildren() const {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !child->isHidden())
                shown << child;
        }
        return shown;
    }
};

QAccessibleInterface *ConsoleFactory(const QString &, QObject *object) {
    if (auto *hole = dynamic_cast<TDialLabel *>(object))
        return new DialHoleAccessible(hole);
    if (auto *upDown = dynamic_cast<TUpDown *>(object))
        return new UpDownAccessible(upDown);
    if (auto *console = dynamic_cast<TNivorForm1 *>(object))
        return new ConsoleAccessible(console);
    return nullptr;
}

} // namespace

void InstallConsoleAccessibility() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(ConsoleFactory);
    installed = true;
}
