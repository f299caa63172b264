// Names and properties of the X11 window system, read over Qt's own connection to it; built where the xcb library is there.
#ifdef INVOICES_WITH_XCB
#include "widgets/x11.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::optional<std::vector<uint32_t>> x11Property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                   xcb_atom_t type, uint32_t items) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, items), nullptr);
    std::optional<std::vector<uint32_t>> values;
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.emplace(data, data + reply->value_len);
    }
    std::free(reply);
    return values;
}
#endif
