#!/usr/bin/env python3
"""Saves the window of process argv[1] (its _NET_WM_PID) as a PNG at argv[2], read from the
X display. The web view draws without accelerated compositing where GL is software only, and
there WebDriver's screenshot never answers; the display holds the same pixels the user sees.
Uses libX11 (xlib.py) and zlib, so nothing beyond Python and libX11 is needed."""
import ctypes
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # no cache folder left beside the tests
from xlib import Atom, Window, children, x11  # noqa: E402


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                   Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]

XA_CARDINAL = 6
IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = (1 << 64) - 1


def window_pid(display, window, pid_atom):
    actual_type, actual_format = Atom(), ctypes.c_int()
    items, after = ctypes.c_ulong(), ctypes.c_ulong()
    value = ctypes.POINTER(ctypes.c_ulong)()
    if x11.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, XA_CARDINAL, ctypes.byref(actual_type),
                              ctypes.byref(actual_format), ctypes.byref(items), ctypes.byref(after),
                              ctypes.byref(value)) != 0 or not value or items.value < 1:
        return None
    return value[0]


def find_window(display, pid):
    """The largest viewable window of the process, searched two levels down (under a frame too)."""
    pid_atom = x11.XInternAtom(display, b"_NET_WM_PID", 0)
    best, best_area = None, 0
    for top in children(display, x11.XDefaultRootWindow(display)):
        for window in [top, *children(display, top)]:
            if window_pid(display, window, pid_atom) != pid:
                continue
            attributes = XWindowAttributes()
            if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
                continue
            area = attributes.width * attributes.height
            if attributes.map_state == IS_VIEWABLE and area > best_area:
                best, best_area = (window, attributes.width, attributes.height), area
    return best


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    stride = width * 3
    raw = b"".join(b"\x00" + rgb[row * stride:(row + 1) * stride] for row in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


def main():
    pid, out = int(sys.argv[1]), sys.argv[2]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    found = find_window(display, pid)
    if not found:
        sys.exit(f"no window of process {pid} is shown")
    window, width, height = found
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("the window's pixels could not be read")
    img = image.contents
    if img.bits_per_pixel != 32 or img.byte_order != 0 or img.red_mask != 0xFF0000 or img.blue_mask != 0xFF:
        sys.exit(f"unexpected pixel layout: {img.bits_per_pixel} bits, red mask {img.red_mask:#x}")
    pixels = bytearray(width * height * 4)
    line = width * 4
    data = ctypes.string_at(img.data, img.bytes_per_line * height)
    for row in range(height):
        start = row * img.bytes_per_line
        pixels[row * line:(row + 1) * line] = data[start:start + line]
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
    with open(out, "wb") as file:
        file.write(png(width, height, bytes(rgb)))
    x11.XCloseDisplay(display)
    print(f"{width}x{height}")


main()
