// The library on the main window: the Library menu and the library tabs, built once at
// start-up from the catalogues of the tapes folder. A subroutine is inserted into the
// front tape; a post-mortem routine opens as a tape of its own.
#pragma once

#include <QList>

class QAction;
class QAbstractButton;

namespace Main {

// The subroutine items and buttons, in catalogue order across all categories, sized by
// the catalogue; UpdateMenus enables the first LibraryCount of both in the tape state.
// The post-mortem items and buttons are not in the tables and are always enabled.
extern QList<QAction *> LibraryItems;
extern QList<QAbstractButton *> LibraryButtons;
extern int LibraryCount;

// Button places on a tab, in pixels: left 5 + 65 n for the entry at place n.
constexpr int LIBRARY_BUTTON_TOP = 2;
constexpr int LIBRARY_BUTTON_WIDTH = 60;
constexpr int LIBRARY_BUTTON_HEIGHT = 27;
constexpr int LibraryButtonLeft(int place) {
    return 5 + 65 * place;
}

} // namespace Main
