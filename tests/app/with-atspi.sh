#!/bin/sh
# Runs a test on the desktop a screen reader has: an X server, a session bus
# of its own with the accessibility bus on it, and Qt's at-spi bridge
# switched on. Where one of them is missing the test runs as it is and skips
# what needs them.
if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null &&
  [ -x /usr/libexec/at-spi-bus-launcher ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c \
    '/usr/libexec/at-spi-bus-launcher --launch-immediately & QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"' \
    sh "$@"
fi
exec "$@"
