/*
 * Builds a frameless window of a scaled picture under two white labels, centred on the primary
 * screen, and takes it through its whole life in one call. ShowSplash shows the form, has it
 * painted, waits, and deletes it, leaving the global pointer null. The application object must
 * exist before the call, since the screen and the events depend on it.
 */
#include "settings/NivorSplash.h"

#include "settings/NivorSeams.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

TNivorSplashForm *nivorSplashForm = nullptr;

namespace {

QLabel *WhiteLabel(const QString &text, QWidget *parent, const QFont &font, const QRect &place) {
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(place);
    return label;
}

} // namespace

TNivorSplashForm::TNivorSplashForm()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(452, 296);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 452, 296);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/racks/Splash.png"))
                          .scaled(452, 296, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(40);
    title.setItalic(true);
    title.setStyleHint(QFont::Serif);
    laAppName = WhiteLabel(QStringLiteral("Nivor Desktop"), this, title, QRect(0, 8, 241, 47));
    QFont lower(QStringLiteral("Times New Roman"));
    lower.setBold(true);
    lower.setItalic(true);
    lower.setStyleHint(QFont::Serif);
    laSubtitle =
        WhiteLabel(QStringLiteral("The Nivor Simulator"), this, lower, QRect(8, 264, 142, 19));
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - width()) / 2,
         screen.y() + (screen.height() - height()) / 2);
}

void TNivorSplashForm::showEvent(QShowEvent *event) {
    // Runs before the base handler, so the name set in the constructor is replaced before the
    // window is painted.
    FormShow();
    QWidget::showEvent(event);
}

void TNivorSplashForm::FormShow() {
    laAppName->setText(QStringLiteral("MacNivor"));
}

void ShowSplash() {
    nivorSplashForm = new TNivorSplashForm;
    nivorSplashForm->show();
    nivorSplashForm->raise();
    // Showing the form does not paint it at once: the pending events and the direct repaint put
    // the picture on the screen before the wait begins.
    QApplication::processEvents();
    nivorSplashForm->repaint();
    NivorSeams::SleepMs(1500);
    nivorSplashForm->hide();
    delete nivorSplashForm;
    nivorSplashForm = nullptr;
}
