#pragma once

#include "CabinetImport/ImpulseAnalysis.h"
#include "CabinetImport/ImpulseFitting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ResponsePlotView;
class LowEndFiguresView;

// The import preview, opened over the window for a WAV or AIFF file before anything is sent: the
// magnitude response of the source (the chosen channel at its own rate and length) and of what the
// device will play, optionally a factory cabinet's or the slot's current cabinet's as a reference,
// the low-end figures, and the fitting steps. Each change of a step is fitted and drawn at once (a
// fit takes a few milliseconds). "Send to Slot N" hands the fitted cabinet to onSend, "Cancel" (or
// Escape) sends nothing. The keyboard reaches every control (Tab; Return sends); clicks leave the
// focus where it is, and while the panel is shown its window's focus stays inside it. GUI thread
// only.
class ImportPreviewPanel : public juce::Component, private juce::FocusChangeListener
{
public:
    // slot counts from 0; the button names it from 1, as the cabinet buttons do.
    ImportPreviewPanel(Tolvane::ImpulseSource source, const juce::String& cabinetName, unsigned slot,
                       const Tolvane::FittingSteps& steps);
    ~ImportPreviewPanel() override;

    // Either runs once, after which the owner removes the panel. onSend gets the cabinet to send
    // and the steps that made it, onCancel the steps as they were left.
    std::function<void(const Tolvane::TolvaneData::Cabinet&, const Tolvane::FittingSteps&)> onSend;
    std::function<void(const Tolvane::FittingSteps&)> onCancel;
    // Runs when the player first chooses the slot's current cabinet as the reference; the owner
    // reads it from the device and hands it to setSlotReference.
    std::function<void()> onSlotReferenceWanted;
    void setSlotReference(const std::array<float, Tolvane::cabinetImpulseLength>& played);
    // Whether the slot's cabinet has arrived.
    bool hasSlotReference() const { return slotReference != nullptr; }

    const Tolvane::FittingSteps& getSteps() const { return steps; }
    const Tolvane::ImpulseAnalysis& getAnalysis() const { return analysis; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void globalFocusChanged(juce::Component* focused) override;
    void stepsChanged();
    void refit();
    void send();
    void cancel();

    Tolvane::ImpulseSource source;
    juce::String name;
    Tolvane::FittingSteps steps;
    Tolvane::FittedImpulse fitted;
    bool fitOk = false;
    Tolvane::ImpulseAnalysis analysis;
    // The source's response for each channel, made when first shown.
    std::vector<std::unique_ptr<Tolvane::MagnitudeResponse>> sourceResponses;
    std::unique_ptr<Tolvane::MagnitudeResponse> slotReference;
    bool slotReferenceAsked = false;

    juce::Label title;
    std::unique_ptr<ResponsePlotView> plot;
    std::unique_ptr<LowEndFiguresView> figures;
    juce::ToggleButton trim{"Trim the silence before the onset"};
    juce::ToggleButton fade{"Fade out the end"};
    juce::Slider fadeLength{juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight};
    juce::ToggleButton minimumPhase{"Minimum phase"};
    juce::ToggleButton matchLevel{"Match the factory cabinets' level"};
    juce::Label channelLabel{{}, "Channel"};
    juce::ComboBox channel;
    juce::Label referenceLabel{{}, "Reference"};
    juce::ComboBox reference;
    juce::TextButton sendButton;
    juce::TextButton cancelButton{"Cancel"};
};
