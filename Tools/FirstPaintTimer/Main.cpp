// first-paint-timer WINDOW_NAME X Y PROGRAM [ARGUMENTS...]
// Starts PROGRAM, polls the X display every millisecond for a top-level window named WINDOW_NAME
// and prints the milliseconds from the start until the pixel at (X, Y) of that window is no longer
// black, that is, until the program has painted it. The program's output is discarded. Ends the program with
// SIGTERM and waits for it. Exits 1 when nothing is painted within 20 seconds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
Window findWindow(Display* display, Window parent, const std::string& name)
{
    Window root, ancestor;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &ancestor, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        // The name may be UTF8_STRING, which XFetchName does not return; compare the bytes.
        XTextProperty property;
        if (XGetWMName(display, children[i], &property) != 0 && property.value != nullptr)
        {
            if (name == std::string(reinterpret_cast<const char*>(property.value), property.nitems))
                found = children[i];
            XFree(property.value);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool isPainted(Display* display, Window window, int x, int y)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    if (x >= attributes.width || y >= attributes.height)
        return false;
    // Read from the screen: the window's own visual may not allow reading it directly.
    int screenX = 0, screenY = 0;
    Window unused;
    XTranslateCoordinates(display, window, attributes.root, x, y, &screenX, &screenY, &unused);
    XImage* image = XGetImage(display, attributes.root, screenX, screenY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const auto pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xffffff) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s WINDOW_NAME X Y PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        // The program's own output would mix with the figure.
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execv(argv[4], argv + 4);
        std::perror("execv");
        _exit(127);
    }

    int result = 1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    {
        const Window window = findWindow(display, DefaultRootWindow(display), name);
        if (window != 0 && isPainted(display, window, x, y))
        {
            const auto elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
            std::printf("%.1f\n", elapsed.count());
            result = 0;
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child)
        {
            std::fprintf(stderr, "the program ended with status %d before painting\n", status);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return result;
}
