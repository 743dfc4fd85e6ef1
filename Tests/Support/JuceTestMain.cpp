#include <juce_events/juce_events.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

void ignoreXErrors();

// The main of every test program that uses JUCE: JUCE's GUI lives for the whole run, created on
// the thread that runs the tests, which thus is the message thread.
int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
