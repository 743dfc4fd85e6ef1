/*
 * Drives a ZoomWindow on a live X display and checks its size, position, maximised state and
 * content scaling. Most tests open a window over a temporary settings file, move it or drag its
 * corner resizer with synthetic mouse events, then compare its bounds. Closing the window is what
 * writes its state to the settings, so the restart tests destroy it, reopen the file from disk and
 * open a second window. The bounds arithmetic is also tested directly, with fixed screens in place
 * of the real one. The last test feeds a click through Xlib's own queue to check that the message
 * loop notices it.
 */
#include "UI/Window/OnScreenConstrainer.h"
#include "UI/Window/ZoomWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Initialising this variable is what registers the environment before the tests start; GoogleTest
// then owns the object and deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment(new JuceGUIEnvironment);

constexpr int defaultWidth = 640;
constexpr int defaultHeight = 426;

// Settings may be null, for a window that neither restores nor records anything. Otherwise they
// must outlive the window, which writes to them when it is destroyed. The messages are pumped
// until the window is showing, because the X server maps it asynchronously.
std::unique_ptr<ZoomWindow> openWindow(juce::PropertiesFile* settings)
{
    auto* content = new juce::Component();
    content->setSize(defaultWidth, defaultHeight);
    auto window = std::make_unique<ZoomWindow>("Lowrig Editor", settings, content, juce::Colours::black,
                                               defaultWidth, defaultHeight, 320, 213);
    window->setVisible(true);
    EXPECT_TRUE(dispatchUntil([&] { return window->isShowing(); }));
    return window;
}

// Throws instead of returning null, so a window without a resizer fails the one test, as
// GoogleTest reports the exception, and no caller has to check.
juce::Component& cornerResizer(ZoomWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*>(child))
            return *corner;
    throw std::runtime_error("the window has no corner resizer");
}

// Positions are relative to the resizer, so the drag starts at (5, 5) inside it and asks for a
// size change of dx by dy in a single step, before limits and aspect ratio are applied.
void dragCorner(ZoomWindow& window, float dx, float dy)
{
    dragComponent(cornerResizer(window), {5, 5}, {5 + dx, 5 + dy});
}

// The settings are a member so that they outlive a window local to the test body, whose destructor
// still writes to them. A failed assertion in SetUp keeps the body from running without a display.
class ZoomWindowTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(primaryUserArea().isEmpty()) << "needs an X server"; }

    TemporarySettings settings;
};
} // namespace

TEST_F(ZoomWindowTest, FirstStartShowsASizeForTheScreenCentredAndRecordsItsPositionOnClose)
{
    auto window = openWindow(&settings.get());
    const auto bounds = window->getBounds();
    const auto expected = firstWindowSizeFor(primaryUserArea());
    ASSERT_TRUE(expected.has_value()) << "no expectation for a screen of " << primaryUserArea().toString();
    EXPECT_EQ(bounds.getWidth(), expected->x);
    EXPECT_EQ(bounds.getHeight(), expected->y);
    // One pixel of tolerance covers integer halving: a window 639 high placed at y 180 on an area
    // 1000 high has its centre at 180 + 319 = 499, not 500.
    EXPECT_NEAR(bounds.getCentreX(), primaryUserArea().getCentreX(), 1);
    EXPECT_NEAR(bounds.getCentreY(), primaryUserArea().getCentreY(), 1);
    EXPECT_FALSE(window->isMaximisedState());

    window.reset();
    // The fallback of -1 tells a missing key from a stored 0, which matters most for isMaximized,
    // where 0 is the expected value.
    EXPECT_EQ(settings.get().getIntValue("windowX", -1), bounds.getX());
    EXPECT_EQ(settings.get().getIntValue("windowY", -1), bounds.getY());
    EXPECT_EQ(settings.get().getIntValue("isMaximized", -1), 0);
}

TEST_F(ZoomWindowTest, WindowWithoutSettingsIsCentredAtTheDefaultSize)
{
    // Without settings the size does not follow the screen: where a first start with settings
    // gives 960 x 639, this window still opens at 640 x 426.
    auto window = openWindow(nullptr);
    EXPECT_EQ(window->getWidth(), defaultWidth);
    EXPECT_EQ(window->getHeight(), defaultHeight);
    EXPECT_NEAR(window->getBounds().getCentreX(), primaryUserArea().getCentreX(), 1);
}

