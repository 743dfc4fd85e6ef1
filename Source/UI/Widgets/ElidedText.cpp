#include "UI/Widgets/ElidedText.h"

juce::String elidedText(const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat(text) <= width)
        return text;
    const juce::String ellipsis(juce::CharPointer_UTF8("\xe2\x80\xa6"));
    // The widths grow with the length: the longest start that fits is found by halving.
    int fits = 0;
    int tooLong = text.length();
    while (tooLong - fits > 1)
    {
        const auto middle = (fits + tooLong) / 2;
        if (font.getStringWidthFloat(text.substring(0, middle).trimEnd() + ellipsis) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return text.substring(0, fits).trimEnd() + ellipsis;
}
