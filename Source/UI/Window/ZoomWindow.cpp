/*
 * Keeps a window's bounds, its maximised flag and the scale of its content in step. The
 * constructor sets the size limits, wraps the content in a ContentZoom and then restores the saved
 * bounds; the destructor saves them again. Every size change arrives in resized(), which drops the
 * maximised flag unless suppressMaximizeReset is set, so code that sets bounds and wants to keep
 * the flag must raise it first. The placement arithmetic is left to WindowPlacement.
 */
#include "UI/Window/ZoomWindow.h"

#include "UI/Window/WindowPlacement.h"

#include <algorithm>

namespace
{
// Marks a missing coordinate; either one having this value is enough for the window to be centred.
constexpr int noSavedPosition = -100;

const juce::Displays::Display* primaryDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
}

double aspectOf(juce::Rectangle<int> area)
{
    return static_cast<double>(area.getWidth()) / std::max(area.getHeight(), 1);
}
} // namespace

ContentZoom::ContentZoom(juce::Component* contentToZoom) : content(contentToZoom)
{
    // resized() may run from here, so content has to be set already, as the initialiser does.
    setSize(content->getWidth(), content->getHeight());
    addAndMakeVisible(content);
}

void ContentZoom::resized()
{
    // Width alone decides the scale: content 800 wide in a component 1200 wide is drawn at 1.5.
    // The height matches because the window keeps the content's aspect ratio. A transform leaves
    // getWidth() of the content unchanged, so repeated calls do not add up.
    const auto scale = static_cast<float>(static_cast<double>(getWidth()) / std::max(content->getWidth(), 1));
    content->setTransform(juce::AffineTransform::scale(scale));
}

