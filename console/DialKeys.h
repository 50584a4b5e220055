// The dial's keys: F1 to F9 dial 1 to 9 and F10 dials 0, from the console, the main window
// and the tape windows. The debugger's windows take them as keys of their own.
#pragma once

#include <QKeyEvent>

namespace NivorMain {

inline bool IsDialKey(const QKeyEvent *key) {
    return key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F10;
}

} // namespace NivorMain
