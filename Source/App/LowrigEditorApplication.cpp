#include "App/LowrigEditorApplication.h"

#include "App/ResourceLocation.h"
#include "App/SettingsFile.h"
#include "DeviceBackend/SimulatedDeviceMode.h"
#include "UI/Skin/SkinImages.h"

namespace
{
// Vendor 0x04D8 with product 0x003F, then with product 0x003C.
const std::vector<uint32_t> acceptedDevices = {0x003F04D8, 0x003C04D8};
} // namespace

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
    terminationSignal.reset();
    stopTimer();
    window.reset();
    mainComponent = nullptr;
    service.reset();
    connection.reset();
    deviceManager.reset();
    settings.reset();
    if (hidStarted)
        backend->stop();
    if (skinLoaded)
        releaseSkinImages();
}

void LowrigEditorApplication::initialise(const juce::String&)
{
    settings = openSettingsFile();
    loadSkin(openResourceFile(juce::File::getSpecialLocation(juce::File::currentExecutableFile)));
    skinLoaded = true;
    backend->start();
    hidStarted = true;
    deviceManager = std::make_unique<Tolvane::USBDeviceManager>(
        static_cast<Tolvane::USBDeviceManager::Handler*>(this), acceptedDevices, backend->api());
    service = std::make_unique<Lowrig::LowrigEditorService>(&options.serviceConfig);
    if (options.showsWindow)
        createWindow();
    startTimer(options.pollIntervalMs);
    if (isStandaloneApp())
        terminationSignal = std::make_unique<TerminationSignal>([this] { systemRequestedQuit(); });
}

void LowrigEditorApplication::shutdown()
{
    terminationSignal.reset();
    stopTimer();
    // A transaction waiting on a device that does not answer would hold the disconnect below for
    // its whole timeout; with the reader stopped the link is down and the wait ends at once.
    if (connection != nullptr)
        connection->packetIO->stop();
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
    connection.reset();
    deviceManager.reset();
    if (settings != nullptr)
        settings->saveIfNeeded();
    settings.reset();
    backend->stop();
    hidStarted = false;
    juce::Logger::setCurrentLogger(nullptr);
    releaseSkinImages();
    skinLoaded = false;
}

void LowrigEditorApplication::createWindow()
{
    mainComponent = new MainComponent(settings.get(), service.get());
    mainComponent->setDeviceNotice({backend->isSimulated(), false});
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
    if (deviceManager != nullptr)
        deviceManager->scan();
}

void LowrigEditorApplication::deviceAdded(Tolvane::IUSBHIDDevice* device)
{
    // One device at a time: a further one stays open and held by the manager, unused.
    if (connection != nullptr)
        return;
    connection = std::make_unique<Connection>(device, options.readTimeoutMs, options.protocolTimeouts);
    if (service != nullptr)
        service->connect(connection->protocol.get());
}

void LowrigEditorApplication::deviceRemoved(Tolvane::IUSBHIDDevice* device)
{
    if (connection != nullptr && connection->device == device)
    {
        if (service != nullptr)
            service->disconnect();
        connection.reset();
    }
    // Closed, the manager deletes it right after this returns.
    device->close();
}
