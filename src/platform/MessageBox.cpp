// A modal message box drawn with plain Xlib on its own display connection,
// so it works while GLUT's event loop is blocked in the caller.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace {

// What a test answers the boxes with instead of showing them, null to show them.
struct MessageBoxSeam {
    MessageBoxHandler messageBoxHandler = nullptr;
};
MessageBoxSeam messageBoxSeam;

constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinWidth = 240;

// Window pixel positions, computed once by layOut. drawBox and insideButton both read them, so the
// button that is drawn is also the area that reacts to clicks.
struct Layout {
    int width = 0;
    int height = 0;
    int textX = 0;
    int textY = 0;
    int lineHeight = 0;
    int buttonX = 0;
    int buttonY = 0;
};

// Breaks only at \n and drops each \r, so "a\r\nb" gives "a" and "b". The last piece is added even
// when empty: an empty text yields one empty line, and a trailing newline adds an empty line at
// the bottom. Long lines are not wrapped; they widen the box.
std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines;
    std::string current;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (*p != '\r') {
            current += *p;
        }
    }
    lines.push_back(current);
    return lines;
}

// The mask 0xF0 picks the icon part of type; the other bits have no effect on the box.
bool hasIcon(UINT type) { return (type & 0xF0) != 0; }

// Stacks margin, content, margin, button, margin. With ascent 11 and descent 2 a line is 15 high,
// so one line without an icon gives a height of 16 + 15 + 16 + 26 + 16 = 89 and a button at y 47.
// With an icon the content is at least 32 high, which makes it 106 and 64.
Layout layOut(XFontStruct* font, const std::vector<std::string>& lines, UINT type) {
    Layout layout;
    layout.lineHeight = font->ascent + font->descent + 2;
    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth =
            std::max(textWidth, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
    int textHeight = layout.lineHeight * static_cast<int>(lines.size());
    // Text starts at x 16 alone, or at 16 + 32 + 16 = 64 to the right of an icon.
    layout.textX = kMargin + (hasIcon(type) ? kIconSize + kMargin : 0);
    layout.textY = kMargin;
    int contentHeight = std::max(textHeight, hasIcon(type) ? kIconSize : 0);
    layout.width = std::max(kMinWidth, layout.textX + textWidth + kMargin);
    layout.height = kMargin + contentHeight + kMargin + kButtonHeight + kMargin;
    // At the minimum width of 240 the button starts at (240 - 80) / 2 = 80.
    layout.buttonX = (layout.width - kButtonWidth) / 2;
    layout.buttonY = layout.height - kMargin - kButtonHeight;
    return layout;
}

// The fallback is used when the server can't supply the colour, so callers pass black or white
// according to what is drawn on top or underneath.
unsigned long namedColour(Display* display, const char* name, unsigned long fallback) {
    XColor exact, screen;
    Colormap map = DefaultColormap(display, DefaultScreen(display));
    if (XAllocNamedColor(display, map, name, &screen, &exact)) return screen.pixel;
    return fallback;
}

// Repaints the whole box from the background up, so it needs no knowledge of what was damaged or
// which state was shown before. The order matters: each later shape covers the earlier ones.
void drawBox(Display* display, Window window, GC gc, XFontStruct* font, const Layout& layout,
             const std::vector<std::string>& lines, UINT type, bool pressed) {
    int screen = DefaultScreen(display);
    unsigned long black = BlackPixel(display, screen);
    unsigned long white = WhitePixel(display, screen);
    XSetForeground(display, gc, namedColour(display, "gray85", white));
    XFillRectangle(display, window, gc, 0, 0, layout.width, layout.height);

    if (hasIcon(type)) {
        // Any icon value other than MB_ICONERROR gets the gold disc with an exclamation mark.
        bool error = (type & 0xF0) == MB_ICONERROR;
        XSetForeground(display, gc, namedColour(display, error ? "red3" : "gold", black));
        // X measures arcs in 1/64 degree, so 360 * 64 is a full circle.
        XFillArc(display, window, gc, kMargin, kMargin, kIconSize, kIconSize, 0, 360 * 64);
        XSetForeground(display, gc, error ? white : black);
        const char* mark = error ? "X" : "!";
        int markWidth = XTextWidth(font, mark, 1);
        XDrawString(display, window, gc, kMargin + (kIconSize - markWidth) / 2,
                    kMargin + (kIconSize + font->ascent - font->descent) / 2, mark, 1);
    }

    XSetForeground(display, gc, black);
    for (size_t i = 0; i < lines.size(); ++i) {
        // XDrawString takes the y of the baseline, not of the top edge, so the ascent is added to
        // the top of each line.
        int y = layout.textY + font->ascent + static_cast<int>(i) * layout.lineHeight;
        XDrawString(display, window, gc, layout.textX, y, lines[i].c_str(),
                    static_cast<int>(lines[i].size()));
    }

    XSetForeground(
        display, gc,
        pressed ? namedColour(display, "gray65", black) : namedColour(display, "gray95", white));
    XFillRectangle(display, window, gc, layout.buttonX, layout.buttonY, kButtonWidth,
                   kButtonHeight);
    XSetForeground(display, gc, black);
    // XDrawRectangle outlines one pixel more than the width and height it is given; the -1 keeps
    // the border on the filled area.
    XDrawRectangle(display, window, gc, layout.buttonX, layout.buttonY, kButtonWidth - 1,
                   kButtonHeight - 1);
    const char* label = "OK";
    int labelWidth = XTextWidth(font, label, 2);
    XDrawString(display, window, gc, layout.buttonX + (kButtonWidth - labelWidth) / 2,
                layout.buttonY + (kButtonHeight + font->ascent - font->descent) / 2, label, 2);
    // Sends the buffered requests now, so the picture doesn't wait for the next call that reads
    // events.
    XFlush(display);
}

// The right and bottom edges are exclusive: a button at x 80 covers 80 to 159, exactly the filled
// pixels.
bool insideButton(const Layout& layout, int x, int y) {
    return x >= layout.buttonX && x < layout.buttonX + kButtonWidth && y >= layout.buttonY &&
           y < layout.buttonY + kButtonHeight;
}

void setTitle(Display* display, Window window, const char* caption) {
    XStoreName(display, window, caption);
    // XStoreName sets the older WM_NAME property; _NET_WM_NAME carries the same bytes marked as
    // UTF-8 for window managers that read it.
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption),
                    static_cast<int>(std::strlen(caption)));
    XClassHint classHint;
    // Writable arrays, because the fields of XClassHint are plain char pointers.
    char resName[] = "tarnwick-messagebox";
    char resClass[] = "TarnwickMessageBox";
    classHint.res_name = resName;
    classHint.res_class = resClass;
    XSetClassHint(display, window, &classHint);
    Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Format 32 means an array of C longs to Xlib, even where long has 64 bits. Atom is an
    // unsigned long, so its address can be passed directly.
    XChangeProperty(display, window, windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
}

