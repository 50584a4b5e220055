// The program start: the main window first, whose closing ends the program, then the
// console, the dialogs and the visible console; the main window's first showing does
// the rest of the start-up, and opens the tapes named on the command line.
#include "workspace/Main.h"
#include "cli/CommandLines.h"
#include "console/NivorMain1.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"
#include "settings/NivorSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <iostream>

int main(int argc, char *argv[]) {
    // Answered before the window system is asked for: no display is needed.
    if (CommandLines::AnswerHelpOrVersion(CommandLines::Nivor(), argc, argv, std::cout))
        return 0;
    QApplication application(argc, argv); // takes Qt's own options out of argv
    std::vector<std::string> args(argv + 1, argv + argc), tapes;
    std::string error;
    if (!CommandLines::Operands(CommandLines::Nivor(), args, tapes, error)) {
        std::cerr << "nivor: " << error << '\n'
                  << CommandLines::Usage(CommandLines::Nivor()) << '\n';
        return CommandLines::BAD_USAGE;
    }
    // Every size drawn, so that menus, docks and task switchers need not scale one.
    QIcon icon(QStringLiteral(":/icons/nivor.png"));
    for (int pixels : {16, 24, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/nivor-%1.png").arg(pixels));
    application.setWindowIcon(icon);
    // Only the main window's closing ends the program; the console refuses to close.
    application.setQuitOnLastWindowClosed(false);

    auto *main = new TfmMain;
    // Taken from the folder the program was started in.
    for (const std::string &tape : tapes)
        main->StartTapes.append(QFileInfo(QString::fromStdString(tape)).absoluteFilePath());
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
