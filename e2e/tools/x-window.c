/* Finds the top-level X window of a process (by _NET_WM_PID and title) and either asks it to close the way a
 * window manager's close button does (WM_DELETE_WINDOW) or prints whether it is mapped.
 * Usage: x-window close|state <pid> <title> */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Returns -1 when the property is absent or empty, which matches no real process id. */
static long window_pid(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    /* True asks for an existing atom only, so None comes back when nobody on this display has used
       the name. */
    Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property != None && XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                                               &count, &after, &data) == Success && data != NULL)
    {
        /* Xlib hands out 32-bit property items as longs, even where a long has 64 bits, hence the
           unsigned long read below. */
        if (count == 1)
            pid = (long)*(unsigned long*)data;
        XFree(data);
    }
    return pid;
}

static int has_title(Display* display, Window window, const char* title)
{
    char* name = NULL;
    /* The order of the tests keeps strcmp away from a null name. The title must match exactly,
       including case. */
    int match = XFetchName(display, window, &name) && name != NULL && strcmp(name, title) == 0;
    if (name != NULL)
        XFree(name);
    return match;
}

/* Searches depth first, testing a window before its children, because a window manager may wrap a
   client's window in a frame of its own. The first match wins. */
static Window find(Display* display, Window parent, long pid, const char* title)
{
    Window root, up, *children = NULL, found = None;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return None;
    /* The loop ends on the first hit instead of returning, so the child list is still freed below. */
    for (unsigned int i = 0; i < count && found == None; ++i)
    {
        if (window_pid(display, children[i]) == pid && has_title(display, children[i], title))
            found = children[i];
        else
            found = find(display, children[i], pid, title);
    }
    if (children != NULL)
        XFree(children);
    return found;
}

/* Exit codes: 0 when the command was carried out, 1 when no window matches, 2 for wrong arguments
   or no display. */
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: x-window close|state|id <pid> <title>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
    {
        fprintf(stderr, "no display\n");
        return 2;
    }
    Window window = find(display, DefaultRootWindow(display), atol(argv[2]), argv[3]);
    if (window == None)
    {
        printf("missing\n");
        return 1;
    }
    if (strcmp(argv[1], "id") == 0)
    {
        printf("0x%lx\n", (unsigned long)window);
    }
    else if (strcmp(argv[1], "state") == 0)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        /* IsViewable needs the window and its ancestors to be mapped, so a mapped window inside an
           unmapped parent also prints "unmapped". */
        printf("%s\n", attributes.map_state == IsViewable ? "viewable" : "unmapped");
    }
    else
    {
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        /* Format 32 means the data is read as longs: the protocol atom first, then a timestamp. */
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        /* With an empty event mask the event goes to the client that created the window. That
           client decides what to do, so exit code 0 does not mean the window has closed. */
        XSendEvent(display, window, False, NoEventMask, &event);
        /* XSendEvent puts the request in Xlib's output buffer, and the flush passes it on to the
           server. */
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
