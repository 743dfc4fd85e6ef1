// The import preview of a WAV or AIFF file, over the controls. GUI thread; the read of the slot's
// cabinet for the reference runs on the service's worker thread and reaches the component only
// through its anchor's handle.

#include "UI/Main/MainComponent.h"

#include "CabinetImport/ImpulseFitting.h"
#include "UI/Preview/FittingChoices.h"
#include "UI/Preview/ImportPreviewPanel.h"

using Lowrig::LowrigEditorService;
using Tolvane::logMessage;
using Tolvane::TolvaneData::Cabinet;
using Tolvane::TolvaneData::LowrigArchive;
using State = LowrigEditorService::State;
namespace Skin = LowrigSkin;

void MainComponent::openImportPreview(unsigned slot, const juce::File& file)
{
    Tolvane::ImpulseSource source;
    if (!Tolvane::readImpulseSource(file.getFullPathName().toRawUTF8(), source).ok)
    {
        setError("Failed to import cabinet");
        return;
    }
    importPreview = std::make_unique<ImportPreviewPanel>(
        std::move(source), file.getFileNameWithoutExtension(), slot, loadFittingChoices(settings));
    importPreview->onSend = [this, slot](const Cabinet& cabinet, const Tolvane::FittingSteps& steps)
    {
        saveFittingChoices(settings, steps);
        logMessage(Tolvane::Info, "Import preview sent %s to cabinet %u", cabinet.name.c_str(), slot);
        // Sent only now: the device may have gone or got busy while the preview was open.
        if (service->getState() != State::Idle || !service->setCabinet(slot, cabinet).ok)
            setError("Failed to send cabinet");
        closeImportPreview();
    };
    importPreview->onSlotReferenceWanted = [this, slot]
    {
        const auto done = [main = anchor.handle(), slot](const LowrigArchive& archive)
        {
            for (const auto& item : archive.cabinets)
                if (item.slot == static_cast<int32_t>(slot))
                    main.post(
                        [played = item.cabinet.samples](MainComponent& component)
                        {
                            std::array<float, Tolvane::cabinetImpulseLength> half{};
                            std::copy_n(played.begin(), half.size(), half.begin());
                            if (component.importPreview != nullptr)
                                component.importPreview->setSlotReference(half);
                        });
        };
        reportProgress(0.0);
        const auto progress = [main = anchor.handle()](double fraction)
        {
            main.post([fraction](MainComponent& component) { component.reportProgress(fraction); });
        };
        if (!service->beginBackup(progress, done).ok)
            setError("Failed to read cabinet");
    };
    importPreview->onCancel = [this](const Tolvane::FittingSteps& steps)
    {
        saveFittingChoices(settings, steps);
        closeImportPreview();
    };
    // Below the title bar's buttons, which stay usable.
    importPreview->setBounds(
        getLocalBounds().withTrimmedTop(Skin::closeButton.y + Skin::closeButton.height).reduced(6, 4));
    addAndMakeVisible(*importPreview);
    importPreview->grabKeyboardFocus();
    logMessage(Tolvane::Info, "Import preview opened for %s", file.getFullPathName().toRawUTF8());
}

void MainComponent::closeImportPreview()
{
    // The panel's own button may be on the stack: it goes in the next update pass.
    if (importPreview != nullptr)
        importPreview->setVisible(false);
    postToMessageThread([this] { importPreview.reset(); });
}
