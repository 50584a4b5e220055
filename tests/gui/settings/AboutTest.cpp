// The About box and the splash screen.
#include "settings/NivorAbout.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A reference to the global pointer itself, not a copy of its value: it is bound during static
// initialisation, and each use reads whatever form the pointer holds by then.
TfmNivorAbout *&A = fmNivorAbout;

TEST(About, HasEveryControlInPlace) {
    EXPECT_EQ(A->windowTitle().toStdString(), "About Nivor");
    EXPECT_EQ(A->size(), QSize(307, 301));
    EXPECT_TRUE(A->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(A->Image1->geometry(), QRect(8, 8, 290, 190));
    EXPECT_EQ(A->Image1->pixmap().size(), QSize(290, 190)) << "our picture of the racks";
    EXPECT_EQ(A->Memo1->geometry(), QRect(8, 208, 208, 48));
    const QStringList lines = A->Memo1->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0].toStdString(), "The Nivor Simulator");
    EXPECT_EQ(lines[1].toStdString(), "Version 7.1.0");
    EXPECT_FALSE(lines[2].isEmpty());
    EXPECT_EQ(lines.mid(3).join(QString()), QString());
    EXPECT_EQ(A->Label2->geometry(), QRect(8, 264, 178, 17));
    EXPECT_EQ(A->Label1->geometry(), QRect(8, 280, 88, 17));
    EXPECT_EQ(A->Label1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(A->buOK->geometry(), QRect(223, 264, 75, 25));
    EXPECT_EQ(A->buOK->text().toStdString(), "OK");
}

// OpenAddress is replaced by a recorder, so a click opens nothing outside the test. The recorder
// refers to the local list and must be taken out again before the test returns; the checks are
// EXPECTs, so a failed one still reaches that last line.
TEST(About, LinksTurnRedUnderThePointerAndOpenTheirAddress) {
    QStringList opened;
    const auto saved = NivorSeams::OpenAddress;
    NivorSeams::OpenAddress = [&opened](const QString &address) {
        opened << address;
        return true;
    };
    A->show();
    for (QLabel *link : {A->Label1, A->Label2}) {
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        // Enter and leave are sent straight to the label, so the colour change does not depend on
        // where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(opened.last(), "http://" + link->text());
        EXPECT_TRUE(A->isVisible()) << "the box stays open";
    }
    // One address for each of the two clicks: neither passing over a link nor the OK button's
    // later work adds to this count.
    EXPECT_EQ(opened.size(), 2);
    A->buOK->click();
    EXPECT_FALSE(A->isVisible());
    NivorSeams::OpenAddress = saved;
}

// The splash form exists only while ShowSplash runs, so its checks sit inside the replacement for
// SleepMs, which ShowSplash calls while the form is up. That also spares the test the real wait.
TEST(Splash, ShowsMacNivorForAMomentAndGoes) {
    QStringList seen;
    const auto saved = NivorSeams::SleepMs;
    NivorSeams::SleepMs = [&seen](int ms) {
        // In the lambda a failed ASSERT leaves only the lambda: ShowSplash goes on, and the list
        // stays empty and fails the comparison below.
        ASSERT_NE(nivorSplashForm, nullptr);
        const TNivorSplashForm *s = nivorSplashForm;
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->size(), QSize(452, 296));
        EXPECT_TRUE(s->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(s->windowType(), Qt::SplashScreen);
        EXPECT_EQ(s->Image1->geometry(), QRect(0, 0, 452, 296));
        EXPECT_EQ(s->Image1->pixmap().size(), QSize(452, 296));
        EXPECT_EQ(s->laAppName->geometry(), QRect(0, 8, 241, 47));
        EXPECT_EQ(s->laAppName->font().pixelSize(), 40);
        EXPECT_TRUE(s->laAppName->font().italic());
        EXPECT_EQ(s->laSubtitle->geometry(), QRect(8, 264, 142, 19));
        EXPECT_TRUE(s->laSubtitle->font().bold());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(s->geometry().center(), screen.center());
        seen << s->laAppName->text() << s->laSubtitle->text() << QString::number(ms);
    };
    ShowSplash();
    // Exactly three entries also show that the sleep was asked for once; a second call would have
    // added three more.
    EXPECT_EQ(seen, (QStringList{"MacNivor", "The Nivor Simulator", "1500"}));
    EXPECT_EQ(nivorSplashForm, nullptr);
    NivorSeams::SleepMs = saved;
}

} // namespace
