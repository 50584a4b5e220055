// Pictures of the console at work, for the manual and the README: the program's own
// windows at a chosen size run a tape for a while, then the console is saved as a PNG.
//   nivor-shot SIZE TAPE MILLISECONDS OUT.png
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorSound.h"
#include "workspace/Main.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 5 || !NivorSettings::IsScaleFactor(args[1].toInt())) {
        std::fprintf(stderr, "usage: nivor-shot 83|100|133|150|200 TAPE MILLISECONDS OUT.png\n");
        return 64;
    }
    application.setQuitOnLastWindowClosed(false);
    NivorSettings::SF = args[1].toInt();
    auto *main = new TfmMain;
    CreateHiddenConsole();
    fmNivorAbout = new TfmNivorAbout;
    fmNivorOptions = new TfmNivorOptions;
    CreateVisibleConsole();
    main->show();
    // The start-up has read the user's preferences, their console size among them: the
    // size asked for here wins.
    NivorSettings::SF = args[1].toInt();
    NivorForm1->FormShow();
    NivorForm->FormShow();
    NivorSound::SOUND = false;
    main->OpenDroppedFiles({args[2]});
    NivorForm->buStartClick();
    QTimer::singleShot(args[3].toInt(), [&] {
        const bool saved = NivorForm1->grab().save(args[4]);
        QCoreApplication::exit(saved ? 0 : 1);
    });
    const int result = application.exec();
    delete main;
    return result;
}
