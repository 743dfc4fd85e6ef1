/*
 * Fits an impulse source with the chosen steps and shows the outcome as curves and figures before
 * handing it on. A changed step goes through stepsChanged, which reads the controls into steps and
 * calls refit; refit fits, analyses and feeds both views. Choosing a reference changes only the
 * plot and so calls refit directly, while the slot's own curve comes later through
 * setSlotReference. The owner's callbacks, reached through send and cancel, end the preview.
 */
#include "UI/Preview/ImportPreviewPanel.h"

#include "BuiltInData/BuiltInData.h"
#include "CabinetImport/FactoryReference.h"
#include "ResponsePlot/ResponseAxis.h"
#include "ResponsePlot/ResponsePlotPainter.h"
#include "UI/Widgets/FocusRing.h"
#include "UI/Widgets/SkinColours.h"

#include <cmath>

using namespace Tolvane;

namespace
{

constexpr int plotPoints = 400;
// The reference list: "No reference" (1), the factory cabinets (2 on), then the slot's cabinet.
constexpr int slotReferenceItem = 100;
constexpr float fontHeight = 12.0f;

// Worked out on the first call and then shared, so that all curves are sampled at the same points.
const std::vector<double>& plotFrequencies()
{
    static const std::vector<double> frequencies = ResponseAxis::plotFrequencies(plotPoints);
    return frequencies;
}

juce::String decibels(double db)
{
    return juce::String(db, 1) + " dB";
}

juce::String milliseconds(double ms)
{
    return juce::String(ms, 2) + " ms";
}

} // namespace

// The curves, drawn by the plot painter in the skin's colours.
class ResponsePlotView : public juce::Component
{
public:
    ResponsePlotView()
    {
        setTitle("Magnitude response");
        setAccessible(true);
    }

    void setCurves(std::vector<ResponseCurve> newCurves)
    {
        curves = std::move(newCurves);
        repaint();
    }

    void paint(juce::Graphics& g) override
    {
        const ResponsePlotStyle style{juce::Colour(SkinColours::displayWindow),
                                      juce::Colour(SkinColours::displayEdge),
                                      juce::Colour(SkinColours::engraving), 10.0f, 1.0f};
        paintResponsePlot(g, getLocalBounds().toFloat(), curves, style);
    }

private:
    std::vector<ResponseCurve> curves;
};

// The low-end figures and what the steps did, as a small table; its description holds the same
// text for assistive technology.
class LowEndFiguresView : public juce::Component
{
public:
    LowEndFiguresView()
    {
        setTitle("Low-end figures");
        setAccessible(true);
    }

    // Rebuilds the rows, the lines and the spoken description from one analysis, so that what is
    // seen and what is read out agree.
    void setAnalysis(const ImpulseAnalysis& analysis)
    {
        rows.clear();
        rows.push_back({"", "Device", analysis.source.isEmpty() ? "" : "Source",
                        analysis.source.isEmpty() ? "" : "Change"});
        juce::String description;
        for (int hz : lowEndFrequencies)
        {
            const double device = analysis.device.decibelsAt(hz);
            const double sourceLevel = analysis.source.decibelsAt(hz);
            // Only a minus comes with the number, so the plus is added here: device -3.0 against
            // source -5.5 gives "+2.5 dB", and equal levels give "+0.0 dB".
            rows.push_back({juce::String(hz) + " Hz", decibels(device), decibels(sourceLevel),
                            (device >= sourceLevel ? "+" : "") + decibels(device - sourceLevel)});
            description << hz << " Hz: device " << decibels(device) << ", source " << decibels(sourceLevel)
                        << ". ";
        }
        // The assignment replaces the earlier lines, so unlike rows they need no clearing first.
        lines = {"Against factory: " + (analysis.levelAgainstFactoryDb >= 0 ? juce::String("+") : "") +
                     decibels(analysis.levelAgainstFactoryDb),
                 "Trimmed: " + milliseconds(analysis.trimmedMilliseconds),
                 "Faded: " + milliseconds(analysis.fadedMilliseconds),
                 "Level changed by " + (analysis.levelChangeDb >= 0 ? juce::String("+") : "") +
                     decibels(analysis.levelChangeDb)};
        for (const auto& line : lines)
            description << line << ". ";
        setDescription(description.trim());
        repaint();
    }

    const juce::StringArray& getLines() const { return lines; }

