#include "UI/Widgets/SimpleImageButton.h"

#include "UI/Widgets/ElidedText.h"
#include "UI/Widgets/FocusRing.h"
#include "UI/Widgets/SkinColours.h"

namespace
{
class ButtonText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ButtonText(SimpleImageButton& owner) : button(owner) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return button.getText(); }
    void setValueAsString(const juce::String&) override {}

private:
    SimpleImageButton& button;
};
} // namespace

SimpleImageButton::SimpleImageButton(const juce::Image& normal, const juce::Image& down)
    : normalImage(normal), downImage(down)
{
    // A click should not leave a focus ring behind; Tab gives the focus.
    setMouseClickGrabsKeyboardFocus(false);
}

void SimpleImageButton::setImages(const juce::Image& normal, const juce::Image& down)
{
    normalImage = normal;
    downImage = down;
    repaint();
}

void SimpleImageButton::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void SimpleImageButton::setTextColours(juce::Colour normal, juce::Colour highlighted)
{
    textColours[0] = normal;
    textColours[1] = highlighted;
    repaint();
}

void SimpleImageButton::setFont(const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void SimpleImageButton::setJustification(juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void SimpleImageButton::setTextInsets(juce::BorderSize<int> newInsets)
{
    textInsets = newInsets;
    repaint();
}

void SimpleImageButton::setDropTarget(bool isTarget)
{
    if (dropTarget == isTarget)
        return;
    dropTarget = isTarget;
    repaint();
}

void SimpleImageButton::setHighlightWhenDown(bool shouldHighlight)
{
    highlightWhenDown = shouldHighlight;
    repaint();
}

void SimpleImageButton::setForceHighlight(bool shouldHighlight)
{
    forceHighlight = shouldHighlight;
    repaint();
}

void SimpleImageButton::mouseDown(const juce::MouseEvent&)
{
    isDown = true;
    repaint();
}

void SimpleImageButton::mouseUp(const juce::MouseEvent&)
{
    if (!isDown)
        return;
    isDown = false;
    repaint();
    if (onClick)
        onClick();
}

void SimpleImageButton::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void SimpleImageButton::paint(juce::Graphics& g)
{
    const auto highlighted = isHighlighted();
    const auto& image = highlighted ? downImage : normalImage;
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);

    if (dropTarget)
    {
        const juce::Colour accent(SkinColours::accent);
        g.setColour(accent.withAlpha(0.25f));
        g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 4.0f);
        g.setColour(accent);
        g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 4.0f, 2.0f);
    }
    if (text.isNotEmpty())
    {
        const auto area = textInsets.subtractedFrom(getLocalBounds());
        g.setColour(textColours[highlighted ? 1 : 0]);
        g.setFont(font);
        g.drawText(elidedText(text, font, static_cast<float>(area.getWidth())), area, justification, false);
    }
    if (focusRing)
        paintFocusRing(g, getLocalBounds());
}

void SimpleImageButton::focusGained(FocusChangeType cause)
{
    focusRing = showsFocusRing(cause);
    repaint();
}

void SimpleImageButton::focusLost(FocusChangeType)
{
    focusRing = false;
    repaint();
}

bool SimpleImageButton::keyPressed(const juce::KeyPress& key)
{
    if (onStep && (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey))
    {
        onStep(-1);
        return true;
    }
    if (onStep && (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey))
    {
        onStep(1);
        return true;
    }
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;
    if (onClick)
    {
        const juce::Component::SafePointer<SimpleImageButton> alive(this);
        keyboardClick = true;
        onClick();
        if (alive != nullptr)
            keyboardClick = false;
    }
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> SimpleImageButton::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press,
                      [safe = juce::Component::SafePointer<SimpleImageButton>(this)]
                      {
                          if (safe != nullptr && safe->onClick)
                              safe->onClick();
                      });
    return std::make_unique<juce::AccessibilityHandler>(
        *this, accessibleRole, std::move(actions),
        juce::AccessibilityHandler::Interfaces{std::make_unique<ButtonText>(*this)});
}
