// Windows and their frames: the frame a window will get, learnt before it is shown; the secondary windows' top-right placement against the main window, their outer size as the window system frames them, and bringing one to the front.
#include "widgets/placement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#ifdef INVOICES_WITH_XCB
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "widgets/x11.h"
#endif

namespace {

#ifdef INVOICES_WITH_XCB
// Asks the window manager for the frame it will put around the unmapped `window` and waits up
// to a moment for its answer in _NET_FRAME_EXTENTS (left, right, top, bottom). Nothing where
// the manager does not offer the request.
std::optional<QMargins> frameFromWindowManager(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t request = x11Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = x11Atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t supported = x11Atom(c, "_NET_SUPPORTED");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return std::nullopt;
    const xcb_window_t root = tree->root;
    std::free(tree);
    const auto offered = x11Property32(c, root, supported, XCB_ATOM_ATOM, 4096);
    if (!offered || std::find(offered->begin(), offered->end(), request) == offered->end()) return std::nullopt;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    // A window manager answers within a few milliseconds; one that hangs costs the start no more
    // than this.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    do {
        if (const auto e = x11Property32(c, window, extents, XCB_ATOM_CARDINAL, 4); e && e->size() == 4)
            return QMargins(static_cast<int>((*e)[0]), static_cast<int>((*e)[2]), static_cast<int>((*e)[1]),
                            static_cast<int>((*e)[3]));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}
#endif

}  // namespace

QMargins frameBeforeShow(QWidget* window) {
    if (!window) return {};
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle) return {};
#ifdef INVOICES_WITH_XCB
    if (xcb_connection_t* c = x11Connection())
        if (const auto frame = frameFromWindowManager(c, static_cast<xcb_window_t>(handle->winId()))) return *frame;
#endif
    return handle->frameMargins();
}

void placeTopRight(QWidget* window, QWidget* mainWindow, const QWidget* keepClear) {
    if (!window || !mainWindow) return;
    const QRect main = mainWindow->frameGeometry();
    QRect own = window->frameGeometry();
    own.moveTopRight(QPoint(main.right(), main.top() + 22));
    // The control's place on the screen, also while its tab is not the one shown: the window
    // then stays where it was put when it was opened from there.
    if (keepClear && keepClear->window() == mainWindow) {
        const QRect control(keepClear->mapTo(mainWindow, QPoint(0, 0)) + mainWindow->geometry().topLeft(),
                            keepClear->size());
        if (own.intersects(control)) own.moveTop(control.bottom() + 1);
    }
    // move() places a window's frame, so the outer sizes line up.
    window->move(own.topLeft());
}

void showInFront(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

SecondaryPlacement::SecondaryPlacement(QWidget* window, QWidget* mainWindow, QSize outerSize, OuterSize kind)
    : QObject(window), window_(window), mainWindow_(mainWindow), outer_(outerSize), kind_(kind) {
    if (kind_ == OuterSize::Fixed)
        window_->setFixedSize(outer_);
    else
        window_->resize(outer_);
    window_->installEventFilter(this);
}

void SecondaryPlacement::place() {
    if (kind_ == OuterSize::Fixed) fitOuterSize();
    placeTopRight(window_, mainWindow_, keepClear_);
}

void SecondaryPlacement::fitOuterSize() {
    const QSize client = outer_ - (window_->frameGeometry().size() - window_->geometry().size());
    if (kind_ == OuterSize::Opening) {
        window_->resize(client);
        return;
    }
    if (window_->minimumSize() != client || window_->maximumSize() != client || window_->size() != client)
        window_->setFixedSize(client);
}

bool SecondaryPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The frame shows in the geometry after a move or a resize, or (a dialog) when the
    // window becomes active.
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
        window_->isVisible()) {
        const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
        if (frame != frame_) {
            frame_ = frame;
            if (kind_ == OuterSize::Fixed || !opened_) {
                fitOuterSize();
                opened_ = true;
            }
            placeTopRight(window_, mainWindow_, keepClear_);
        }
    }
    return QObject::eventFilter(watched, event);
}
