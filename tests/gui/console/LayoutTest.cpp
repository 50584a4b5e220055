#include "ConsoleFixture.h"

#include "console/NivorDisply.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSound.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class SizeTest : public ConsoleTest,
                 public ::testing::WithParamInterface<std::tuple<int, QSize>> {};

TEST_P(SizeTest, ClientAreaIsScaledDesign) {
    const auto [sf, size] = GetParam();
    ShowAt(sf);
    EXPECT_EQ(NivorForm1->size(), size);
    EXPECT_EQ(NivorForm1->minimumSize(), size);
    EXPECT_EQ(NivorForm1->maximumSize(), size);
    EXPECT_EQ(NivorForm1->tabulaRasa.size(), size);
    EXPECT_EQ(NivorForm1->imMediumScreen->geometry(), QRect(QPoint(0, 0), size));
    EXPECT_EQ(NivorForm1->windowTitle(), "Nivor");
}

INSTANTIATE_TEST_SUITE_P(FiveSizes, SizeTest,
                         ::testing::Values(std::make_tuple(83, QSize(509, 320)),
                                           std::make_tuple(100, QSize(614, 386)),
                                           std::make_tuple(133, QSize(816, 513)),
                                           std::make_tuple(150, QSize(921, 579)),
                                           std::make_tuple(200, QSize(1228, 772))),
                         [](const ::testing::TestParamInfo<std::tuple<int, QSize>> &info) {
                             return "SF" + std::to_string(std::get<0>(info.param));
                         });

struct Placement {
    int sf;
    const char *control;
    QRect rect;
};

QWidget *Control(const std::string &name) {
    TNivorForm1 *f = NivorForm1;
    const std::map<std::string, QWidget *> controls = {
        {"buSingleEP", f->buSingleEP}, {"memoNivorOutput", f->memoNivorOutput},
        {"laMemo", f->laMemo},         {"hsACC", f->hsACC},
        {"LT_UpDown", f->LT_UpDown},   {"shapeStopLight", f->shapeStopLight},
        {"stLTindex", f->stLTindex},   {"buStop", f->buStop}};
    return controls.at(name);
}

TEST_F(ConsoleTest, ControlsArePlacedByScaledTable) {
    const Placement cases[] = {
        {200, "buSingleEP", QRect(698, 492, 182, 40)},
        {83, "memoNivorOutput", QRect(239, 19, 268, 130)},
        {83, "laMemo", QRect(239, 1, 268, 19)},
        {83, "hsACC", QRect(11, 298, 394, 13)},
        {200, "LT_UpDown", QRect(922, 624, 34, 34)},
        {200, "buStop", QRect(802, 444, 132, 40)},
        {100, "stLTindex", QRect(430, 312, 25, 15)},
        // The lamp with its nudges: down at 83, left at 150 and 200, up at 200.
        {83, "shapeStopLight", QRect(267, 245, 5, 5)},
        {100, "shapeStopLight", QRect(322, 295, 7, 7)},
        {150, "shapeStopLight", QRect(482, 442, 10, 10)},
        {200, "shapeStopLight", QRect(643, 589, 14, 14)},
    };
    for (const Placement &c : cases) {
        ShowAt(c.sf);
        EXPECT_EQ(Control(c.control)->geometry(), c.rect) << c.control << " at " << c.sf;
    }
}

