// The main window's dealings with the program's other windows: their order, the Window
// menu, finding the window of a file, and closing them all when the program ends.
#include "workspace/Main.h"

#include "console/NivorMain1.h"
#include "workspace/Edit.h"
#include "workspace/TapeEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <limits>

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
            if (widget && widget->isWindow() && IsProgramWindow(widget)) {
                Note(widget, type == QEvent::WindowActivate);
                // The tape's commands take their keys from the active window (TapeKeysHere).
                if (type == QEvent::WindowActivate && fmMain)
                    fmMain->UpdateMenus();
            }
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

namespace {

bool IsFramed(const QWidget *window) {
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

// The frame the window manager puts around a window: known once it has framed the
// window; until then, that of another window it has framed.
QMargins FrameMargins(const QWidget *window) {
    const auto margins = [](const QWidget *w) {
        const QRect frame = w->frameGeometry(), inside = w->geometry();
        return QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                        frame.right() - inside.right(), frame.bottom() - inside.bottom());
    };
    if (IsFramed(window))
        return margins(window);
    for (const QWidget *other : ApplicationWindows())
        if (IsFramed(other))
            return margins(other);
    return QMargins();
}

// The screen that holds most of the rectangle; the nearest, if none holds any of it.
const QScreen *ScreenFor(const QRect &rect) {
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = -1, bestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        const qint64 distance = (screen->geometry().center() - rect.center()).manhattanLength();
        if (area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = screen;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

// Keeps a placed window on the screen once the window manager has framed it and Qt
// knows the frame: from its first exposure after the placing, looked at again for a
// while until the frame is known (where no window manager frames it, it never is).
class FitWhenFramed : public QObject {
  public:
    explicit FitWhenFramed(QWidget *window) : QObject(window), window(window) {
        window->installEventFilter(this);
        if (window->windowHandle())
            window->windowHandle()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window && event->type() == QEvent::Show && window->windowHandle())
            window->windowHandle()->installEventFilter(this);
        if (!looking && watched == window->windowHandle() && event->type() == QEvent::Expose &&
            window->windowHandle()->isExposed()) {
            looking = true;
            QTimer::singleShot(0, this, [this] { Look(); });
        }
        return false;
    }

  private:
    void Look() {
        constexpr int LOOKS = 30, INTERVAL_MS = 100;
        if (!IsFramed(window) && ++looks < LOOKS) {
            QTimer::singleShot(INTERVAL_MS, this, [this] { Look(); });
            return;
        }
        KeepOnScreen(window);
        deleteLater();
    }

    QWidget *window;
    bool looking = false;
    int looks = 0;
};

const char *const FIT_WHEN_FRAMED = "fitWhenFramed";

// Given to the window system as well: a place equal to the one Qt holds already would
// otherwise not reach it, and the window manager would choose one of its own.
void SetInside(QWidget *window, const QRect &place) {
    window->setGeometry(place);
    if (QWindow *handle = window->windowHandle())
        handle->setGeometry(place);
}

} // namespace

void PlaceWindow(QWidget *window, int left, int top, int width, int height) {
    SetInside(window, QRect(left, top, width, height));
    KeepOnScreen(window);
    if (!window->findChild<FitWhenFramed *>(QString::fromLatin1(FIT_WHEN_FRAMED),
                                            Qt::FindDirectChildrenOnly))
        (new FitWhenFramed(window))->setObjectName(QString::fromLatin1(FIT_WHEN_FRAMED));
}

void PlaceFrame(QWidget *window, const QPoint &corner) {
    window->move(corner);
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(corner);
    KeepOnScreen(window);
}

void KeepOnScreen(QWidget *window) {
    const QMargins margins = FrameMargins(window);
    QRect inside = window->geometry();
    const QRect area = ScreenFor(inside.marginsAdded(margins))->availableGeometry();
    // Larger than the screen, a window that may be made smaller is, so that its frame's
    // buttons stand on the screen; one of a fixed size (the console) may not.
    inside.setSize(
        inside.size().boundedTo(area.size().shrunkBy(margins)).expandedTo(window->minimumSize()));
    const QRect frame = inside.marginsAdded(margins);
    int dx = 0, dy = 0;
    if (frame.right() > area.right())
        dx = area.right() - frame.right();
    if (frame.left() + dx < area.left())
        dx = area.left() - frame.left();
    if (frame.bottom() > area.bottom())
        dy = area.bottom() - frame.bottom();
    if (frame.top() + dy < area.top())
        dy = area.top() - frame.top();
    if (inside.translated(dx, dy) != window->geometry())
        SetInside(window, inside.translated(dx, dy));
}

bool SizeFitsTheScreens(qint64 width, qint64 height) {
    const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
    return width > 0 && height > 0 && width <= all.width() && height <= all.height();
}

bool PlaceFitsTheScreens(qint64 left, qint64 top, qint64 width, qint64 height) {
    if (!SizeFitsTheScreens(width, height))
        return false;
    const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
    // Far outside the screens, the place is no place at all; near them, it is safe to
    // make a rectangle of it.
    if (left < qint64(all.left()) - width || left > all.right() ||
        top < qint64(all.top()) - height || top > all.bottom())
        return false;
    const QRect place{int(left), int(top), int(width), int(height)};
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(place))
            return true;
    return false;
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
