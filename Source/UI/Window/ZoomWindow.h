#pragma once

#include "UI/Window/OnScreenConstrainer.h"
#include "UI/Window/PendingXEventPump.h"
#include "UI/Window/WindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Holds a fixed-size component and scales it uniformly so that it fills this component's width.
// The content keeps its own bounds; only its transform changes, so it is drawn and hit-tested at
// the scaled size. GUI thread only.
class ContentZoom : public juce::Component
{
public:
    // content is not owned and must outlive this component; it becomes a visible child.
    explicit ContentZoom(juce::Component* content);

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    juce::Component* content;
};

// The editor's top-level window: no native title bar, a bottom-right corner resizer keeping the
// content's aspect ratio, uniform scaling of the content, a maximise toggle, and its bounds and
// maximised state remembered in the settings. The corner resizer and drags that go through the
// window's constrainer keep it on its screen. GUI thread only.
class ZoomWindow : public juce::ResizableWindow
{
public:
    // settings is not owned and may be null (nothing is then read or written); it must outlive
    // the window. content is owned from here on and deleted with the window. width and height
    // are the content's default size, which sets the aspect ratio; the window can grow to twice
    // that size (or the primary display's user area) and shrink to the minimum size.
    ZoomWindow(const juce::String& name, juce::PropertiesFile* settings, juce::Component* content,
               juce::Colour backgroundColour, int width, int height, int minimumWidth, int minimumHeight);
    // Writes the window's bounds and maximised state to the settings, then deletes the content.
    ~ZoomWindow() override;

    // Switches between the largest size the user area of the window's screen allows at the
    // content's aspect ratio and the bounds the window had before, fitted to that screen now.
    void toggleMaximised();
    void minimise();

    // The bounds a window at current takes when maximised on a display whose user area is
    // userArea: as large as fits at contentAspect (screenAspect decides which side fills), moved
    // only as far as needed to stay inside the area.
    static juce::Rectangle<int> maximisedBounds(juce::Rectangle<int> current, juce::Rectangle<int> userArea,
                                                double contentAspect, double screenAspect);

    bool isMaximisedState() const { return isMaximized; }
    juce::Rectangle<int> getBoundsBeforeMaximise() const { return boundsBeforeMaximize; }

    void resized() override;
    // The skin draws the window's edges: the content fills the whole window.
    juce::BorderSize<int> getBorderThickness() override { return {}; }

private:
    void restoreBounds(int width, int height);
    void saveBounds() const;

    juce::PropertiesFile* settings;
    std::unique_ptr<juce::Component> content;
    juce::Rectangle<int> boundsBeforeMaximize;
    bool isMaximized = false;
    bool suppressMaximizeReset = false;
    double contentAspect;
    WindowPlacement::Limits sizeLimits{};
    OnScreenConstrainer onScreen;
    PendingXEventPump xEventPump{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZoomWindow)
};