TEST_F(ConsoleTest, FontsFollowTheSize) {
    struct Fonts {
        int sf, buttons, memoLabel, tankIndex;
    };
    const Fonts cases[] = {
        {83, 7, 10, 8}, {100, 10, 10, 10}, {133, 11, 11, 13}, {150, 12, 12, 14}, {200, 15, 15, 18}};
    for (const Fonts &c : cases) {
        ShowAt(c.sf);
        for (QPushButton *b : {NivorForm1->buClear, NivorForm1->buReset, NivorForm1->buStart,
                               NivorForm1->buStop, NivorForm1->buSingleEP}) {
            EXPECT_EQ(b->font().pointSize(), c.buttons) << c.sf;
            EXPECT_TRUE(b->font().bold());
        }
        EXPECT_EQ(NivorForm1->laMemo->font().pointSize(), c.memoLabel) << c.sf;
        EXPECT_EQ(NivorForm1->stLTindex->font().pointSize(), c.tankIndex) << c.sf;
    }
    EXPECT_EQ(NivorForm1->buStop->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
}

TEST_F(ConsoleTest, DialHolesLieOnTheirCircle) {
    const std::array<TDialLabel *, 10> holes = NivorForm1->DialHoles();
    EXPECT_EQ(holes[0]->geometry(), QRect(580, 311, 17, 17));
    EXPECT_EQ(holes[9]->geometry(), QRect(547, 359, 17, 17));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(holes[i]->Hint, QString::number(i + 1));
}

TEST_F(ConsoleTest, DialShowsPlainDigitsWithoutWingdings) {
    if (QFontDatabase::families().contains("Wingdings"))
        GTEST_SKIP() << "this system has Wingdings";
    // Table size less 2 at 83 and 100 percent, less 5 above.
    const std::pair<int, int> sizes[] = {{83, 7}, {100, 10}, {133, 10}, {150, 11}, {200, 17}};
    for (const auto &[sf, points] : sizes) {
        ShowAt(sf);
        const std::array<TDialLabel *, 10> holes = NivorForm1->DialHoles();
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(holes[i]->text(), QString::number((i + 1) % 10));
            EXPECT_EQ(holes[i]->font().family(), "default");
            EXPECT_EQ(holes[i]->font().pointSize(), points) << sf;
        }
    }
}

TEST_F(ConsoleTest, DialDigitsStandOnTheDialWithoutABox) {
    for (int sf : {100, 150, 200}) {
        ShowAt(sf);
        NivorForm1->show();
        const QImage shown = NivorForm1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (TDialLabel *hole : NivorForm1->DialHoles()) {
            const QPoint corner = hole->geometry().topLeft() + QPoint(1, 1);
            EXPECT_EQ(shown.pixel(corner), NivorForm1->tabulaRasa.pixel(corner))
                << "hole " << hole->Hint.toStdString() << " at " << sf;
        }
    }
    NivorForm1->hide();
}

TEST_F(ConsoleTest, DialHoleLightsUnderThePointer) {
    TDialLabel *hole = NivorForm1->stDial7;
    EXPECT_EQ(hole->FontColor(), QColor(192, 192, 192));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(hole, &enter);
    EXPECT_EQ(hole->FontColor(), QColor(255, 255, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hole, &leave);
    EXPECT_EQ(hole->FontColor(), QColor(192, 192, 192));
}

TEST_F(ConsoleTest, StopLightTakesOnlyItsTwoStates) {
    NivorDisply::SetStopLight(1);
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(255, 0, 0));
    NivorDisply::SetStopLight(2);
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(255, 0, 0));
    NivorDisply::SetStopLight(0);
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(128, 0, 0));
    NivorDisply::SetStopLight(-1);
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(128, 0, 0));
}

TEST_F(ConsoleTest, WindowRefusesToClose) {
    EXPECT_FALSE(NivorForm1->close());
    EXPECT_TRUE(NivorForm1->isVisible());
}

TEST_F(ConsoleTest, NoButtonKeepsTheFocusAfterAClick) {
    NivorForm1->activateWindow();
    for (QPushButton *b : {NivorForm1->buClear, NivorForm1->buReset, NivorForm1->buStart,
                           NivorForm1->buStop, NivorForm1->buSingleEP}) {
        b->setFocus();
        b->click();
        EXPECT_FALSE(b->hasFocus()) << b->text().toStdString();
        EXPECT_EQ(NivorForm1->focusWidget(), nullptr);
    }
}

