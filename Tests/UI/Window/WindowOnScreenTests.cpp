// The window's restore rules on the screen the test runs on. CTest runs these on X servers of
// 1280 x 800, 1600 x 1000 and 2560 x 1600 pixels as well as on the suite's own.
#include "UI/Window/ZoomWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const auto* const environment = testing::AddGlobalTestEnvironment(new JuceGUIEnvironment);

constexpr double skinAspect = 640.0 / 426.0;

// The maximised window on a screen: as high as the screen when it is wider than the skin's
// aspect ratio (every screen here), as wide as the skin's aspect allows.
juce::Rectangle<int> maximisedOn(juce::Rectangle<int> screen)
{
    return {screen.getX(), screen.getY(), static_cast<int>(skinAspect * screen.getHeight()),
            screen.getHeight()};
}

class WindowOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        screen = primaryUserArea();
        ASSERT_FALSE(screen.isEmpty()) << "needs an X server";
    }

    std::unique_ptr<ZoomWindow> open()
    {
        auto* content = new juce::Component();
        content->setSize(640, 426);
        auto window = std::make_unique<ZoomWindow>("Lowrig Editor", &settings.get(), content,
                                                   juce::Colours::black, 640, 426, 320, 213);
        window->setVisible(true);
        EXPECT_TRUE(dispatchUntil([&] { return window->isShowing(); }));
        return window;
    }

    void save(juce::Rectangle<int> bounds)
    {
        settings.get().setValue("windowX", bounds.getX());
        settings.get().setValue("windowY", bounds.getY());
        settings.get().setValue("windowWidth", bounds.getWidth());
        settings.get().setValue("windowHeight", bounds.getHeight());
    }

    // The whole window, and so its title bar and close button, lies on the screen, at the
    // skin's aspect ratio and no larger than the resize limits.
    void expectWholeOnScreen(const ZoomWindow& window)
    {
        const auto bounds = window.getBounds();
        EXPECT_TRUE(screen.contains(bounds)) << bounds.toString() << " on " << screen.toString();
        EXPECT_NEAR(double(bounds.getWidth()) / bounds.getHeight(), skinAspect, 0.005) << bounds.toString();
        EXPECT_LE(bounds.getWidth(), std::min(screen.getWidth(), 1280));
        EXPECT_LE(bounds.getHeight(), std::min(screen.getHeight(), 852));
    }

    juce::Rectangle<int> screen;
    TemporarySettings settings;
};
} // namespace

TEST_F(WindowOnScreen, WithoutSavedBoundsTheScreenChoosesTheFirstSize)
{
    const auto expected = firstWindowSizeFor(screen);
    if (!expected.has_value())
        GTEST_SKIP() << "no expectation for a screen of " << screen.toString();
    auto window = open();
    EXPECT_EQ(window->getWidth(), expected->x);
    EXPECT_EQ(window->getHeight(), expected->y);
    expectWholeOnScreen(*window);
}

TEST_F(WindowOnScreen, BoundsSavedOffTheScreenComeBackWholeOnIt)
{
    for (const auto& saved :
         {juce::Rectangle<int>(5000, 4000, 640, 426), juce::Rectangle<int>(-3000, -2000, 640, 426),
          juce::Rectangle<int>(screen.getRight() - 16, screen.getBottom() - 24, 960, 639)})
    {
        save(saved);
        auto window = open();
        expectWholeOnScreen(*window);
        EXPECT_EQ(window->getWidth(), saved.getWidth()) << saved.toString();
        EXPECT_EQ(window->getHeight(), saved.getHeight()) << saved.toString();
        EXPECT_FALSE(window->isMaximisedState());
    }
}

TEST_F(WindowOnScreen, BoundsLargerThanTheScreenShrinkToItKeepingTheAspectRatio)
{
    save({0, 0, 4000, 2663});
    auto window = open();
    expectWholeOnScreen(*window);
    EXPECT_TRUE(window->getWidth() == std::min(screen.getWidth(), 1280) ||
                window->getHeight() == std::min(screen.getHeight(), 852))
        << window->getBounds().toString();
}

TEST_F(WindowOnScreen, AWindowMaximisedOnALargerScreenIsMaximisedOnThisOneAndRestoresInsideIt)
{
    save({0, 0, 3845, 2560});
    settings.get().setValue("isMaximized", 1);
    const juce::Rectangle<int> before{screen.getRight() - 100, screen.getBottom() - 100, 960, 639};
    settings.get().setValue("boundsBeforeMaximize_x", before.getX());
    settings.get().setValue("boundsBeforeMaximize_y", before.getY());
    settings.get().setValue("boundsBeforeMaximize_w", before.getWidth());
    settings.get().setValue("boundsBeforeMaximize_h", before.getHeight());

    auto window = open();
    EXPECT_TRUE(window->isMaximisedState());
    EXPECT_EQ(window->getBounds(), maximisedOn(screen));

    window->toggleMaximised();
    EXPECT_FALSE(window->isMaximisedState());
    expectWholeOnScreen(*window);
    EXPECT_EQ(window->getWidth(), 960);
    EXPECT_EQ(window->getHeight(), 639);
}

TEST_F(WindowOnScreen, BoundsSavedFarBeyondAnyScreenComeBackWholeOnItWhateverTheirSums)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // The first as a damaged settings file held them; the others reach the ends of an int.
    const juce::Rectangle<int> savedCases[] = {{50000, 50000, 960, 639},
                                               {most - 10, most - 10, 960, 639},
                                               {least, least, 960, 639},
                                               {most, least, most, most}};
    for (const auto& saved : savedCases)
    {
        for (const int maximised : {0, 1})
        {
            SCOPED_TRACE(saved.toString() + (maximised != 0 ? " maximised" : ""));
            save(saved);
            settings.get().setValue("isMaximized", maximised);
            settings.get().setValue("boundsBeforeMaximize_x", saved.getX());
            settings.get().setValue("boundsBeforeMaximize_y", saved.getY());
            settings.get().setValue("boundsBeforeMaximize_w", saved.getWidth());
            settings.get().setValue("boundsBeforeMaximize_h", saved.getHeight());
            auto window = open();
            if (maximised != 0)
            {
                // Maximised as near its saved place as the screen allows.
                EXPECT_EQ(window->getBounds().getWidth(), maximisedOn(screen).getWidth());
                EXPECT_EQ(window->getBounds().getHeight(), maximisedOn(screen).getHeight());
                EXPECT_TRUE(screen.contains(window->getBounds())) << window->getBounds().toString();
                window->toggleMaximised();
            }
            expectWholeOnScreen(*window);
        }
    }
}