TEST_F(ZoomWindowTest, AnUnsavedCoordinateCentresTheWindowWithTheSavedSize)
{
    // A windowX of -100 counts as not saved. That one coordinate is enough to drop the valid
    // windowY of 40 too, while the saved size is kept.
    settings.get().setValue("windowX", -100);
    settings.get().setValue("windowY", 40);
    settings.get().setValue("windowWidth", 960);
    settings.get().setValue("windowHeight", 639);

    auto window = openWindow(&settings.get());
    EXPECT_EQ(window->getWidth(), 960);
    EXPECT_EQ(window->getHeight(), 639);
    EXPECT_NEAR(window->getBounds().getCentreX(), primaryUserArea().getCentreX(), 1);
    EXPECT_NEAR(window->getBounds().getCentreY(), primaryUserArea().getCentreY(), 1);
}

TEST_F(ZoomWindowTest, SavedBoundsPassTheLimitsAndTheAspectRatio)
{
    settings.get().setValue("windowX", 30);
    settings.get().setValue("windowY", 40);
    // 100 x 100 breaks both rules at once: it is below the 320 x 213 minimum and its ratio is 1
    // instead of about 1.502. The position is valid and must survive the correction.
    settings.get().setValue("windowWidth", 100);
    settings.get().setValue("windowHeight", 100);

    auto window = openWindow(&settings.get());
    EXPECT_EQ(window->getX(), 30);
    EXPECT_EQ(window->getY(), 40);
    EXPECT_GE(window->getWidth(), 320);
    EXPECT_GE(window->getHeight(), 213);
    EXPECT_NEAR(static_cast<double>(window->getWidth()) / window->getHeight(), 640.0 / 426.0, 0.01);
}

TEST_F(ZoomWindowTest, TheNineKeysBringTheWindowBackAfterARestart)
{
    auto window = openWindow(&settings.get());
    // 960 x 639 is exactly 1.5 times the default size, so the aspect ratio leaves it alone, and at
    // (200, 150) it ends at (1160, 789), inside even a 1280 x 800 screen.
    window->setBounds(200, 150, 960, 639);
    window.reset();

    EXPECT_EQ(settings.get().getIntValue("windowX"), 200);
    EXPECT_EQ(settings.get().getIntValue("windowY"), 150);
    EXPECT_EQ(settings.get().getIntValue("windowWidth"), 960);
    EXPECT_EQ(settings.get().getIntValue("windowHeight"), 639);
    EXPECT_EQ(settings.get().getIntValue("isMaximized", -1), 0);
    for (const auto* key : {"boundsBeforeMaximize_x", "boundsBeforeMaximize_y", "boundsBeforeMaximize_w",
                            "boundsBeforeMaximize_h"})
        EXPECT_TRUE(settings.get().containsKey(key)) << key;

    // The window has to be gone by now: reopen() destroys the old PropertiesFile, to which the
    // window would still write on closing.
    settings.reopen();
    window = openWindow(&settings.get());
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(200, 150, 960, 639));
    EXPECT_FALSE(window->isMaximisedState());
}

TEST_F(ZoomWindowTest, TheCornerResizerKeepsTheLimitsAndTheAspectRatio)
{
    auto window = openWindow(&settings.get());
    window->setTopLeftPosition(20, 20);
    const auto area = primaryUserArea();
    const auto maximumWidth = std::min(area.getWidth(), 2 * defaultWidth);
    const auto maximumHeight = std::min(area.getHeight(), 2 * defaultHeight);

    // Even from 1280 x 852 this asks for less than the minimum. Both sides can land on it exactly
    // because 320 x 213 is half of 640 x 426.
    dragCorner(*window, -1000, -1000);
    EXPECT_EQ(window->getWidth(), 320);
    EXPECT_EQ(window->getHeight(), 213);

    dragCorner(*window, 3000, 3000);
    EXPECT_LE(window->getWidth(), maximumWidth);
    EXPECT_LE(window->getHeight(), maximumHeight);
    EXPECT_TRUE(window->getWidth() == maximumWidth || window->getHeight() == maximumHeight);

    window->setSize(defaultWidth, defaultHeight);
    // A purely horizontal drag: the width becomes 640 + 160 = 800 and the height follows to about
    // 532, although dy is 0.
    dragCorner(*window, 160, 0);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_NEAR(window->getHeight(), 800 * 426 / 640, 1);
}

TEST_F(ZoomWindowTest, TheCornerResizerStopsAtTheScreensEdgesKeepingTheTopLeftCorner)
{
    auto window = openWindow(&settings.get());
    const auto area = primaryUserArea();
    // Leaves room for 700 x 500. At the aspect ratio 700 wide needs about 466 high, so the right
    // edge is the one that limits the window.
    const juce::Point<int> topLeft{area.getRight() - 700, area.getBottom() - 500};
    window->setTopLeftPosition(topLeft);

    dragCorner(*window, 3000, 3000);
    EXPECT_TRUE(area.contains(window->getBounds())) << window->getBounds().toString();
    EXPECT_EQ(window->getPosition(), topLeft);
    EXPECT_GE(window->getWidth(), 640) << "the window does not shrink below where it was";
    EXPECT_NEAR(window->getHeight(), window->getWidth() * 426.0 / 640.0, 1.0);

    // Starts from a window the previous drag has already stopped, so a further pull must neither
    // push it over the edge nor shift its corner.
    dragCorner(*window, 3000, 0);
    EXPECT_TRUE(area.contains(window->getBounds())) << window->getBounds().toString();
    EXPECT_EQ(window->getPosition(), topLeft);
}

