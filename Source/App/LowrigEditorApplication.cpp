#include "App/LowrigEditorApplication.h"

#include "App/ResourceLocation.h"
#include "App/ScriptedFileDialogs.h"
#include "Bundles/SettingsFile.h"
#include "DeviceBackend/SimulatedDeviceMode.h"
#include "UI/Skin/SkinImages.h"
#include "UI/Window/DisplayRefreshRate.h"

#include <cstdio>
#include <cstdlib>

LowrigEditorApplication::LowrigEditorApplication() : LowrigEditorApplication(hidBackendFromEnvironment(), {})
{
}

LowrigEditorApplication::LowrigEditorApplication(std::unique_ptr<HidBackend> hidBackend,
                                                 ApplicationOptions applicationOptions)
    : backend(std::move(hidBackend)), options(applicationOptions)
{
}

LowrigEditorApplication::~LowrigEditorApplication()
{
    // Only left over when shutdown did not run. The window uses the service and the settings, the
    // service borrows the connection's protocol.
    updateChecker.reset();
    terminationSignal.reset();
    instanceLock.reset();
    stopTimer();
    window.reset();
    mainComponent = nullptr;
    service.reset();
    connections.reset();
    settings.reset();
    if (hidStarted)
        backend->stop();
    if (skinLoaded)
        releaseSkinImages();
}

void LowrigEditorApplication::initialise(const juce::String&)
{
    if (options.showsWindow && !displayAvailable())
    {
        setApplicationReturnValue(1);
        quit();
        return;
    }
    if (isStandaloneApp() && !becomeTheOnlyEditor())
    {
        quit();
        return;
    }
    settings = openSettingsFile();
    loadSkin(openResourceFile(runningProgramFile()));
    skinLoaded = true;
    // Decoding the window's two large images is most of the time to the first paint; side by
    // side, and beside the rest of start-up, it takes half as long.
    if (options.showsWindow)
        decodeSkinImagesAhead({SkinImageID::Background, SkinImageID::FXDialFilm});
    backend->start();
    hidStarted = true;
    service = std::make_unique<Lowrig::LowrigEditorService>(&options.serviceConfig);
    connections = std::make_unique<Lowrig::DeviceConnectionPolicy>(
        *service, backend->api(), Lowrig::ConnectionOptions{options.readTimeoutMs, options.protocolTimeouts});
    if (options.showsWindow)
        createWindow();
    startTimer(options.pollIntervalMs);
    if (isStandaloneApp())
        terminationSignal = std::make_unique<TerminationSignal>([this] { systemRequestedQuit(); });
    if (options.startsUpdateCheck)
    {
        updateChecker = std::make_unique<UpdateCheck::UpdateChecker>(
            UpdateCheck::readUpdateCheckSettings(settings.get()));
        updateChecker->start();
    }
}

void LowrigEditorApplication::shutdown()
{
    // A check still asking its server goes on alone and reaches nothing of this.
    updateChecker.reset();
    terminationSignal.reset();
    stopTimer();
    // A transaction waiting on a device that does not answer would hold the disconnect below for
    // its whole timeout; with the reader stopped the link is down and the wait ends at once.
    if (connections != nullptr)
        connections->stopReading();
    // A task still running would otherwise go on reporting to the window while it goes: cancel
    // the work and wait until no task is inside the protocol.
    if (service != nullptr)
        service->disconnect();
    window.reset();
    mainComponent = nullptr;
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(nullptr);
#endif
    service.reset();
    connections.reset();
    if (settings != nullptr)
        settings->saveIfNeeded();
    settings.reset();
    if (hidStarted)
        backend->stop();
    hidStarted = false;
    juce::Logger::setCurrentLogger(nullptr);
    if (skinLoaded)
        releaseSkinImages();
    skinLoaded = false;
    instanceLock.reset();
}

bool LowrigEditorApplication::becomeTheOnlyEditor()
{
    instanceLock =
        std::make_unique<InstanceLock>(InstanceLock::lockFolder(), [this] { bringWindowToFront(); });
    if (instanceLock->isFirst())
        return true;
    if (instanceLock->askFirstToComeForward())
        std::printf("Lowrig Editor is already running: its window was brought to the front.\n");
    else
    {
        std::printf("Lowrig Editor is already running for this user, but it does not answer.\n");
        setApplicationReturnValue(1);
    }
    std::fflush(stdout);
    instanceLock.reset();
    return false;
}

void LowrigEditorApplication::bringWindowToFront()
{
    Tolvane::logMessage(Tolvane::Info, "The editor was started again: bringing its window to the front");
    if (window == nullptr)
        return;
    if (window->isMinimised())
        window->setMinimised(false);
    window->toFront(true);
}

bool LowrigEditorApplication::displayAvailable()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        std::fprintf(stderr, "Lowrig Editor needs a graphical display, and DISPLAY is not set.\n");
    else
        std::fprintf(stderr,
                     "Lowrig Editor needs a graphical display, and the display \"%s\" cannot be opened.\n",
                     display);
    return false;
}

void LowrigEditorApplication::createWindow()
{
    assumeCommonRefreshRateWhereUnknown();
    CommandOptions commands;
    commands.dialogs = fileDialogsFromEnvironment(backend->isSimulated());
    commands.builtInFirmwareAllowed = backend->isSimulated();
    mainComponent = new MainComponent(settings.get(), service.get(), std::move(commands));
    mainComponent->setDeviceNotice({backend->isSimulated()});
    window = std::make_unique<ZoomWindow>("Lowrig Editor", settings.get(), mainComponent,
                                          juce::Colours::black, 640, 426, 320, 213);
    mainComponent->onMaximise = [this]
    {
        if (window != nullptr)
            window->toggleMaximised();
    };
    mainComponent->onMinimise = [this]
    {
        if (window != nullptr)
            window->minimise();
    };
    window->setVisible(true);
}

void LowrigEditorApplication::timerCallback()
{
    if (connections != nullptr)
        connections->scan();
}
