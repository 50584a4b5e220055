// The console for people who use the keys or a screen reader: every control a screen
// reader finds has a name, the dial and the long tank answer its actions, the lamp's name
// says whether it is lit, and nothing hidden is listed.
#include "RunControlFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Qt keeps and owns the interface, so callers don't delete it. It is null for an object without
// one, and the helpers below rely on there being one.
QAccessibleInterface *Accessible(QObject *object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QObject *object) {
    return Accessible(object)->text(QAccessible::Name);
}

// The console's children as a screen reader lists them, by name.
QList<QObject *> ListedChildren() {
    // Asked anew at each call, because the list changes as labels are hidden and shown. It holds
    // the objects themselves, to be compared with the form's controls.
    QAccessibleInterface *console = Accessible(NivorForm1);
    QList<QObject *> listed;
    for (int i = 0; i < console->childCount(); ++i)
        listed << console->child(i)->object();
    return listed;
}

} // namespace

TEST(ConsoleAccessibility, EveryControlHasANameAndItsRole) {
    struct Case {
        QObject *control;
        const char *name;
        QAccessible::Role role;
    };
    // The tenth hole is named for the digit it dials, 0, not for its place.
    const Case cases[] = {
        {NivorForm1->stDial1, "Dial 1", QAccessible::Button},
        {NivorForm1->stDial9, "Dial 9", QAccessible::Button},
        {NivorForm1->stDial10, "Dial 0", QAccessible::Button},
        {NivorForm1->LT_UpDown, "Long tank", QAccessible::SpinBox},
        {NivorForm1->memoNivorOutput, "Teleprinter output", QAccessible::EditableText},
        {NivorForm1->buSingleEP, "Single E.P", QAccessible::Button},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Name(c.control), c.name);
        EXPECT_EQ(Accessible(c.control)->role(), c.role) << c.name;
    }
    // The up-down's arrows say which way they step.
    QStringList arrows;
    for (int i = 0; i < Accessible(NivorForm1->LT_UpDown)->childCount(); ++i)
        arrows << Accessible(NivorForm1->LT_UpDown)->child(i)->text(QAccessible::Name);
    // The order counts too: the arrow listed first is the one that steps up.
    EXPECT_EQ(arrows, QStringList({"Up", "Down"}));
}

TEST(ConsoleAccessibility, HiddenLabelsAreNotListedUntilShown) {
    // All tests share one console, so the setting is kept here, then put back and drawn again at
    // the end.
    const bool digital = NivorSettings::DIGITAL_CLOCK;
    NivorSim::CLOCK = 0;
    NivorSettings::DIGITAL_CLOCK = false;
    NivorDisply::ForcedRedraw();
    NivorDisply::DrawClock();
    // isHidden tells whether the widget itself was hidden; isVisible would also be false under a
    // parent that isn't on the screen.
    ASSERT_TRUE(NivorForm1->Label1->isHidden());
    EXPECT_FALSE(ListedChildren().contains(NivorForm1->Label1));
    EXPECT_FALSE(ListedChildren().contains(NivorForm1->LTindicator));
    // A control that stays in the list, so the two checks above can't pass on an empty one.
    EXPECT_TRUE(ListedChildren().contains(NivorForm1->stDial5));
    for (QObject *child : ListedChildren())
        EXPECT_FALSE(static_cast<QWidget *>(child)->isHidden());

    NivorSettings::DIGITAL_CLOCK = true;
    // The setting alone changes nothing on the form; drawing the clock is what shows the label.
    NivorDisply::DrawClock();
    EXPECT_TRUE(ListedChildren().contains(NivorForm1->Label1));
    // Places are counted among the listed children, without the hidden ones. Both directions must
    // count alike, or a reader that looks up a child by its index would land on a neighbour.
    const int index = Accessible(NivorForm1)->indexOfChild(Accessible(NivorForm1->Label1));
    EXPECT_EQ(Accessible(NivorForm1)->child(index)->object(), NivorForm1->Label1);
    EXPECT_EQ(Name(NivorForm1->Label1), "00:00:00");

    NivorSettings::DIGITAL_CLOCK = digital;
    NivorDisply::ForcedRedraw();
    NivorDisply::DrawClock();
}

TEST(ConsoleAccessibility, TheLongTankStepsByItsActionsAndTakesAValue) {
    NivorMain::LT = 0;
    // LT was set behind the form's back; this brings the readout into line before stepping.
    NivorForm1->ShowLongTank();
    QAccessibleInterface *upDown = Accessible(NivorForm1->LT_UpDown);
    QAccessibleActionInterface *actions = upDown->actionInterface();
    QAccessibleValueInterface *value = upDown->valueInterface();
    ASSERT_TRUE(actions && value);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 31);

    struct Step {
        const char *action; // or null: the value set to target
        int target, expected;
    };
    // The steps run on from one another: 0, 1, 2, back to 1, then 31. At either end a step stays
    // put, and a value out of range goes to the nearest end: 40 gives 31, -3 gives 0.
    const Step steps[] = {
        {"increase", 0, 1}, {"increase", 0, 2},  {"decrease", 0, 1},
        {nullptr, 31, 31},  {"increase", 0, 31}, {nullptr, 40, 31},
        {nullptr, 5, 5},    {nullptr, -3, 0},    {"decrease", 0, 0},
    };
    for (const Step &step : steps) {
        if (step.action)
            actions->doAction(step.action == std::string("increase")
                                  ? QAccessibleActionInterface::increaseAction()
                                  : QAccessibleActionInterface::decreaseAction());
        else
            value->setCurrentValue(step.target);
        // The machine, the value, the spoken text and the label must agree after every step, so an
        // action that moves the readout without the tank fails.
        EXPECT_EQ(NivorMain::LT, step.expected) << (step.action ? step.action : "set");
        EXPECT_EQ(value->currentValue().toInt(), step.expected);
        EXPECT_EQ(upDown->text(QAccessible::Value), QString::number(step.expected));
        EXPECT_EQ(NivorForm1->stLTindex->text(), QString::number(step.expected));
    }
}