TEST(OnScreenConstrainer, MovesStopAtTheEdgesAndResizesShrinkToTheRoomLeft)
{
    OnScreenConstrainer constrainer;
    constrainer.setSizeLimits(320, 213, 1280, 852);
    constrainer.setFixedAspectRatio(640.0 / 426.0);
    const juce::Rectangle<int> screen{0, 0, 1920, 1080};
    const juce::Rectangle<int> old{1000, 500, 640, 426};
    struct Case
    {
        juce::Rectangle<int> wanted;
        bool stretchingBottomRight;
        // The move to (1500, 900) stops at 1920 - 640 = 1280 and 1080 - 426 = 654. The last case
        // fits the 920 x 580 of room and comes back unchanged.
        juce::Rectangle<int> expected;
    };
    // A move keeps the size; a resize from the bottom-right corner keeps the top-left corner and
    // the aspect ratio: 1920 - 1000 = 920 wide leaves 580 of the 1080 - 500 = 580 high, 871 wide.
    for (const auto& c : {Case{{1500, 900, 640, 426}, false, {1280, 654, 640, 426}},
                          Case{{-300, -50, 640, 426}, false, {0, 0, 640, 426}},
                          Case{{1000, 500, 1200, 799}, true, {1000, 500, 871, 580}},
                          Case{{1000, 500, 700, 466}, true, {1000, 500, 700, 466}}})
    {
        // checkBounds corrects the rectangle in place, so it gets a copy. The four flags are top,
        // left, bottom and right; setting the last two together means the bottom-right corner.
        auto bounds = c.wanted;
        constrainer.checkBounds(bounds, old, screen, false, false, c.stretchingBottomRight,
                                c.stretchingBottomRight);
        EXPECT_EQ(bounds, c.expected) << c.wanted.toString();
    }
}

TEST(ZoomWindowMaximisedBounds, FillsTheUserAreaAtTheContentAspectAndStaysInside)
{
    struct Case
    {
        juce::Rectangle<int> current, area, expected;
    };
    const double contentAspect = 640.0 / 426.0;
    // In the first case the area is wider than the content's aspect, so the height fills 875 and
    // the width is 875 * 640 / 426 = 1314, cut to a whole number; x stays at 100. From x 400 it
    // would overrun, so x becomes 1440 - 1314 = 126. The square area is filled by width instead:
    // 1000 wide, 665 high, with y held to at most 1000 - 665 = 335.
    const Case cases[] = {
        {{100, 100, 640, 426}, {0, 25, 1440, 875}, {100, 25, 1314, 875}},
        {{400, 100, 640, 426}, {0, 25, 1440, 875}, {126, 25, 1314, 875}},
        {{-50, 300, 640, 426}, {0, 0, 1920, 1080}, {0, 0, 1622, 1080}},
        {{10, 10, 640, 426}, {0, 0, 1000, 1000}, {0, 10, 1000, 665}},
        {{10, 500, 640, 426}, {0, 0, 1000, 1000}, {0, 335, 1000, 665}},
    };
    for (const auto& c : cases)
    {
        // The cast matters: in whole numbers 1440 / 875 is 1, which falls on the wrong side of the
        // content's 1.502.
        const auto screenAspect = static_cast<double>(c.area.getWidth()) / c.area.getHeight();
        EXPECT_EQ(ZoomWindow::maximisedBounds(c.current, c.area, contentAspect, screenAspect), c.expected)
            << c.area.toString();
    }
}

TEST_F(ZoomWindowTest, MaximiseFillsTheUserAreaAndTogglingRestoresTheBounds)
{
    auto window = openWindow(&settings.get());
    window->setBounds(100, 100, 640, 426);
    const auto area = primaryUserArea();
    const auto screenAspect = static_cast<double>(area.getWidth()) / area.getHeight();

    window->toggleMaximised();
    EXPECT_TRUE(window->isMaximisedState());
    // The expectation comes from the function under test above, so this checks only that the
    // toggle passes it the right bounds and area.
    EXPECT_EQ(window->getBounds(),
              ZoomWindow::maximisedBounds({100, 100, 640, 426}, area, 640.0 / 426.0, screenAspect));

    window->toggleMaximised();
    EXPECT_FALSE(window->isMaximisedState());
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 640, 426));
}

