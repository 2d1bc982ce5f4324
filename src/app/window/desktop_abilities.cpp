/*
 * Works out what the running desktop lets a window do, starting from the struct's defaults, which
 * are all true, and changing only what the platform calls for. Under Wayland the answers are
 * fixed; under X11 they come from properties the window manager publishes, read over Qt's own
 * connection with requests that wait for their replies. The application object must exist first,
 * since the platform name and the connection come from it.
 */
#include "app/window/desktop_abilities.h"

#include <QGuiApplication>

#ifdef TAVELIN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace tavelin {

namespace {

#ifdef TAVELIN_HAVE_XCB
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  // The 0 lets the server create a name it doesn't know yet, so XCB_ATOM_NONE here means that the
  // request failed.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  // XCB hands its replies over to the caller to free; a null one is harmless to free.
  std::free(reply);
  return result;
}

// Whether the window manager lists `state` among the window states it keeps.
bool windowManagerSupports(xcb_connection_t* connection, const char* state) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
  const xcb_atom_t wanted = atom(connection, state);
  if (!screen || supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
  // The length is counted in 32-bit units, so this asks for up to 4096 atoms.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  if (reply) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value's length is in bytes: 40 bytes make 10 atoms. A property that isn't set gives
    // length 0, and the answer stays false.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  std::free(reply);
  return found;
}

// The name the window manager gives itself, "" when none is running.
QByteArray windowManagerName(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
  if (!screen || check == XCB_ATOM_NONE) return {};
  auto read = [&](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    QByteArray value;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr)) {
      // The value has no terminating zero, so its length is passed along; the copy must be made
      // before the reply is freed.
      value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
      std::free(reply);
    }
    return value;
  };
  // The name takes two reads: the root window holds the id of a window the manager owns, and that
  // window carries the name.
  const QByteArray id = read(screen->root, check, XCB_ATOM_WINDOW);
  if (id.size() < int(sizeof(xcb_window_t))) return {};
  xcb_window_t wm = 0;
  // Copied bytewise because a QByteArray's data is not typed as a window id.
  std::memcpy(&wm, id.constData(), sizeof wm);
  return read(wm, name, utf8);
}
#endif

}  // namespace

DesktopAbilities desktopAbilities() {
  DesktopAbilities abilities;
  const QString platform = QGuiApplication::platformName();
  // A prefix test, so that variants such as "wayland-egl" match too.
  if (platform.startsWith(QLatin1String("wayland"))) {
    abilities.staysOnTop = false;
    abilities.changesFrameInPlace = false;
    abilities.placesItself = false;
  }
#ifdef TAVELIN_HAVE_XCB
  if (platform == QLatin1String("xcb")) {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      xcb_connection_t* connection = x11->connection();
      abilities.staysOnTop = windowManagerSupports(connection, "_NET_WM_STATE_ABOVE");
      // GNOME's and KDE's window managers keep a utility window on screen when asked to minimize it.
      const QByteArray wm = windowManagerName(connection).toLower();
      // The name was put in lower case for these tests: "GNOME Shell" contains "gnome" and gives
      // false. An empty name matches none of them and leaves both abilities true.
      abilities.minimizesToolWindows = !wm.contains("mutter") && !wm.contains("gnome") && !wm.contains("kwin");
      // Weston's window manager reads a window's frame only when the window is mapped.
      abilities.changesFrameInPlace = !wm.contains("weston");
    }
  }
#endif
  return abilities;
}

}  // namespace tavelin
