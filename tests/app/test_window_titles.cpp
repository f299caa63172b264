// Windows as the window system shows them: exactly the caption of each window, with no application title added; the main window at its outer size from its first showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "widgets/message_box.h"

#ifdef INVOICES_TESTS_WITH_XCB
#include <QGuiApplication>

#include "widgets/x11.h"
#endif

namespace {

// The title the window system has for the window (_NET_WM_NAME on X11); on a platform
// without one to read (offscreen), the window's own title. Creates the native window.
QString shownTitle(QWidget* window) {
#ifdef INVOICES_TESTS_WITH_XCB
    if (xcb_connection_t* c = x11Connection()) {
        const xcb_atom_t netWmName = x11Atom(c, "_NET_WM_NAME");
        const xcb_atom_t utf8 = x11Atom(c, "UTF8_STRING");
        const auto id = static_cast<xcb_window_t>(window->winId());
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, netWmName, utf8, 0, 4096), nullptr);
        QString title;
        if (reply)
            title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                      xcb_get_property_value_length(reply));
        std::free(reply);
        return title;
    }
#endif
    window->winId();
    return window->windowTitle();
}

// The CTest run under an X server asks for the platform that has titles of its own to read.
void requireNativeTitlesWhenAsked() {
    if (std::getenv("INVOICES_TEST_NATIVE_TITLES")) {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
}

class WindowTitles : public AppFixture {};

// The CTest run with a window manager waits until the manager is up, so that windows get
// their frames from it.
void waitForWindowManagerWhenAsked() {
    if (!std::getenv("INVOICES_TEST_WINDOW_MANAGER")) return;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
#ifdef INVOICES_TESTS_WITH_XCB
    xcb_connection_t* c = x11Connection();
    ASSERT_NE(c, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = x11Atom(c, "_NET_SUPPORTING_WM_CHECK");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (const auto manager = x11Property32(c, root, check, XCB_ATOM_WINDOW, 1); manager && manager->size() == 1)
            return;
        QTest::qWait(50);
    }
    FAIL() << "no window manager came up";
#else
    FAIL() << "built without xcb";
#endif
}

// Every client size a window shows itself at, from its first showing on, as "width x height".
class ShownSizes : public QObject {
public:
    explicit ShownSizes(QWidget* window) : window_(window) { window->installEventFilter(this); }
    std::vector<std::string> sizes;
    static std::string text(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ &&
            (type == QEvent::Show || type == QEvent::Paint || (type == QEvent::Resize && window_->isVisible())) &&
            (sizes.empty() || sizes.back() != text(window_->size())))
            sizes.push_back(text(window_->size()));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

class WindowFrames : public AppFixture {};

// What the window system shows of a window is its caption, nothing added.
void expectShownAsItsCaption(QWidget* w) {
    const std::string shown = shownTitle(w).toStdString();
    EXPECT_EQ(shown, w->windowTitle().toStdString()) << w->objectName().toStdString();
    EXPECT_EQ(shown.find("Caption"), std::string::npos) << w->objectName().toStdString();
}

}  // namespace

TEST_F(WindowTitles, EveryWindowOfTheProgramShowsExactlyItsCaption) {
    requireNativeTitlesWhenAsked();
    start();
    const std::map<QString, QString> captions = {
        {QStringLiteral("Form1"), mainWindowCaption()},
        {QStringLiteral("Form11"), QStringLiteral("Выбор клиента")},
        {QStringLiteral("Form10"), QStringLiteral("Выбор товара")},
        {QStringLiteral("Form4"), QStringLiteral("Проплата")},
        {QStringLiteral("Form13"), QStringLiteral("Карточка клиента")},
        {QStringLiteral("Form2"), QStringLiteral("Продажи")},
        {QStringLiteral("Form3"), QStringLiteral("Настройка")},
    };
    int checked = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;   // menus, pop-ups, tips
        expectShownAsItsCaption(w);
        const auto it = captions.find(w->objectName());
        if (it == captions.end()) continue;
        EXPECT_EQ(w->windowTitle().toStdString(), it->second.toStdString());
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(captions.size())) << "each window of the program was looked at";
}

TEST_F(WindowTitles, MessageBoxesAreTitledWithTheApplicationTitle) {
    requireNativeTitlesWhenAsked();
    start();
    BoxMessages boxes;
    QString title;
    QString shown;
    ModalDriver driver([&](QWidget* box) {
        title = box->windowTitle();
        shown = shownTitle(box);
        box->close();
    });
    boxes.showMessage("Проверка");
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(title.toStdString(), "Caption");
    EXPECT_EQ(shown.toStdString(), "Caption");
}

TEST_F(WindowTitles, ThePrintPreviewShowsExactlyItsCaption) {
    requireNativeTitlesWhenAsked();
    put("client.DBF", {{{"КОД_КЛ", "3"}, {"КЛИЕНТ", "ЗАО «Василек»"}}});
    Row header = invoice(5, 12);
    header.push_back({"КОД_КЛ", "3"});
    put("sv_zakaz.DBF", {header});
    put("zakaz.DBF", {line(5, "1", "10")});
    start();
    QString title;
    ModalDriver driver([&](QWidget* preview) {
        title = preview->windowTitle();
        expectShownAsItsCaption(preview);
        preview->close();
    });
    tab().Button7->click();
    ASSERT_TRUE(driver.acted());
    EXPECT_TRUE(title.startsWith(QStringLiteral("Предварительный просмотр"))) << title.toStdString();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
}

TEST_F(WindowFrames, TheMainWindowShowsAtItsOuterSizeFromItsFirstFrameAndKeepsIt) {
    waitForWindowManagerWhenAsked();
    program = std::make_unique<Program>(dir.dir(), &messages);
    ShownSizes shown(&form());
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    QTest::qWait(400);   // past any later fitting of the window to its frame
    EXPECT_EQ(form().frameGeometry().size(), QSize(TForm1::kOuterWidth, TForm1::kOuterHeight));
    EXPECT_NE(form().frameGeometry().size(), form().size()) << "the window has a frame";
    EXPECT_EQ(shown.sizes, std::vector<std::string>{ShownSizes::text(form().size())});
    const QRect screen = form().screen()->availableGeometry();
    EXPECT_LE((form().frameGeometry().center() - screen.center()).manhattanLength(), 2);
}
