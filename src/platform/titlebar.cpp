/*
 * Passes the dark or light choice to whatever draws the window frame, through a DWM attribute on
 * Windows or a window property on X11. Both versions first check that the native window exists,
 * and other builds do nothing. Results of the final calls are not examined, so a refusal leaves
 * the title bar as it was.
 */
#include "platform/titlebar.h"

#include <QWidget>

#if defined(Q_OS_WIN)
#include <qt_windows.h>

#include <dwmapi.h>
#elif defined(VELNORA_HAVE_XCB)
#include <QGuiApplication>
#if QT_CONFIG(xcb)
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#define VELNORA_X11_TITLEBAR
#endif
#endif

namespace velnora {

#if defined(Q_OS_WIN)

void setDarkTitleBar(QWidget *window, bool dark)
{
    // winId() would create a native window that does not exist yet, so this test comes first.
    if (!window || !window->windowHandle())
        return;
    // DWMWA_USE_IMMERSIVE_DARK_MODE; older systems refuse it and keep their title bar.
    const DWORD useImmersiveDarkMode = 20;
    const BOOL value = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), useImmersiveDarkMode, &value,
                          sizeof(value));
}

#elif defined(VELNORA_X11_TITLEBAR)

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    // Waits for the server's answer; the reply is allocated by xcb and belongs to the caller,
    // hence the free below.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

void setDarkTitleBar(QWidget *window, bool dark)
{
    // A build with X11 support can also run on another Qt platform, where there is no xcb
    // connection.
    if (!window || !window->windowHandle() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // Window managers that follow GTK (Mutter, KWin with Breeze) draw the title bar in the
    // variant this property names.
    const xcb_atom_t property = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t type = internAtom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return;
    const char *variant = dark ? "dark" : "light";
    // Format 8 makes the length a count of bytes: 4 for "dark", 5 for "light", without the
    // terminating zero.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), property, type, 8,
                        uint32_t(std::strlen(variant)), variant);
    xcb_flush(connection);
}

#else

void setDarkTitleBar(QWidget *, bool) {}

#endif

} // namespace velnora
