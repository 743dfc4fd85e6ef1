/*
 * Starts the editor, keeps it looking for devices and takes it down again. initialise checks the
 * display and the lock before it touches settings, skin or devices, then builds the device stack,
 * the window that uses it, the timer and the optional update check. After that the timer's scans
 * drive the device side. shutdown first stops what could still call in, then destroys the window
 * before the service and settings it points to, and gives up the lock at the end.
 */
#include "App/LowrigEditorApplication.h"
#include "ConnectionDoctor/ConnectionDoctor.h"

#include "App/ResourceLocation.h"
#include "Bundles/SettingsFile.h"
#include "UI/Skin/SkinImages.h"
#include "UI/Window/DisplayRefreshRate.h"

#include <cstdio>

LowrigEditorApplication::LowrigEditorApplication(Lowrig::LaunchOptions launchOptions,
                                                 std::unique_ptr<Lowrig::IHIDBackend> hidBackend,
                                                 std::unique_ptr<IFileDialogs> fileDialogs,
                                                 ApplicationOptions applicationOptions)
    : launch(std::move(launchOptions)), backend(std::move(hidBackend)), dialogs(std::move(fileDialogs)),
      options(applicationOptions)
{
}

// After a normal shutdown the pointers are null and skinLoaded is false, so nothing is released
// twice.
LowrigEditorApplication::~LowrigEditorApplication()
{
    // Only left over when shutdown did not run. The window uses the service and the settings.
    updateChecker.reset();
    terminationSignal.reset();
    instanceLock.reset();
    stopTimer();
    window.reset();
    mainComponent = nullptr;
    devices.reset();
    settings.reset();
    if (skinLoaded)
        releaseSkinImages();
}

void LowrigEditorApplication::initialise(const juce::String&)
{
    // Comes before the lock, so a start that cannot show a window neither takes it nor disturbs a
    // running editor.
    if (options.showsWindow && !displayAvailable())
    {
        setApplicationReturnValue(1);
        quit();
        return;
    }
    // Comes before the settings are opened, so a later start never touches the file the first one
    // is using.
    if (isStandaloneApp() && !becomeTheOnlyEditor())
    {
        quit();
        return;
    }
    Lowrig::OpenedSettings opened = Lowrig::openSettingsFile(launch.configHome);
    settings = std::move(opened.file);
    // Kept until createWindow, as there is no window yet to show it.
    settingsNotice = std::move(opened.notice);
    loadSkin(openResourceFile(runningProgramFile()));
    skinLoaded = true;
    // Decoding the window's two large images is most of the time to the first paint; side by
    // side, and beside the rest of start-up, it takes half as long.
    if (options.showsWindow)
        decodeSkinImagesAhead({SkinImageID::Background, SkinImageID::FXDialFilm});
    // backend is empty after this move; createWindow asks the device stack for it instead.
    devices = std::make_unique<Lowrig::DeviceStack>(std::move(backend));
    // Must precede createWindow, which passes the service to the main component.
    devices->begin(options.timings.service, options.timings.connection);
    if (options.showsWindow)
        createWindow();
    startTimer(options.timings.pollIntervalMs);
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
    // No new scan may begin while the devices are being taken down. devices and settings are
    // checked for null because initialise can return before it makes them.
    stopTimer();
    // A task still running would otherwise go on reporting to the window while it goes.
    if (devices != nullptr)
        devices->stopWork();
    // The window deletes the main component, so the plain pointer is cleared with it.
    window.reset();
    mainComponent = nullptr;
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(nullptr);
#endif
    devices.reset();
    // Saved after the window is gone, so that changes it made to the settings up to then are
    // included.
    if (settings != nullptr)
        settings->saveIfNeeded();
    settings.reset();
    juce::Logger::setCurrentLogger(nullptr);
    if (skinLoaded)
        releaseSkinImages();
    skinLoaded = false;
    // Released last: a new start that gets the lock finds the settings already saved.
    instanceLock.reset();
}

bool LowrigEditorApplication::becomeTheOnlyEditor()
{
    instanceLock = std::make_unique<InstanceLock>(
        InstanceLock::lockFolder(launch.runtimeFolder, launch.cacheHome, launch.home),
        [this] { bringWindowToFront(); });
    if (instanceLock->isFirst())
        return true;
    // When the first editor answers, this start has done its job and the exit value is left alone;
    // without an answer it becomes 1.
    if (instanceLock->askFirstToComeForward())
        std::printf("Lowrig Editor is already running: its window was brought to the front.\n");
    else
    {
        std::printf("Lowrig Editor is already running for this user, but it does not answer.\n");
        setApplicationReturnValue(1);
    }
    std::fflush(stdout);
    // This object never held the lock, so destroying it leaves the first editor's lock and socket
    // as they are.
    instanceLock.reset();
    return false;
}

void LowrigEditorApplication::bringWindowToFront()
{
    Tolvane::logMessage(Tolvane::Info, "The editor was started again: bringing its window to the front");
    // The lock is taken before the window is made, and a run may have no window at all, so a
    // request can find none.
    if (window == nullptr)
        return;
    if (window->isMinimised())
        window->setMinimised(false);
    window->toFront(true);
}

bool LowrigEditorApplication::displayAvailable() const
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;
    if (launch.display.empty())
        std::fprintf(stderr, "Lowrig Editor needs a graphical display, and DISPLAY is not set.\n");
    else
        std::fprintf(stderr,
                     "Lowrig Editor needs a graphical display, and the display \"%s\" cannot be opened.\n",
                     launch.display.c_str());
    return false;
}

void LowrigEditorApplication::createWindow()
{
    assumeCommonRefreshRateWhereUnknown();
    const bool simulated = devices->getBackend().isSimulated();
    CommandOptions commands;
    commands.dialogs = std::move(dialogs);
    commands.builtInFirmwareAllowed = simulated;
    // The doctor looks at the system's hidraw nodes, which a simulated device has none of.
    if (!simulated)
        commands.connectionReport = [&api = devices->getBackend().api()]
        {
            return Lowrig::doctorReportText(Lowrig::examineConnection(api, {}, {}));
        };
    mainComponent = new MainComponent(settings.get(), devices->getService(), std::move(commands));
    mainComponent->setDeviceNotice({simulated});
    // Passed through "%s" so that a percent sign in the notice is not read as a format.
    if (!settingsNotice.empty())
        mainComponent->setError("%s", settingsNotice.c_str());
    window = std::make_unique<ZoomWindow>("Lowrig Editor", settings.get(), mainComponent,
                                          juce::Colours::black, 640, 426, 320, 213);
    // The handlers are set after the window exists but look it up again at each call, since the
    // member is null once the window is reset.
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
    // Runs every pollIntervalMs on the GUI thread, so a slow scan would hold up the window.
    if (devices != nullptr)
        devices->getConnections()->scan();
}
