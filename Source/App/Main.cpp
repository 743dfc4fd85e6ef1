/*
 * Starts the JUCE application: main registers a factory, which JUCE calls to build the application
 * object from launch options, a device backend and file dialogs.
 */
#include "App/LowrigEditorApplication.h"
#include "Launch/DeviceStack.h"
#include "Launch/LaunchOptions.h"
#include "Scripting/ScriptedFileDialogs.h"

#include <cstdlib>

namespace
{
// The simulated device arrives a moment after start-up, as a plugged-in one would be found.
constexpr int simulatedAttachDelayMs = 500;

juce::JUCEApplicationBase* createApplication()
{
    Lowrig::LaunchOptions launch = Lowrig::readLaunchOptions(std::getenv);
    auto backend = Lowrig::makeHIDBackend(launch, simulatedAttachDelayMs);
    // The dialogs depend on both launch and backend, so they are chosen before the next statement
    // moves those two away.
    auto dialogs = chooseFileDialogs(launch.dialogAnswers, backend->isSimulated());
    return new LowrigEditorApplication(std::move(launch), std::move(backend), std::move(dialogs), {});
}
} // namespace

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