    void paint(juce::Graphics& g) override
    {
        g.setFont(juce::Font(fontHeight));
        const float rowHeight = fontHeight * 1.45f;
        // Five edges bound four columns, as fractions of the width. At 188 pixels the second
        // column starts at 37.6 and is 50.76 wide.
        const float columns[] = {0.0f, 0.2f, 0.47f, 0.74f, 1.0f};
        float y = 0.0f;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            for (int c = 0; c < 4; ++c)
            {
                const float x = columns[c] * static_cast<float>(getWidth());
                const float width = (columns[c + 1] - columns[c]) * static_cast<float>(getWidth());
                // Headings and frequencies share one colour; the device column takes the accent
                // colour that refit also gives the device curve.
                g.setColour(juce::Colour(r == 0 || c == 0
                                             ? SkinColours::engraving
                                             : (c == 1 ? SkinColours::accent : SkinColours::brightText)));
                g.drawText(rows[r][c], juce::Rectangle<float>(x, y, width, rowHeight),
                           c == 0 ? juce::Justification::centredLeft : juce::Justification::centredRight,
                           false);
            }
            y += rowHeight;
        }
        y += rowHeight * 0.5f;
        g.setColour(juce::Colour(SkinColours::brightText));
        for (const auto& line : lines)
        {
            g.drawText(line, juce::Rectangle<float>(0.0f, y, static_cast<float>(getWidth()), rowHeight),
                       juce::Justification::centredLeft, true);
            y += rowHeight;
        }
    }

private:
    // The first row holds the headings; the others hold frequency, device, source and change.
    // Empty until the first setAnalysis.
    std::vector<std::array<juce::String, 4>> rows;
    juce::StringArray lines;
};

// The controls get their starting values before any callback is attached, so nothing is fitted
// until the single refit at the end, when all is in place. sourceResponses starts with three empty
// places, one for each channel value.
ImportPreviewPanel::ImportPreviewPanel(ImpulseSource impulseSource, const juce::String& cabinetName,
                                       unsigned slot, const FittingSteps& initialSteps)
    : source(std::move(impulseSource)), name(cabinetName), steps(initialSteps), sourceResponses(3),
      plot(std::make_unique<ResponsePlotView>()), figures(std::make_unique<LowEndFiguresView>())
{
    setComponentID("importPreview");
    setTitle("Import preview");
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus(true);

    title.setText("Import \"" + name + "\"", juce::dontSendNotification);
    title.setFont(juce::Font(15.0f, juce::Font::bold));
    title.setColour(juce::Label::textColourId, juce::Colour(SkinColours::brightText));
    addAndMakeVisible(title);
    addAndMakeVisible(*plot);
    addAndMakeVisible(*figures);

    // A mono source replaces a remembered Right or summed choice with Left, so the callbacks
    // report Left too.
    if (!source.stereo)
        steps.channel = ImpulseChannel::Left;
    trim.setToggleState(steps.trim, juce::dontSendNotification);
    fade.setToggleState(steps.fade, juce::dontSendNotification);
    minimumPhase.setToggleState(steps.minimumPhase, juce::dontSendNotification);
    matchLevel.setToggleState(steps.matchLevel, juce::dontSendNotification);
    // The upper limit is rounded down to a tenth so that the slider's last step cannot pass the
    // maximum: 42.67 would become 42.6.
    fadeLength.setRange(minimumFadeMilliseconds, std::floor(maximumFadeMilliseconds * 10.0) / 10.0, 0.1);
    // The slider may round this to its own steps, while steps keeps the exact length until a
    // control changes.
    fadeLength.setValue(steps.fadeMilliseconds, juce::dontSendNotification);
    fadeLength.setTextValueSuffix(" ms");
    fadeLength.setTitle("Fade length");
    fadeLength.setTextBoxStyle(juce::Slider::TextBoxRight, true, 58, 18);
    channel.addItem("Left", 1);
    channel.addItem("Right", 2);
    channel.addItem("Both summed", 3);
    // A combo box keeps id 0 for "nothing selected", so ids are the channel value plus one;
    // stepsChanged takes the one off again.
    channel.setSelectedId(static_cast<int>(steps.channel) + 1, juce::dontSendNotification);
    channel.setTitle("Channel");
    channel.setEnabled(source.stereo);
    reference.addItem("No reference", 1);
    const auto& factory = LowrigBuiltInData::factoryCabinets();
    // Cabinet i gets id i + 2, so the third one has id 4 and refit finds it at index 2. The ids
    // must stay below slotReferenceItem, which leaves room for 98 cabinets.
    for (size_t i = 0; i < factory.size(); ++i)
        reference.addItem(factory[i].name, static_cast<int>(i) + 2);
    reference.addItem("Slot " + juce::String(slot + 1) + " now", slotReferenceItem);
    reference.setSelectedId(1, juce::dontSendNotification);
    reference.setTitle("Reference");
    sendButton.setButtonText("Send to Slot " + juce::String(slot + 1));
    // An attached label follows its control and joins the same parent, so the labels are neither
    // added nor placed elsewhere; resized only leaves room to the left of the lists.
    channelLabel.attachToComponent(&channel, true);
    referenceLabel.attachToComponent(&reference, true);

    for (juce::Button* toggle :
         {static_cast<juce::Button*>(&trim), static_cast<juce::Button*>(&fade),
          static_cast<juce::Button*>(&minimumPhase), static_cast<juce::Button*>(&matchLevel)})
    {
        toggle->setTitle(toggle->getButtonText());
        toggle->onClick = [this]
        {
            stepsChanged();
        };
    }
    fadeLength.onValueChange = [this]
    {
        stepsChanged();
    };
    channel.onChange = [this]
    {
        stepsChanged();
    };
    reference.onChange = [this]
    {
        // The flag is set before the call, so the owner is asked once even if the answer comes
        // back within it. Without a handler it stays clear. Until the cabinet arrives, refit draws
        // no reference for this item.
        if (reference.getSelectedId() == slotReferenceItem && !slotReferenceAsked && onSlotReferenceWanted)
        {
            slotReferenceAsked = true;
            onSlotReferenceWanted();
        }
        refit();
    };
    sendButton.onClick = [this]
    {
        send();
    };
    cancelButton.onClick = [this]
    {
        cancel();
    };
    sendButton.setTitle(sendButton.getButtonText());
    cancelButton.setTitle("Cancel");

    // Counting starts at 1 because JUCE takes 0 as "no explicit order". Tab follows the list
    // below, and clicks must not take the focus, which paintOverChildren relies on.
    int order = 1;
    for (juce::Component* control :
         std::initializer_list<juce::Component*>{&trim, &fade, &fadeLength, &minimumPhase, &matchLevel,
                                                 &channel, &reference, &sendButton, &cancelButton})
    {
        control->setExplicitFocusOrder(order++);
        control->setWantsKeyboardFocus(true);
        control->setMouseClickGrabsKeyboardFocus(false);
        addAndMakeVisible(control);
    }
    for (juce::Label* label : {&channelLabel, &referenceLabel})
        label->setColour(juce::Label::textColourId, juce::Colour(SkinColours::engraving));
    juce::Desktop::getInstance().addFocusChangeListener(this);
    refit();
}