TEST_F(ConsoleTest, LongTankSelectorStopsAtBothEnds) {
    NivorMain::LT = 29;
    NivorForm1->ShowLongTank();
    for (int i = 0; i < 4; ++i)
        NivorForm->miLT_UpClick();
    EXPECT_EQ(NivorMain::LT, 31);
    NivorForm1->LT_UpDown->Up();
    EXPECT_EQ(NivorMain::LT, 31);
    EXPECT_EQ(NivorForm1->LT_UpDown->Position(), 31);
    EXPECT_EQ(NivorForm1->stLTindex->text(), "31");
    EXPECT_EQ(NivorForm1->LTindicator->text(), "31");

    NivorForm1->LT_UpDown->Down();
    EXPECT_EQ(NivorMain::LT, 30);
    EXPECT_EQ(NivorForm1->stLTindex->text(), "30");
    for (int i = 0; i < 32; ++i)
        NivorForm->miLT_DownClick();
    EXPECT_EQ(NivorMain::LT, 0);
    NivorForm1->LT_UpDown->Down();
    EXPECT_EQ(NivorMain::LT, 0);
    EXPECT_EQ(NivorForm1->LT_UpDown->Position(), 0);
    EXPECT_EQ(NivorForm1->stLTindex->text(), "0");
    EXPECT_EQ(NivorForm1->LTindicator->text(), "0");
}

TEST_F(ConsoleTest, DroppedFilesGoToTheWorkspace) {
    QStringList opened;
    OpenDroppedFiles = [&](const QStringList &paths) { opened = paths; };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b c.txt")});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(NivorForm1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(NivorForm1, &drop);
    OpenDroppedFiles = nullptr;
    EXPECT_EQ(opened, QStringList({"/tmp/a.txt", "/tmp/b c.txt"}));
}

TEST_F(ConsoleTest, ReaderMessageShowsTheOffendingByteAsOneCharacter) {
    QStringList shown;
    const auto box = NivorSeams::ShowErrorBox;
    NivorSeams::ShowErrorBox = [&shown](QWidget *, const QString &text) { shown << text; };
    const bool sound = NivorSound::SOUND;
    NivorSound::SOUND = false;
    NivorInOut::TapeText = "\xA3";
    NivorInOut::ResetInput();
    int code = 0, status = 0;
    NivorInOut::GetNivorChar(code, status);
    NivorSeams::ShowErrorBox = box;
    NivorSound::SOUND = sound;
    NivorInOut::TapeText.clear();
    EXPECT_EQ(status, -1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              QStringLiteral("Illegal character on line number 1\n\r[\"\u00A3\" ASCII value 163]"));
}

TEST_F(ConsoleTest, HintsEnableTheHoverAreas) {
    struct Case {
        bool hints, shortTanks;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        NivorSettings::STSENABLED = c.shortTanks;
        NivorForm->SetHints(c.hints);
        EXPECT_EQ(NivorForm1->hsLT->isEnabled(), c.hints);
        EXPECT_EQ(NivorForm1->hsLTouter->isEnabled(), c.hints);
        for (QWidget *area : {NivorForm1->hsSCR, NivorForm1->hsOrder, NivorForm1->hsMPR,
                              NivorForm1->hsMPD, NivorForm1->hsACC})
            EXPECT_EQ(area->isEnabled(), c.hints && c.shortTanks);
        EXPECT_TRUE(NivorForm1->hsREGSouter->isEnabled());
    }
    NivorSettings::STSENABLED = true;
    NivorForm->SetHints(false);
}

TEST_F(ConsoleTest, HoverAreasAreTransparentWithTheirCursors) {
    for (QWidget *area : {NivorForm1->hsLT, NivorForm1->hsOrder, NivorForm1->hsMPR,
                          NivorForm1->hsMPD, NivorForm1->hsACC})
        EXPECT_EQ(area->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_EQ(NivorForm1->hsSCR->cursor().shape(), Qt::ArrowCursor);
    // Nothing of a hover area shows on the grabbed console.
    NivorForm1->hsLTouter->hide();
    NivorForm1->hsREGSouter->hide();
    NivorForm1->hsACC->hide();
    const QImage without = NivorForm1->grab().toImage();
    NivorForm1->hsLTouter->show();
    NivorForm1->hsREGSouter->show();
    NivorForm1->hsACC->show();
    EXPECT_EQ(NivorForm1->grab().toImage(), without);
}

} // namespace