TEST_F(ZoomWindowTest, ResizingAMaximisedWindowEndsTheMaximisedState)
{
    auto window = openWindow(&settings.get());
    window->setBounds(100, 100, 640, 426);
    window->toggleMaximised();
    const auto maximised = window->getBounds();

    dragCorner(*window, -400, -400);
    EXPECT_FALSE(window->isMaximisedState());

    // The drag has ended the maximised state, so this toggle maximises again instead of restoring.
    // Only sizes are compared, since the position depends on where the window was before.
    window->toggleMaximised();
    EXPECT_TRUE(window->isMaximisedState());
    EXPECT_EQ(window->getWidth(), maximised.getWidth());
    EXPECT_EQ(window->getHeight(), maximised.getHeight());
}

TEST_F(ZoomWindowTest, QuittingWhileMaximisedRestartsMaximisedAndTheToggleRestores)
{
    auto window = openWindow(&settings.get());
    window->setBounds(100, 100, 640, 426);
    window->toggleMaximised();
    const auto maximised = window->getBounds();
    window.reset();
    EXPECT_EQ(settings.get().getIntValue("isMaximized"), 1);

    settings.reopen();
    window = openWindow(&settings.get());
    EXPECT_TRUE(window->isMaximisedState());
    EXPECT_EQ(window->getBounds(), maximised);
    // The second window never saw these bounds itself; they can only have come from the settings
    // file.
    EXPECT_EQ(window->getBoundsBeforeMaximise(), juce::Rectangle<int>(100, 100, 640, 426));

    window->toggleMaximised();
    EXPECT_FALSE(window->isMaximisedState());
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 640, 426));
}

TEST_F(ZoomWindowTest, TheContentScalesWithTheWindowWidth)
{
    auto* content = new juce::Component();
    content->setSize(defaultWidth, defaultHeight);
    ZoomWindow window("Lowrig Editor", nullptr, content, juce::Colours::black, defaultWidth, defaultHeight,
                      320, 213);
    window.setSize(960, 639);
    // The window's content component is a wrapper that takes the new size, while the content keeps
    // its 640 x 426 and is scaled by a transform of 960 / 640 = 1.5.
    EXPECT_EQ(window.getContentComponent()->getBounds(), juce::Rectangle<int>(0, 0, 960, 639));
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, defaultWidth, defaultHeight));
    EXPECT_FLOAT_EQ(content->getTransform().mat00, 1.5f);
    EXPECT_FLOAT_EQ(content->getTransform().mat11, 1.5f);
}

TEST(ContentZoom, AZoomOneAndAHalfTimesWiderMapsPointsAndHitsIntoTheContent)
{
    juce::Component content;
    content.setSize(defaultWidth, defaultHeight);
    juce::Component child;
    child.setBounds(190, 0, 20, 20);
    content.addAndMakeVisible(child);

    ContentZoom zoom(&content);
    EXPECT_EQ(zoom.getWidth(), defaultWidth);
    EXPECT_EQ(zoom.getHeight(), defaultHeight);
    zoom.setSize(960, 639);
    // JUCE's getComponentAt finds nothing in an invisible component, so the hit tests below need
    // this.
    zoom.setVisible(true);

    // Dividing by 1.5 takes (300, 15) to (200, 10), inside the child, which starts at x 190 and is
    // 20 wide. (270, 15) becomes (180, 10), left of the child, and hits the content.
    EXPECT_EQ(content.getLocalPoint(&zoom, juce::Point<int>(300, 15)), juce::Point<int>(200, 10));
    EXPECT_EQ(zoom.getComponentAt(300, 15), &child);
    EXPECT_EQ(zoom.getComponentAt(270, 15), &content);
}

namespace
{
// Counts releases, so a click registers only once the second of the two queued events has been
// delivered.
class ClickCounter : public juce::Component
{
public:
    void mouseUp(const juce::MouseEvent&) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST_F(ZoomWindowTest, AClickThatXlibHasAlreadyReadIsHandledWithoutFurtherXEvents)
{
    auto* content = new ClickCounter();
    content->setSize(defaultWidth, defaultHeight);
    ZoomWindow window("Lowrig Editor", nullptr, content, juce::Colours::black, defaultWidth, defaultHeight,
                      320, 213);
    window.setVisible(true);
    // An assertion that stops the test, because the peer is dereferenced below.
    ASSERT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    // Let the first paint finish, so that no reply or event of its own is still on its way.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

    queueClickInXlib(*window.getPeer(), {100, 100});
    // Nothing is left to read on the connection, so a loop that waited only for new data there
    // would never see the click and the wait would run out.
    EXPECT_TRUE(dispatchUntil([&] { return content->clicks == 1; }, std::chrono::milliseconds(3000)));
}
