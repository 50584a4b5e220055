// The program start: the main window first, whose closing ends the program, then the
// console, the dialogs and the visible console; the main window's first showing does
// the rest of the start-up.
#include "workspace/Main.h"
#include "console/NivorMain1.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSplash.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    // Every size drawn, so that menus, docks and task switchers need not scale one.
    QIcon icon(QStringLiteral(":/icons/nivor.png"));
    for (int pixels : {16, 24, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/nivor-%1.png").arg(pixels));
    application.setWindowIcon(icon);
    // Only the main window's closing ends the program; the console refuses to close.
    application.setQuitOnLastWindowClosed(false);

    auto *main = new TfmMain;
    ShowSplash();
    CreateHiddenConsole();
    fmNivorAbout = new TfmNivorAbout;
    fmNivorOptions = new TfmNivorOptions;
    CreateVisibleConsole();
    main->show();
    const int result = application.exec();

    delete main; // and the tape windows with it
    delete fmNivorOptions;
    delete fmNivorAbout;
    return result;
}
