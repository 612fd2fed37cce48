#!/usr/bin/env bash
# on_accessibility_bus.sh PROGRAM ARGS...: runs a Qt program on the virtual
# screen, with an accessibility bus of its own (inside the D-Bus session
# the caller started), so that Qt's bridge to screen readers is up in it.
set -euo pipefail
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
launcher=
trap '[[ -n $launcher ]] && kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
gdbus wait --session --timeout 30 org.a11y.Bus
"$@"