// The desktop keeps a bare pointer to the listener added in the constructor, so it has to be taken
// out before the panel goes.
ImportPreviewPanel::~ImportPreviewPanel()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

// Reads every control, not just the one that changed, so that one handler serves them all.
void ImportPreviewPanel::stepsChanged()
{
    steps.trim = trim.getToggleState();
    steps.fade = fade.getToggleState();
    steps.fadeMilliseconds = fadeLength.getValue();
    steps.minimumPhase = minimumPhase.getToggleState();
    steps.matchLevel = matchLevel.getToggleState();
    // With nothing selected the id is 0, and the clamp turns the resulting -1 into the first
    // channel.
    steps.channel = static_cast<ImpulseChannel>(std::max(0, channel.getSelectedId() - 1));
    refit();
}

// Brings fitted, fitOk, analysis, both views and the Send button up to date together. Call it
// after any change to steps or to the reference.
void ImportPreviewPanel::refit()
{
    fadeLength.setEnabled(steps.fade);
    // The source's response depends on the channel but not on the other steps, so it is kept for
    // later fits. A channel value beyond the three places makes at() throw.
    auto& response = sourceResponses.at(static_cast<size_t>(steps.channel));
    if (response == nullptr)
        response = std::make_unique<MagnitudeResponse>(sourceResponse(source, steps.channel));
    // A failed fit is still analysed and drawn; it only bars sending.
    fitOk = fitImpulse(source, steps, factoryCabinetLevelDb(), fitted).ok;
    analysis = analyseFitted(fitted, *response);
    sendButton.setEnabled(fitOk);

    const auto& frequencies = plotFrequencies();
    std::vector<ResponseCurve> curves;
    const juce::Colour referenceColour = juce::Colour(SkinColours::engraving).withAlpha(0.8f);
    const int referenceID = reference.getSelectedId();
    const auto factoryCount = static_cast<int>(LowrigBuiltInData::factoryCabinetCount);
    // If the slot's cabinet is chosen but has not arrived, its id also fails the factory range
    // test below, and only the source and device curves are drawn.
    if (referenceID == slotReferenceItem && slotReference != nullptr)
        curves.push_back(
            {slotReference->curve(frequencies), referenceColour, 1.2f, true, reference.getText()});
    else if (referenceID >= 2 && referenceID < 2 + factoryCount)
        curves.push_back(
            {playedResponse(factoryCabinetPlayed(static_cast<size_t>(referenceID - 2))).curve(frequencies),
             referenceColour, 1.2f, true, reference.getText()});
    curves.push_back({analysis.source.curve(frequencies),
                      juce::Colour(SkinColours::engraving).withAlpha(0.55f), 1.2f, false, "Source"});
    curves.push_back(
        {analysis.device.curve(frequencies), juce::Colour(SkinColours::accent), 1.8f, false, "Device"});
    plot->setCurves(std::move(curves));
    figures->setAnalysis(analysis);
}

