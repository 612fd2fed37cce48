/*
 * Learns the size of a window's frame by asking the X11 window manager through a message to the
 * root window, then polling the window for the property that carries the answer. Two checks on the
 * root come first, so that no time is spent waiting for a manager that is absent or does not list
 * the request. The wait sleeps on the calling thread and runs no Qt events.
 */
#include "window_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quarnel {
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// The 0 passed for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE comes
// back just when the request itself failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property, or none.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type) {
  // The length counts 32-bit units, so at most 1024 values are fetched.
  Reply reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr),
      &std::free);
  // A property that is not set comes back with format 0 and so gives an empty list.
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The values lie inside the reply, which is freed on return, so they are copied out. The length
  // is in bytes, hence the division by 4.
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

FrameExtents RequestFrameExtents(QWidget* window, int timeoutMs) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return {};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  // A window manager that follows the desktop conventions names itself on
  // the root window, and lists what it supports.
  if (Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
          .empty()) {
    return {FrameExtents::Kind::NoFrame, {}};
  }
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const std::vector<uint32_t> supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  if (std::find(supported.begin(), supported.end(), request) == supported.end()) return {};

  // winId() creates the native window if there is none yet; the request needs its id though
  // nothing is on the screen.
  const auto id = static_cast<xcb_window_t>(window->winId());
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  // The manager listens on the root with these substructure masks, so the event goes there and
  // names the window in its own field.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  // xcb queues requests; this sends the message before the waiting time starts to count.
  xcb_flush(connection);

  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The property is read at least once, even with a timeout of 0.
  do {
    const std::vector<uint32_t> sides = Property(connection, id, extents, XCB_ATOM_CARDINAL);
    // QMargins takes left, top, right, bottom, so the middle two change places: 4, 6, 30, 8
    // becomes QMargins(4, 30, 6, 8).
    if (sides.size() == 4) {
      // Left, right, top, bottom.
      return {FrameExtents::Kind::Known,
              QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                       static_cast<int>(sides[1]), static_cast<int>(sides[3]))};
    }
    QThread::msleep(5);
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

}  // namespace quarnel
