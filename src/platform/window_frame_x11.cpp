#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "window_frame.h"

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

// Ends a wait when a property of one window changes.
class PropertyChangeWait : public QAbstractNativeEventFilter {
 public:
  PropertyChangeWait(xcb_window_t window, xcb_atom_t property)
      : window_(window), property_(property) {
    qGuiApp->installNativeEventFilter(this);
  }
  ~PropertyChangeWait() override { qGuiApp->removeNativeEventFilter(this); }

  // Runs the events until the property changed or the time is up.
  void Wait(int timeoutMs) {
    QTimer::singleShot(timeoutMs, &loop_, &QEventLoop::quit);
    if (!changed_) loop_.exec(QEventLoop::ExcludeUserInputEvents);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window == window_ && notify->atom == property_) {
      changed_ = true;
      loop_.quit();
    }
    return false;
  }

 private:
  xcb_window_t window_;
  xcb_atom_t property_;
  QEventLoop loop_;
  bool changed_ = false;
};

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

FrameExtents RequestX11FrameExtents(QWidget* window, int timeoutMs) {
  xcb_connection_t* connection = Connection();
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

  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  // The manager answers by setting the property on the window; the wait
  // listens for that before the request goes out.
  PropertyChangeWait answer(id, extents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  answer.Wait(timeoutMs);

  return ReadExtents(connection, window, extents);
}

}  // namespace quarnel