// A screen reader hears the lamp light at a stop order, dials on, and hears it go out;
// a keyboard user dials with Tab and Space.
TEST_F(RunControl, TheStopLightSaysWhetherItIsLitAndTheDialAnswersItsActions) {
    OpenTape(Fixture("dial.txt"));
    StartAndLoad();
    EXPECT_EQ(Name(NivorForm1->shapeStopLight), "Stop light: not lit");
    RunToStop();
    // The colour is checked beside the name, so what is seen and what is heard can't differ.
    ASSERT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(255, 0, 0));
    EXPECT_EQ(Name(NivorForm1->shapeStopLight), "Stop light: lit");

    const int32_t acc = NivorSim::ACC[0];
    QAccessibleActionInterface *dial = Accessible(NivorForm1->stDial3)->actionInterface();
    ASSERT_TRUE(dial);
    ASSERT_TRUE(dial->actionNames().contains(QAccessibleActionInterface::pressAction()));
    dial->doAction(QAccessibleActionInterface::pressAction());
    // The digit goes in one binary place up, so a 3 adds 6.
    EXPECT_EQ(NivorSim::ACC[0], acc + 6) << "three at 2^-15";
    EXPECT_EQ(Name(NivorForm1->shapeStopLight), "Stop light: not lit");
    // The program has to run on to its next stop, both to print the digit and to wait for another
    // one.
    RunToStop();
    EXPECT_EQ(NivorInOut::Paper.Text(), "3");

    // The same hole with the keys: it takes the focus from Tab and dials on Space.
    EXPECT_EQ(NivorForm1->stDial3->focusPolicy(), Qt::TabFocus);
    // Read again, since the program has changed the accumulator after the first dialling.
    const int32_t before = NivorSim::ACC[0];
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Sent straight to the hole, which needs neither the focus nor a running event loop for it.
    QApplication::sendEvent(NivorForm1->stDial3, &space);
    EXPECT_EQ(NivorSim::ACC[0], before + 6);
}

// The register strips are read by name and value, as the readouts write them.
TEST(ConsoleAccessibility, TheRegisterStripsHaveNamesAndValues) {
    const bool strips = NivorSettings::STSENABLED;
    NivorSettings::STSENABLED = true;
    // Nothing is drawn between setting the registers and asking for the values, so each text must
    // come from the machine as it stands when asked.
    NivorSim::ACC[0] = 0x08000;
    NivorSim::MPR[0] = 5;
    NivorSim::MPD[0] = 0x1FFFF;
    // The address sits one bit up, above a low bit of 0 that reads as F: 12 << 1 with the letter
    // above it gives "A 12 F".
    NivorSim::ORDER = (NivorSim::Code('A') << 12) | (12 << 1);
    NivorSim::SCRPREV = 70;
    struct Case {
        QObject *strip;
        const char *name;
        QString value;
    };
    // 0x1FFFF is 17 ones, which is -1 with the top bit as sign, while 0x08000 leaves that bit
    // clear and reads as 32768. The fractions come from the console's own conversion, so the
    // wording and the choice of register are tested here, not the digits.
    const Case cases[] = {
        {NivorForm1->hsSCR, "Sequence Control", "70"},
        {NivorForm1->hsOrder, "Order Tank", "A 12 F"},
        {NivorForm1->hsMPR, "Multiplier",
         "Integer = 5 Fraction = " + NivorMain::FractionToStr(5, 0, 0, 0, 11)},
        {NivorForm1->hsMPD, "Multiplicand",
         "Integer = -1 Fraction = " + NivorMain::FractionToStr(0x1FFFF, 0, 0, 0, 11)},
        {NivorForm1->hsACC, "Accumulator",
         "Integer = 32768 Fraction = " + NivorMain::FractionToStr(0x08000, 0, 0, 0, 21)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Name(c.strip), c.name);
        EXPECT_EQ(Accessible(c.strip)->text(QAccessible::Value), c.value) << c.name;
        EXPECT_TRUE(ListedChildren().contains(c.strip)) << c.name;
    }
    // With the strips off, a reader hears why there is no value instead of a number nobody can
    // see.
    NivorSettings::STSENABLED = false;
    EXPECT_EQ(Accessible(NivorForm1->hsACC)->text(QAccessible::Value),
              "not shown: Short Tanks is off");
    NivorSettings::STSENABLED = strips;
    NivorSim::ClearRegs();
}
