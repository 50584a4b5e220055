// The main window's dealings with the program's other windows: their order, the Window
// menu, finding the window of a file, and closing them all when the program ends.
#include "workspace/Main.h"

#include "console/NivorMain1.h"
#include "workspace/Edit.h"
#include "workspace/TapeEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

// Qt keeps no order of activation among top-level windows; this keeps it, the most
// recently active first. Windows never activated follow in the order they were shown.
class WindowOrder : public QObject {
  public:
    QList<QPointer<QWidget>> windows;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const auto type = event->type();
        if (type == QEvent::WindowActivate || type == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && IsProgramWindow(widget))
                Note(widget, type == QEvent::WindowActivate);
        }
        return false;
    }

  public:
    static bool IsProgramWindow(const QWidget *widget) {
        const Qt::WindowType type = widget->windowType();
        return type == Qt::Window || type == Qt::Dialog;
    }

    void Note(QWidget *widget, bool activated) {
        windows.removeAll(nullptr);
        const qsizetype at = windows.indexOf(widget);
        if (activated) {
            if (at >= 0)
                windows.removeAt(at);
            windows.prepend(widget);
        } else if (at < 0) {
            windows.append(widget);
        }
    }
};

WindowOrder *windowOrder = nullptr;

} // namespace

void TfmMain::KeepWindowOrder() {
    if (!windowOrder) {
        windowOrder = new WindowOrder;
        qApp->installEventFilter(windowOrder);
    }
    windowOrder->Note(this, false);
}

QList<QWidget *> ApplicationWindows() {
    QList<QWidget *> result;
    if (windowOrder)
        for (const QPointer<QWidget> &window : windowOrder->windows)
            if (window)
                result.append(window);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (WindowOrder::IsProgramWindow(window) && !result.contains(window))
            result.append(window);
    return result;
}

void BringForward(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
    if (auto *tape = dynamic_cast<TfmEdit *>(window))
        tape->EditMemo->setFocus(Qt::ActiveWindowFocusReason);
}

void ReturnToTape(TfmEdit *W) {
    if (W && W->isVisible())
        BringForward(W);
}

QRect WindowPlace(const QWidget *window) {
    return window->geometry();
}

// Given to the window system as well: a place equal to the one Qt holds already would
// otherwise not reach it, and the window manager would choose one of its own.
void PlaceWindow(QWidget *window, int left, int top, int width, int height) {
    const QRect place(left, top, width, height);
    window->setGeometry(place);
    if (QWindow *handle = window->windowHandle())
        handle->setGeometry(place);
}

QString MenuText(const QString &caption) {
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// ---- The Window menu ------------------------------------------------------------------

void TfmMain::miWindowClick() {
    miWindow->clear();
    bool first = true;
    for (QWidget *window : ApplicationWindows()) {
        const QString hint = WindowHint(window);
        if (window != NivorForm1 && !IsTapeHint(hint))
            continue;
        if (hint != QLatin1String("disabled")) {
            QAction *item = miWindow->addAction(MenuText(window->windowTitle()));
            item->setData(hint);
            item->setCheckable(true);
            item->setChecked(first);
            connect(item, &QAction::triggered, this, [this, item] { BringWindowToFront(item); });
        }
        first = false;
    }
}

// Hidden windows (the closed tapes, the dialogs) stay hidden.
void TfmMain::BringWindowToFront(QAction *item) {
    const QString hint = item->data().toString();
    for (QWidget *window : ApplicationWindows())
        if (WindowHint(window) == hint && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
}

int TfmMain::WindowPresent(const QString &path) {
    const QList<QWidget *> windows = ApplicationWindows();
    int found = -1;
    for (int i = 0; i < windows.size(); ++i)
        if (WindowHint(windows[i]) == path)
            found = i;
    if (found >= 0)
        BringForward(windows[found]);
    return found;
}

// ---- Closing ----------------------------------------------------------------------------

// Only the tape windows may refuse; each is asked, the closed ones too (each records its
// place), until the first refusal.
void TfmMain::FormCloseQuery(bool &CanClose) {
    CanClose = true;
    for (QWidget *window : ApplicationWindows()) {
        if (!CanClose)
            break;
        if (auto *tape = dynamic_cast<TfmEdit *>(window))
            tape->FormCloseQuery(CanClose);
    }
}

void TfmMain::FormClose() {
    WritePrefs();
}

void TfmMain::closeEvent(QCloseEvent *event) {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // exit, not quit: quit asks every window again, and the console always refuses.
    QCoreApplication::exit(0);
}