// May come while another reference is selected: the response is kept and appears once the slot's
// item is chosen. A later call replaces it.
void ImportPreviewPanel::setSlotReference(const std::array<float, cabinetImpulseLength>& played)
{
    slotReference = std::make_unique<MagnitudeResponse>(playedResponse(played));
    refit();
}

void ImportPreviewPanel::send()
{
    // Return reaches this without going through the button, so disabling the button alone would
    // not stop a failed fit from being sent.
    if (!fitOk || onSend == nullptr)
        return;
    TolvaneData::Cabinet cabinet;
    fittedCabinetSamples(fitted, cabinet.samples);
    cabinet.name = name.toStdString();
    // The callback comes last because the owner removes the panel afterwards; no member is used
    // here once it returns.
    onSend(cabinet, steps);
}

void ImportPreviewPanel::cancel()
{
    if (onCancel != nullptr)
        onCancel(steps);
}

// JUCE offers a key to the focused control first, so only keys it did not use arrive here.
// Returning false passes on the rest, including Tab, which then moves the focus.
bool ImportPreviewPanel::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        cancel();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        send();
        return true;
    }
    return false;
}

void ImportPreviewPanel::globalFocusChanged(juce::Component* focused)
{
    // While open the panel keeps its window's keyboard focus, so that no key reaches the controls
    // behind it: the window hands the focus back to the control it had when it regains the focus.
    auto* window = getTopLevelComponent();
    // Focus in another top-level window, such as an open list's menu, is left alone. Grabbing the
    // focus calls this again, but with the panel itself focused, so the test fails and it ends
    // there.
    if (focused != nullptr && focused != this && !isParentOf(focused) && isShowing() &&
        (focused == window || window->isParentOf(focused)))
        grabKeyboardFocus();
    // The ring has to follow the focus from one control to the next, so this runs whether or not
    // the focus was pulled back.
    repaint();
}

void ImportPreviewPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(SkinColours::panel));
    g.setColour(juce::Colour(SkinColours::displayEdge));
    g.drawRect(getLocalBounds(), 1);
}

// The ring reaches two pixels outside the control, where a neighbouring child could cover it, so
// it is drawn after the children.
void ImportPreviewPanel::paintOverChildren(juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Clicks leave the focus alone, so a focused control got there by the keyboard.
    if (focused != nullptr && focused != this && isParentOf(focused))
        paintFocusRing(g, getLocalArea(focused, focused->getLocalBounds()).expanded(2));
}

// Each strip is cut from what the earlier cuts left, so the order decides the layout. The plot
// comes last in its area and takes up whatever size remains.
void ImportPreviewPanel::resized()
{
    const int rowHeight = 24;
    auto area = getLocalBounds().reduced(10);
    title.setBounds(area.removeFromTop(20));
    area.removeFromTop(4);
    auto buttons = area.removeFromBottom(26);
    // Cut from the right first, which puts Cancel outermost and Send to its left.
    cancelButton.setBounds(buttons.removeFromRight(90));
    buttons.removeFromRight(8);
    sendButton.setBounds(buttons.removeFromRight(130));
    area.removeFromBottom(6);
    // Three rows of 24 pixels make 72; each half below fills exactly three, so another row needs a
    // larger number here.
    auto stepArea = area.removeFromBottom(3 * rowHeight);
    area.removeFromBottom(6);
    figures->setBounds(area.removeFromRight(200).withTrimmedLeft(12));
    plot->setBounds(area);

    auto left = stepArea.removeFromLeft(stepArea.getWidth() / 2);
    trim.setBounds(left.removeFromTop(rowHeight));
    auto fadeRow = left.removeFromTop(rowHeight);
    fade.setBounds(fadeRow.removeFromLeft(130));
    fadeLength.setBounds(fadeRow);
    minimumPhase.setBounds(left.removeFromTop(rowHeight));
    matchLevel.setBounds(stepArea.removeFromTop(rowHeight).withTrimmedLeft(12));
    // Each call uses up the next row on the right, so the channel list must be placed before the
    // reference list. The 80 pixels on the left are for the attached labels.
    const auto listArea = [&stepArea]
    {
        return stepArea.removeFromTop(rowHeight).withTrimmedLeft(80).reduced(0, 2);
    };
    channel.setBounds(listArea());
    reference.setBounds(listArea());
}
