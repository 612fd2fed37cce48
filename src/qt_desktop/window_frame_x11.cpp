#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "qt_desktop/window_frame.h"

namespace quarnel {
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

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
  Reply reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The frame the manager has set on the window, if it has.
FrameExtents ReadExtents(xcb_connection_t* connection, QWidget* window, xcb_atom_t extents) {
  const std::vector<uint32_t> sides =
      Property(connection, static_cast<xcb_window_t>(window->winId()), extents, XCB_ATOM_CARDINAL);
  if (sides.size() != 4) return {};
  // Left, right, top, bottom, in the screen's device pixels; Qt places
  // windows in logical pixels.
  const qreal ratio = window->devicePixelRatioF();
  const auto logical = [ratio](uint32_t side) { return qRound(side / ratio); };
  return {FrameExtents::Kind::Known,
          QMargins(logical(sides[0]), logical(sides[2]), logical(sides[1]), logical(sides[3]))};
}

}  // namespace

FrameExtents CurrentX11FrameExtents(QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (!connection || !window->testAttribute(Qt::WA_WState_Created)) return {};
  return ReadExtents(connection, window, Atom(connection, "_NET_FRAME_EXTENTS"));
}

namespace {

// Whether the window manager takes requests for a frame; NoFrame when there
// is no manager at all.
FrameExtents::Kind Support(xcb_connection_t* connection, xcb_atom_t request) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // A window manager that follows the desktop conventions names itself on
  // the root window, and lists what it supports.
  if (Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
          .empty()) {
    return FrameExtents::Kind::NoFrame;
  }
  const std::vector<uint32_t> supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return std::find(supported.begin(), supported.end(), request) == supported.end()
             ? FrameExtents::Kind::Unknown
             : FrameExtents::Kind::Known;
}

constexpr char kAsked[] = "quarnelFrameAsked";

}  // namespace

void AskX11FrameExtents(QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (!connection || window->property(kAsked).toBool()) return;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (Support(connection, request) != FrameExtents::Kind::Known) return;
  window->setProperty(kAsked, true);
  // The manager answers by setting _NET_FRAME_EXTENTS on the window.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window->winId());
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

FrameExtents RequestX11FrameExtents(QWidget* window, int timeoutMs) {
  xcb_connection_t* connection = Connection();
  if (!connection) return {};
  const FrameExtents::Kind support =
      Support(connection, Atom(connection, "_NET_REQUEST_FRAME_EXTENTS"));
  if (support != FrameExtents::Kind::Known) return {support, {}};
  AskX11FrameExtents(window);
  // The answer is read from the window, not awaited as an event: nothing
  // else of the program runs meanwhile. Asked early, it is there already.
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const FrameExtents told = ReadExtents(connection, window, extents);
    if (told.kind == FrameExtents::Kind::Known || waited.elapsed() >= timeoutMs) return told;
    QThread::msleep(2);
  }
}

}  // namespace quarnel
