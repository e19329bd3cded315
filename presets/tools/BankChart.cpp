/*
 * Draws the factory bank's loudness as a bar chart into an image. Each category gets a group of
 * bars, laid out from left to right in categoryOrder, and one vertical scale in LUFS places the
 * grid, bars, bands and target lines. Later drawing covers earlier drawing, so the order is
 * background, grid, band, bars, then target lines. The figures are looked up by preset index, so
 * the caller passes one entry for each factory preset, in bank order.
 */
#include "presets/tools/BankChart.h"

#include "presets/FactoryPresets.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr int width = 1900;
constexpr int height = 760;
constexpr int left = 70;
constexpr int right = 20;
constexpr int top = 50;
constexpr int plotHeight = 460;
constexpr double floorLufs = -30.0;
constexpr double ceilingLufs = 0.0;
constexpr int categoryGap = 14;

const juce::Colour background { 0xff16181d };
const juce::Colour gridLine { 0xff2c3038 };
const juce::Colour text { 0xffd8dce4 };
const juce::Colour band { 0x5546a0ff };
const juce::Colour targetLine { 0xff6fb6ff };
const juce::Colour designedBar { 0xffe0a040 };
const juce::Colour givenBar { 0xff8c93a0 };
const juce::Colour outOfBand { 0xffe05050 };

// Groups are drawn for these names alone, and they have to match the presets' category text
// exactly. A preset of another category would get no bar.
const std::vector<std::string_view> categoryOrder { "Bass", "Keys", "Pads", "Leads", "Plucks", "Bells", "FX" };

float yFor (double lufs)
{
    // Louder values lie higher, at a smaller y: 0 LUFS is at 50, -12 at 234 and -30 at 510. Values
    // outside the scale are held at its edge, so no bar leaves the plot.
    const auto clamped = std::clamp (lufs, floorLufs, ceilingLufs);
    return (float) (top + (ceilingLufs - clamped) / (ceilingLufs - floorLufs) * plotHeight);
}

std::vector<int> presetsOf (std::string_view category)
{
    std::vector<int> indices;
    for (int i = 0; i < numFactoryPresets; ++i)
        if (factoryPresets[(size_t) i].category == category)
            indices.push_back (i);
    return indices;
}

void drawScale (juce::Graphics& g)
{
    g.setFont (13.0f);
    for (double lufs = floorLufs; lufs <= ceilingLufs; lufs += 5.0)
    {
        const auto y = yFor (lufs);
        g.setColour (gridLine);
        g.drawHorizontalLine ((int) y, (float) left, (float) (width - right));
        g.setColour (text);
        g.drawText (juce::String ((int) lufs) + " LUFS", 0, (int) y - 8, left - 6, 16, juce::Justification::centredRight);
    }
    // The phrase is spelled out in this title, so a change to the notes, lengths, velocity or
    // sample rate of the measurement needs a change here too.
    g.setFont (18.0f);
    g.drawText ("Factory bank: integrated loudness of the C3-E3-G3 chord (2 s held, 3 s tail), velocity 100, 48 kHz",
                left, 12, width - left - right, 24, juce::Justification::centredLeft);
}

void drawCategory (juce::Graphics& g, std::string_view category, const std::vector<int>& indices,
                   const std::vector<BankFigures>& figures, float x, float barWidth)
{
    const auto groupWidth = barWidth * (float) indices.size();
    if (const auto target = bankbounds::loudnessTarget (category))
    {
        // The upper edge is the louder one. Bass aims at -12 LUFS, so its band runs from -8 to
        // -16, which is y 173 to 295.
        const auto upper = yFor (*target + bankbounds::maxDistanceFromTarget);
        const auto lower = yFor (*target - bankbounds::maxDistanceFromTarget);
        g.setColour (band);
        g.fillRect (x, upper, groupWidth, lower - upper);
    }

    for (size_t k = 0; k < indices.size(); ++k)
    {
        const auto index = indices[k];
        const auto loudness = figures[(size_t) index].loudness;
        const auto target = bankbounds::loudnessTarget (category);
        // A distance of exactly the maximum still counts as in the band, as it does in the report.
        // A category without a target is never in the band.
        const bool inBand = target && std::abs (loudness - *target) <= bankbounds::maxDistanceFromTarget;
        // The given presets stay grey whatever their loudness; the band decides the colour of the
        // others.
        g.setColour (bankbounds::isGivenPreset (index) ? givenBar : inBand ? designedBar : outOfBand);
        const auto barX = x + barWidth * (float) k;
        const auto y = yFor (loudness);
        g.fillRect (barX + 1.0f, y, barWidth - 2.0f, yFor (floorLufs) - y);

        // Names run downwards under their bars.
        juce::Graphics::ScopedSaveState state (g);
        const auto nameX = barX + barWidth * 0.5f;
        const auto nameY = yFor (floorLufs) + 6.0f;
        // A quarter turn clockwise about the point under the bar's middle makes horizontal text
        // run down. The text box is centred on that point's height, which centres it under the bar
        // after the turn. The saved state ends with each pass, so the next bar is drawn unrotated.
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, nameX, nameY));
        g.setColour (text);
        g.setFont (11.0f);
        g.drawText (factoryPresets[(size_t) index].name, (int) nameX, (int) (nameY - barWidth * 0.5f), 150,
                    (int) barWidth, juce::Justification::centredLeft);
    }

    // The band's edges and the target go over the bars, so that they show across them.
    if (const auto target = bankbounds::loudnessTarget (category))
    {
        g.setColour (targetLine.withAlpha (0.6f));
        for (const auto edge : { *target + bankbounds::maxDistanceFromTarget, *target - bankbounds::maxDistanceFromTarget })
            g.drawHorizontalLine ((int) yFor (edge), x, x + groupWidth);
        g.setColour (targetLine);
        g.drawLine (x, yFor (*target), x + groupWidth, yFor (*target), 2.0f);
    }

    // The turned names reach down to 156 pixels below the plot, so the category's name starts at
    // 160.
    g.setColour (text);
    g.setFont (15.0f);
    g.drawText (juce::String (std::string (category)), (int) x, top + plotHeight + 160, (int) groupWidth, 20,
                juce::Justification::centred);
}
} // namespace

juce::Image drawLoudnessChart (const std::vector<BankFigures>& figures)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    drawScale (g);

    // Six gaps of 14 pixels leave 1726 of the 1810 pixels for bars. All bars are equally wide, so
    // a group's width shows how many presets it holds.
    const auto gaps = (float) (categoryGap * ((int) categoryOrder.size() - 1));
    const auto barWidth = ((float) (width - left - right) - gaps) / (float) numFactoryPresets;
    auto x = (float) left;
    for (const auto category : categoryOrder)
    {
        const auto indices = presetsOf (category);
        drawCategory (g, category, indices, figures, x, barWidth);
        x += barWidth * (float) indices.size() + (float) categoryGap;
    }

    g.setFont (13.0f);
    // The 4 LU, the number of original presets and the colours are written out in this text and do
    // not follow the constants they describe.
    g.setColour (text);
    g.drawText ("Bars: designed presets (amber; red when more than 4 LU from the category's target), "
                "the eight original presets (grey). Line and band: the category's target and +/- 4 LU.",
                left, height - 24, width - left - right, 18, juce::Justification::centredLeft);
    return image;
}