// Runs the dialog's own event loop until it is answered.
void runBox(Display* display, const char* text, const char* caption, UINT type) {
    int screen = DefaultScreen(display);
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    // All measuring and drawing needs this font, so without it the function returns before a
    // window is created.
    if (!font) return;
    std::vector<std::string> lines = splitLines(text);
    Layout layout = layOut(font, lines, type);
    // Centred on the screen; a box larger than the screen starts at 0, so its top left corner
    // stays visible.
    int x = std::max(0, (DisplayWidth(display, screen) - layout.width) / 2);
    int y = std::max(0, (DisplayHeight(display, screen) - layout.height) / 2);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, screen);
    // Selected at creation, before the window is mapped, so the first MapNotify and Expose can't
    // be missed. StructureNotifyMask delivers both MapNotify and DestroyNotify.
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), x, y, layout.width,
                                  layout.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixel | CWEventMask, &attributes);
    setTitle(display, window, caption);

    XSizeHints sizeHints{};
    sizeHints.flags = PPosition | PMinSize | PMaxSize;
    sizeHints.x = x;
    sizeHints.y = y;
    // Equal minimum and maximum ask the window manager to keep the size fixed, since the layout is
    // never computed again.
    sizeHints.min_width = sizeHints.max_width = layout.width;
    sizeHints.min_height = sizeHints.max_height = layout.height;
    XSetWMNormalHints(display, window, &sizeHints);
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(display, window, &wmHints);
    // Announces that the box handles closing itself: the close button then arrives as a
    // ClientMessage. Without this a window manager would typically cut the display connection, and
    // Xlib's default reaction to that ends the process.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetFont(display, gc, font->fid);
    XMapRaised(display, window);

    bool pressed = false;
    bool answered = false;
    bool destroyed = false;
    while (!answered) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify:
            // Without a window manager nobody else gives the box the keyboard.
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            break;
        case Expose:
            // One uncovering can send several Expose events; count tells how many still follow. As
            // drawBox repaints everything, only the last one needs a redraw.
            if (event.xexpose.count == 0)
                drawBox(display, window, gc, font, layout, lines, type, pressed);
            break;
        case KeyPress: {
            // Index 0 is the key's symbol without Shift or other modifiers, so these keys answer
            // the box whatever modifiers are held.
            KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                answered = true;
            break;
        }
        case ButtonPress:
            if (event.xbutton.button == Button1 &&
                insideButton(layout, event.xbutton.x, event.xbutton.y)) {
                pressed = true;
                drawBox(display, window, gc, font, layout, lines, type, pressed);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && pressed) {
                // Only a press and a release both on the button answer the box. Releasing
                // elsewhere cancels the press, and the button is drawn raised again.
                answered = insideButton(layout, event.xbutton.x, event.xbutton.y);
                pressed = false;
                if (!answered) drawBox(display, window, gc, font, layout, lines, type, pressed);
            }
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) answered = true;
            break;
        case DestroyNotify:
            // Someone else destroyed it: that closes the box as well.
            answered = destroyed = true;
            break;
        default: break;
        }
    }
    XFreeGC(display, gc);
    // Destroying a window that is already gone would raise a BadWindow error, which ends the
    // program under Xlib's default handler.
    if (!destroyed) XDestroyWindow(display, window);
    XFreeFont(display, font);
    XSync(display, False);
}

}  // namespace

void setMessageBoxHandler(MessageBoxHandler handler) { messageBoxSeam.messageBoxHandler = handler; }

// Without a handler the result is IDOK however the box was closed, and also when no display can be
// opened. The window argument is ignored. Null texts are replaced before the handler is called, so
// it never receives null.
int showMessageBox(HWND, const char* text, const char* caption, UINT type) {
    if (!text) text = "";
    if (!caption) caption = "Error";
    if (messageBoxSeam.messageBoxHandler)
        return messageBoxSeam.messageBoxHandler(text, caption, type);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return IDOK;
    runBox(display, text, caption, type);
    XCloseDisplay(display);
    return IDOK;
}
