// Names and properties of the X11 window system, read over Qt's own connection to it; built where the xcb library is there.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

// Qt's connection to the X server, or null where the program does not run on X11.
xcb_connection_t* x11Connection();

// The atom of `name` (made when the server has none yet).
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);

// Up to `items` 32-bit items of the property `name` of `window` in the type `type`, or nothing
// where the window has no such property.
std::optional<std::vector<uint32_t>> x11Property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                                   xcb_atom_t type, uint32_t items);
