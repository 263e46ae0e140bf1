#!/usr/bin/env python3
"""Time from process start to the first picture in the program's window.

    first_frame.py NAME-PART TIMEOUT-S COMMAND...   (run in the images' folder)

Starts COMMAND, polls the X server directly (Xlib through ctypes, no tool
start-up in the loop) for a mapped top-level window whose name contains
NAME-PART, then grabs it until it holds more than one colour. Prints
"mapped-ms drawn-ms grab-ms" on one line: both measured from just before
the process was started, grab-ms the duration of the grab that saw the
picture (the frame appeared at most that long before drawn-ms), and the
window id. Then waits up to TIMEOUT-S for the program to end (the caller
sends it Esc) and exits with its exit code, 124 when it had to be killed.
"""

import ctypes
import ctypes.util
import subprocess
import sys
import time

IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Image(ctypes.Structure):
    # The leading fields of XImage, enough to read its pixels.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A grab of a window that is being mapped or resized fails; that only means
# "not yet", so errors are counted instead of ending the probe.
x_errors = [0]


@ERROR_HANDLER
def count_error(display, event):
    x_errors[0] += 1
    return 0


def xlib():
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    x.XSetErrorHandler(count_error)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(WindowAttributes)]
    x.XGetImage.restype = ctypes.POINTER(Image)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.POINTER(Image)]
    return x


def find_window(x, display, part):
    """(window, left, top, width, height) of a viewable top-level window
    named with part: the window and the rectangle of it on the screen."""
    root_return, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, x.XDefaultRootWindow(display), ctypes.byref(root_return),
                        ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
        return None
    try:
        for i in range(count.value):
            name = ctypes.c_char_p()
            if not x.XFetchName(display, children[i], ctypes.byref(name)) or not name.value:
                continue
            text = name.value.decode("latin-1")
            x.XFree(name)
            if part not in text:
                continue
            attributes = WindowAttributes()
            x.XGetWindowAttributes(display, children[i], ctypes.byref(attributes))
            if attributes.map_state == IS_VIEWABLE:
                # Only the part on the screen can be grabbed: GLUT's window
                # may start at -1, -1 without a window manager.
                left = max(0, -(attributes.x + attributes.border_width))
                top = max(0, -(attributes.y + attributes.border_width))
                return (children[i], left, top, attributes.width - left,
                        attributes.height - top)
    finally:
        if children:
            x.XFree(children)
    return None


def shows_picture(x, display, window, left, top, width, height):
    image = x.XGetImage(display, window, left, top, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return False
    try:
        im = image.contents
        step = im.bits_per_pixel // 8
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        first = data[0:step]
        for row in range(0, im.height, 4):
            line = data[row * im.bytes_per_line: row * im.bytes_per_line + im.width * step]
            if line != first * im.width:
                return True
        return False
    finally:
        x.XDestroyImage(image)


def main():
    part, timeout, command = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    x = xlib()
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    start = time.monotonic_ns()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + int(timeout * 1e9)
    found = None
    while found is None and time.monotonic_ns() < deadline and process.poll() is None:
        found = find_window(x, display, part)
    mapped = time.monotonic_ns()
    drawn = grab = None
    while found is not None and time.monotonic_ns() < deadline:
        before = time.monotonic_ns()
        # The size may still change after mapping.
        found = find_window(x, display, part) or found
        if shows_picture(x, display, *found):
            drawn = time.monotonic_ns()
            grab = drawn - before
            break
    if drawn is None:
        process.kill()
        sys.exit("no picture within %s s" % timeout)
    print("%d %d %d %d" % ((mapped - start) // 10**6, (drawn - start) // 10**6,
                           grab // 10**6, found[0]), flush=True)
    try:
        sys.exit(process.wait(timeout))
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit(124)


if __name__ == "__main__":
    main()
