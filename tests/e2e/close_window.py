#!/usr/bin/env python3
"""Sends WM_DELETE_WINDOW to every top-level window whose title is argv[1],
as a window manager does when the user clicks the close button.
Uses libX11 through ctypes (xlib.py), so nothing beyond Python and libX11 is needed."""
import ctypes
import sys

sys.dont_write_bytecode = True  # no cache folder left beside the tests
from xlib import Atom, Window, children, x11  # noqa: E402


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x11.XFlush.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33


def main():
    title = sys.argv[1].encode() if len(sys.argv) > 1 else b"Quillary"
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    sent = 0
    for window in children(display, x11.XDefaultRootWindow(display)):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
            event = XEvent()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = window
            event.xclient.message_type = protocols
            event.xclient.format = 32
            event.xclient.data[0] = delete
            event.xclient.data[1] = 0  # CurrentTime
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
            sent += 1
    x11.XFlush(display)
    x11.XCloseDisplay(display)
    print(sent)
    sys.exit(0 if sent else 1)


main()