ZoomWindow::ZoomWindow(const juce::String& name, juce::PropertiesFile* settingsFile,
                       juce::Component* ownedContent, juce::Colour backgroundColour, int width, int height,
                       int minimumWidth, int minimumHeight)
    : juce::ResizableWindow(name, backgroundColour, true), settings(settingsFile), content(ownedContent),
      contentAspect(static_cast<double>(width) / height)
{
    setUsingNativeTitleBar(false);
    setResizable(true, true);
    // The window passes the keys to its content: when it is activated, the control that had the
    // focus keeps it instead of the window taking it.
    setWantsKeyboardFocus(false);

    auto maximumWidth = 2 * width;
    auto maximumHeight = 2 * height;
    if (const auto* display = primaryDisplay())
    {
        const auto area = display->userArea;
        maximumWidth = std::min(area.getWidth(), maximumWidth);
        maximumHeight = std::min(area.getHeight(), maximumHeight);
    }
    // The same limits are kept twice: here for interactive resizing, and in sizeLimits for
    // WindowPlacement. Change them together, or a restored window could have a size that dragging
    // does not allow.
    onScreen.setSizeLimits(minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    onScreen.setFixedAspectRatio(contentAspect);
    setConstrainer(&onScreen);
    sizeLimits = {contentAspect, {minimumWidth, minimumHeight}, {maximumWidth, maximumHeight}};
    setSize(width, height);
    // The window owns the ContentZoom, while the content itself stays with the unique_ptr. Passing
    // true makes the window follow the size of the ContentZoom.
    setContentOwned(new ContentZoom(content.get()), true);

    // restoreBounds reads isMaximized and then sets the bounds; without this, the resized() call
    // that follows would clear the flag again.
    suppressMaximizeReset = true;
    restoreBounds(width, height);
    suppressMaximizeReset = false;
}

ZoomWindow::~ZoomWindow()
{
    // The bounds are saved while the window is still intact. The ContentZoom holds a plain pointer
    // to the content, so it has to go before the content does.
    saveBounds();
    clearContentComponent();
    content.reset();
}

void ZoomWindow::restoreBounds(int width, int height)
{
    const auto screens = WindowPlacement::screenUserAreas();
    if (settings == nullptr || screens.empty())
    {
        centreWithSize(width, height);
        return;
    }

    // Without a saved size the screen chooses the first one.
    auto size = WindowPlacement::firstSize({width, height}, screens.front(), sizeLimits);
    // Both keys are needed; a lone width or height is ignored in favour of the first size.
    if (settings->containsKey("windowWidth") && settings->containsKey("windowHeight"))
        size = {settings->getIntValue("windowWidth", width), settings->getIntValue("windowHeight", height)};
    const auto x = settings->getIntValue("windowX", noSavedPosition);
    const auto y = settings->getIntValue("windowY", noSavedPosition);
    isMaximized = settings->getIntValue("isMaximized", 0) != 0;
    if (isMaximized)
    {
        // Fitted to the screen these bounds lie on, which need not be the one the maximised window
        // is on. Keys that are missing give the default size at the origin.
        const auto before =
            WindowPlacement::withinReach({settings->getIntValue("boundsBeforeMaximize_x", 0),
                                          settings->getIntValue("boundsBeforeMaximize_y", 0),
                                          settings->getIntValue("boundsBeforeMaximize_w", width),
                                          settings->getIntValue("boundsBeforeMaximize_h", height)});
        boundsBeforeMaximize =
            WindowPlacement::fittedInto(before, WindowPlacement::userAreaFor(before, screens), sizeLimits);
    }

    // The size is still used, but on the first screen and centred. Maximising needs a position to
    // choose a screen, so the flag read above is dropped.
    if (x == noSavedPosition || y == noSavedPosition)
    {
        const auto fitted = WindowPlacement::fittedInto({0, 0, size.x, size.y}, screens.front(), sizeLimits);
        centreWithSize(fitted.getWidth(), fitted.getHeight());
        isMaximized = false;
        return;
    }
    // Screens change between runs: the window comes back whole on one that exists now.
    const auto saved = WindowPlacement::withinReach({x, y, size.x, size.y});
    const auto area = WindowPlacement::userAreaFor(saved, screens);
    if (isMaximized)
        // Maximised bounds exceed the resize limits by design; the constrainer would shrink them.
        setBounds(maximisedBounds(saved, area, contentAspect, aspectOf(area)));
    else
        setBoundsConstrained(WindowPlacement::fittedInto(saved, area, sizeLimits));
}

void ZoomWindow::saveBounds() const
{
    if (settings == nullptr)
        return;

    const auto bounds = getBounds();
    settings->setValue("windowX", bounds.getX());
    settings->setValue("windowY", bounds.getY());
    settings->setValue("windowWidth", bounds.getWidth());
    settings->setValue("windowHeight", bounds.getHeight());
    // While maximised, the values above are the maximised bounds. The next start uses their
    // position to find the screen and works out the size afresh; the bounds below are read back
    // only when this flag is set.
    settings->setValue("isMaximized", isMaximized ? 1 : 0);
    settings->setValue("boundsBeforeMaximize_x", boundsBeforeMaximize.getX());
    settings->setValue("boundsBeforeMaximize_y", boundsBeforeMaximize.getY());
    settings->setValue("boundsBeforeMaximize_w", boundsBeforeMaximize.getWidth());
    settings->setValue("boundsBeforeMaximize_h", boundsBeforeMaximize.getHeight());
}

juce::Rectangle<int> ZoomWindow::maximisedBounds(juce::Rectangle<int> current, juce::Rectangle<int> area,
                                                 double contentAspect, double screenAspect)
{
    int width, height;
    // The side that hits the screen first is filled. On 1920x1080, an aspect of 2 gives 1920x960
    // and an aspect of 1.5 gives 1620x1080. The cast rounds down, so the derived side does not
    // outgrow the area.
    if (contentAspect > screenAspect)
    {
        width = area.getWidth();
        height = static_cast<int>(area.getWidth() / contentAspect);
    }
    else
    {
        height = area.getHeight();
        width = static_cast<int>(contentAspect * area.getHeight());
    }

    // Moves left only if the right edge sticks out: x 500 with width 1620 in an area ending at
    // 1920 becomes 300. The left edge has the last word; y works the same way.
    auto x = current.getX();
    if (x + width > area.getRight())
        x = area.getRight() - width;
    x = std::max(x, area.getX());

    auto y = current.getY();
    if (y + height > area.getBottom())
        y = area.getBottom() - height;
    y = std::max(y, area.getY());

    return {x, y, width, height};
}

void ZoomWindow::toggleMaximised()
{
    const auto screens = WindowPlacement::screenUserAreas();
    if (screens.empty())
        return;

    // Both branches set bounds, and the resized() call this causes must not clear the flag flipped
    // below.
    suppressMaximizeReset = true;
    const auto wasMaximized = isMaximized;
    isMaximized = !isMaximized;

    if (wasMaximized)
    {
        // The screen may have shrunk since: the restored window stays on it.
        const auto area = WindowPlacement::userAreaFor(boundsBeforeMaximize, screens);
        setBounds(WindowPlacement::fittedInto(boundsBeforeMaximize, area, sizeLimits));
    }
    else
    {
        // Must be taken before setBounds replaces the bounds. If the user resizes a maximised
        // window, the flag is cleared, so the next toggle comes here again and remembers that new
        // size.
        boundsBeforeMaximize = getBounds();
        const auto area = WindowPlacement::userAreaFor(getBounds(), screens);
        setBounds(maximisedBounds(getBounds(), area, contentAspect, aspectOf(area)));
    }
    suppressMaximizeReset = false;
}

void ZoomWindow::minimise()
{
    setMinimised(true);
}

void ZoomWindow::resized()
{
    // A resize from outside, such as a drag of the corner, ends the maximised state; a mere move
    // does not come through here.
    if (!suppressMaximizeReset)
        isMaximized = false;
    // The base class lays out the content component, which makes ContentZoom rescale.
    juce::ResizableWindow::resized();
}
