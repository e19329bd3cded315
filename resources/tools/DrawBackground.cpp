// Draws the editor's background picture: a dark hardware panel lit in amber,
// with three rows of six large knobs, a middle strip of small knobs around a
// waveform display, and sixteen faders. Everything comes from a fixed random
// seed, so the same program always draws the same picture.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int width = 1024;
constexpr int height = 1146;
constexpr juce::int64 seed = 0x5e1f0a1d;

const juce::Colour amber { 0xffffa935 };
const juce::Colour amberDeep { 0xffd8731a };

constexpr std::array<float, 3> bigKnobRows { 150.0f, 300.0f, 450.0f };
constexpr float bigKnobRadius = 50.0f;
constexpr float stripTop = 540.0f, stripBottom = 650.0f;
constexpr float faderTop = 720.0f, faderBottom = 1090.0f;
constexpr int numFaders = 16;

// Columns run from 0 to 5, which puts the centres at x 112 to 912, 160 apart.
float bigKnobX (int column) { return 112.0f + 160.0f * (float) column; }

// A glow is drawn into its own layer, blurred and added to the picture, which is
// what makes lit parts bleed into the dark around them like on a photograph.
struct GlowLayer
{
    // Starts fully transparent and has the picture's size, because addOnto reads and writes both
    // images at the same coordinates.
    juce::Image image { juce::Image::ARGB, width, height, true };

    // Replaces each pixel by the average of its neighbours, first along rows, then along columns,
    // which together equal a square box average at far less cost. Repeating the pass rounds the
    // box off towards a bell shape.
    void blur (int radius, int passes)
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        // One buffer serves rows and columns, so it is sized for the longer side, with four
        // channels per pixel.
        std::vector<float> line (static_cast<size_t> (std::max (width, height)) * 4);

        auto blurLine = [&] (int count, auto pixelAt)
        {
            for (int i = 0; i < count; ++i)
            {
                // Colours are weighted by their alpha before averaging. Otherwise the black stored
                // in transparent pixels would darken the rim of the glow.
                auto c = pixelAt (i)->getUnpremultiplied();
                auto a = c.getAlpha() / 255.0f;
                line[(size_t) i * 4 + 0] = c.getRed() * a;
                line[(size_t) i * 4 + 1] = c.getGreen() * a;
                line[(size_t) i * 4 + 2] = c.getBlue() * a;
                line[(size_t) i * 4 + 3] = (float) c.getAlpha();
            }
            std::vector<float> out (line.size());
            for (int i = 0; i < count; ++i)
            {
                std::array<float, 4> sum {};
                int n = 0;
                for (int k = std::max (0, i - radius); k <= std::min (count - 1, i + radius); ++k, ++n)
                    for (size_t ch = 0; ch < 4; ++ch)
                        sum[ch] += line[(size_t) k * 4 + ch];
                // The divisor is the full window even where the edge cuts it short, so pixels
                // beyond the image count as transparent. With radius 9 the first pixel sums 10
                // values and divides by 19.
                for (size_t ch = 0; ch < 4; ++ch)
                    out[(size_t) i * 4 + ch] = sum[ch] / (float) (2 * radius + 1);
            }
            for (int i = 0; i < count; ++i)
            {
                auto a = out[(size_t) i * 4 + 3];
                // Takes the alpha weight out again: a weighted red of 64 at alpha 128 gives 127. A
                // fully transparent pixel gets factor 0, which avoids dividing by zero.
                auto inv = a > 0.0f ? 255.0f / a : 0.0f;
                auto colour = juce::Colour ((juce::uint8) juce::jlimit (0.0f, 255.0f, out[(size_t) i * 4 + 0] * inv),
                                            (juce::uint8) juce::jlimit (0.0f, 255.0f, out[(size_t) i * 4 + 1] * inv),
                                            (juce::uint8) juce::jlimit (0.0f, 255.0f, out[(size_t) i * 4 + 2] * inv),
                                            (juce::uint8) juce::jlimit (0.0f, 255.0f, a));
                // getPixelARGB multiplies the colour by its alpha again, the form in which an ARGB
                // image stores its pixels.
                pixelAt (i)->set (juce::PixelARGB (colour.getPixelARGB()));
            }
        };

        // The column step reads what the row step has just written, so the two must stay in this
        // order within a pass, and the image is changed in place.
        for (int pass = 0; pass < passes; ++pass)
        {
            for (int y = 0; y < height; ++y)
                blurLine (width, [&] (int x) { return reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)); });
            for (int x = 0; x < width; ++x)
                blurLine (height, [&] (int y) { return reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)); });
        }
    }

    // Adds light instead of blending, so the target can get brighter but not darker. A base of 20
    // under light 255 at alpha 0.5 and strength 0.55 becomes 20 + 255 * 0.275, about 90. The
    // target must be at least as large as the layer.
    void addOnto (juce::Image& target, float strength) const
    {
        juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst (target, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                auto g = src.getPixelColour (x, y);
                auto a = g.getFloatAlpha() * strength;
                auto d = dst.getPixelColour (x, y);
                // The limit keeps a bright sum at 255; without it the conversion to eight bits
                // could not hold the value.
                auto add = [a] (juce::uint8 base, juce::uint8 light)
                { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) base + (float) light * a); };
                dst.setPixelColour (x, y, juce::Colour (add (d.getRed(), g.getRed()),
                                                        add (d.getGreen(), g.getGreen()),
                                                        add (d.getBlue(), g.getBlue())));
            }
    }
};

// Paints the layers from back to front: base gradient, streaks, plates, screws. Each streak takes
// six values from the shared generator, so changing their number or order also changes the knobs,
// faders and grain drawn later.
void drawPanel (juce::Graphics& g, juce::Random& random)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff141210), 0.0f, 0.0f,
                                             juce::Colour (0xff070707), 0.0f, (float) height, false));
    g.fillAll();

    // Brushed-metal streaks.
    for (int i = 0; i < 5000; ++i)
    {
        auto y = random.nextFloat() * (float) height;
        auto x = random.nextFloat() * (float) width;
        auto length = 40.0f + random.nextFloat() * 260.0f;
        auto bright = random.nextBool();
        g.setColour ((bright ? juce::Colour (0xff3a3430) : juce::Colours::black).withAlpha (0.05f + 0.08f * random.nextFloat()));
        // The end point is at most 0.3 pixels higher or lower than the start, which leaves the
        // streaks almost level.
        g.drawLine (x, y, x + length, y + (random.nextFloat() - 0.5f) * 0.6f, 0.7f);
    }

    // Recessed plates behind the three groups of controls.
    auto plate = [&g] (juce::Rectangle<float> r)
    {
        // The shadow is the same shape moved down by 3 and painted first, so the plate leaves just
        // its lower edge showing.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (r.translated (0.0f, 3.0f), 10.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff15130f), r.getX(), r.getY(),
                                                 juce::Colour (0xff0a0a0a), r.getX(), r.getBottom(), false));
        g.fillRoundedRectangle (r, 10.0f);
        g.setColour (juce::Colour (0xff2c2620).withAlpha (0.8f));
        // The light edge stops 10 pixels short of both sides, where the rounded corners begin.
        g.drawLine (r.getX() + 10.0f, r.getY() + 0.5f, r.getRight() - 10.0f, r.getY() + 0.5f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (r, 10.0f, 1.2f);
    };
    // The first plate reaches from y 64 to 520, around knobs whose bodies span y 100 to 500. The
    // other two follow the strip and fader constants, so they move along when those change.
    plate ({ 24.0f, 64.0f, 976.0f, 456.0f });
    plate ({ 24.0f, stripTop, 976.0f, stripBottom - stripTop });
    plate ({ 24.0f, faderTop - 30.0f, 976.0f, faderBottom - faderTop + 50.0f });

    // Screws in the corners of the panel.
    for (auto [x, y] : { std::pair { 40.0f, 40.0f }, { 984.0f, 40.0f }, { 40.0f, 1110.0f }, { 984.0f, 1110.0f } })
    {
        // The gradient runs from upper left to lower right, so the screw heads look lit from the
        // same side as the knob caps.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3632), x - 6.0f, y - 6.0f,
                                                 juce::Colour (0xff0c0c0c), x + 6.0f, y + 6.0f, false));
        g.fillEllipse (x - 7.0f, y - 7.0f, 14.0f, 14.0f);
        g.setColour (juce::Colours::black);
        g.drawLine (x - 5.0f, y - 1.0f, x + 5.0f, y + 1.0f, 1.5f);
    }
}

// Draws one knob around centre c, sharp parts into g and its light into glow. The angle is in
// radians clockwise from straight up; lit, from 0 to 1, sets both the length of the ring's arc and
// the strength of its glow. The ring comes first and the body is painted over it.
void drawKnob (juce::Graphics& g, juce::Graphics& glow, juce::Point<float> c, float radius, float angle, float lit)
{
    // The amber ring around the knob and its bleed.
    auto ringR = radius + radius * 0.18f;
    // The glow is a full circle whatever the arc's length; lit changes its opacity. For a radius
    // of 50 the ring lies at 59.
    glow.setColour (amberDeep.withAlpha (0.9f * lit));
    glow.drawEllipse (c.x - ringR, c.y - ringR, ringR * 2.0f, ringR * 2.0f, radius * 0.22f);

    juce::Path arc;
    // The full sweep is 4.8 radians, centred on the top: lit 0.5 ends the arc at angle 0, straight
    // up.
    arc.addCentredArc (c.x, c.y, ringR, ringR, 0.0f, -2.4f, -2.4f + 4.8f * lit, true);
    g.setColour (amber.withAlpha (0.25f));
    g.strokePath (arc, juce::PathStrokeType (radius * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xffffd9a0).withAlpha (0.6f));
    // A thin pale line over the wider translucent one makes the ring look like a hot core with a
    // softer edge.
    g.strokePath (arc, juce::PathStrokeType (radius * 0.035f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Shadow, skirt with knurling, then the cap.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (c.x - radius + 3.0f, c.y - radius + 6.0f, radius * 2.0f, radius * 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2724), c.x, c.y - radius,
                                             juce::Colour (0xff050505), c.x, c.y + radius, false));
    g.fillEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
    for (int i = 0; i < 48; ++i)
    {
        // The 48 marks stand 7.5 degrees apart. They start at 0.82 of the radius, outside the
        // cap's 0.74, so the cap does not cover them.
        auto a = juce::MathConstants<float>::twoPi * (float) i / 48.0f;
        auto inner = radius * 0.82f;
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine (c.x + std::sin (a) * inner, c.y - std::cos (a) * inner,
                    c.x + std::sin (a) * radius, c.y - std::cos (a) * radius, 1.0f);
    }
    auto capR = radius * 0.74f;
    // A radial gradient with its centre up and to the left of the middle makes the flat disc look
    // domed.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1f1d1b), c.x - capR * 0.4f, c.y - capR * 0.7f,
                                             juce::Colour (0xff030303), c.x + capR * 0.4f, c.y + capR, true));
    g.fillEllipse (c.x - capR, c.y - capR, capR * 2.0f, capR * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillEllipse (c.x - capR * 0.6f, c.y - capR * 0.85f, capR * 1.2f, capR * 0.6f);
    g.setColour (amber.withAlpha (0.18f));
    g.drawEllipse (c.x - capR, c.y - capR, capR * 2.0f, capR * 2.0f, 1.0f);

    // Sine goes to x and minus cosine to y because y grows downwards, so angle 0 points up. The
    // pointer runs from 35 to 85 percent of the cap's radius.
    auto tip = juce::Point<float> (c.x + std::sin (angle) * capR * 0.85f, c.y - std::cos (angle) * capR * 0.85f);
    auto mid = juce::Point<float> (c.x + std::sin (angle) * capR * 0.35f, c.y - std::cos (angle) * capR * 0.35f);
    g.setColour (juce::Colour (0xffb0a898).withAlpha (0.6f));
    g.drawLine ({ mid, tip }, 2.0f);
}

void drawStrip (juce::Graphics& g, juce::Graphics& glow, juce::Random& random)
{
    // With the strip from 540 to 650 the display spans y 558 to 632, and x 352 to 672 centres it
    // on the panel.
    auto display = juce::Rectangle<float> (352.0f, stripTop + 18.0f, 320.0f, stripBottom - stripTop - 36.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (display.expanded (4.0f), 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a1606), display.getCentreX(), display.getCentreY(),
                                             juce::Colour (0xff0d0803), display.getX(), display.getY(), true));
    g.fillRoundedRectangle (display, 4.0f);

    // A faint grid on the display glass.
    g.setColour (amber.withAlpha (0.07f));
    // The lines start one step inside the display, so none falls on its left edge; the same holds
    // for the top edge below.
    for (float x = display.getX() + 20.0f; x < display.getRight(); x += 20.0f)
        g.drawVerticalLine ((int) x, display.getY() + 3.0f, display.getBottom() - 3.0f);
    for (float y = display.getY() + 12.0f; y < display.getBottom(); y += 12.0f)
        g.drawHorizontalLine ((int) y, display.getX() + 3.0f, display.getRight() - 3.0f);

    // A short decaying FM-like waveform.
    juce::Path wave;
    auto midY = display.getCentreY();
    for (int i = 0; i <= 600; ++i)
    {
        auto t = (float) i / 600.0f;
        // The envelope falls from 1 to about 0.17. It scales the modulation as well as the height,
        // so the curve gets both smaller and closer to a plain sine towards the right.
        auto env = std::exp (-1.8f * t);
        auto v = std::sin (juce::MathConstants<float>::twoPi * 3.0f * t + 1.1f * env * std::sin (juce::MathConstants<float>::twoPi * 6.0f * t));
        // The value is subtracted because y grows downwards. At most 38 percent of the height,
        // about 28 pixels, lies on either side of the middle, which keeps the curve inside the
        // glass.
        auto p = juce::Point<float> (display.getX() + 10.0f + t * (display.getWidth() - 20.0f), midY - v * env * display.getHeight() * 0.38f);
        i == 0 ? wave.startNewSubPath (p) : wave.lineTo (p);
    }
    // The glow layer gets a stroke of 6 pixels, wide enough to survive the blur, while the picture
    // gets a sharp one of 1.6.
    glow.setColour (amber);
    glow.strokePath (wave, juce::PathStrokeType (6.0f));
    glow.setColour (amberDeep.withAlpha (0.5f));
    glow.fillRoundedRectangle (display.reduced (10.0f), 4.0f);
    g.setColour (juce::Colour (0xffffc97a));
    g.strokePath (wave, juce::PathStrokeType (1.6f));

    // Reflection on the glass.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), display.getX(), display.getY(),
                                             juce::Colours::transparentWhite, display.getX(), display.getCentreY(), false));
    // Painted after the waveform so that the reflection lies over it as well.
    g.fillRoundedRectangle (display.withHeight (display.getHeight() * 0.5f), 4.0f);

    // The positions mirror each other about x 512. Unlike the large knobs, these draw pointer
    // angle and light separately, so the two need not agree.
    for (auto x : { 80.0f, 170.0f, 260.0f, 764.0f, 854.0f, 944.0f })
        drawKnob (g, glow, { x, (stripTop + stripBottom) * 0.5f }, 20.0f, -2.0f + 4.0f * random.nextFloat(), 0.3f + 0.6f * random.nextFloat());
}

void drawFaders (juce::Graphics& g, juce::Graphics& glow, juce::Random& random)
{
    // Sixteen faders share 920 pixels, 57.5 each. Half a step of offset puts the first at x 80.75
    // and the last at 943.25, equally far from both sides.
    auto spacing = 920.0f / (float) numFaders;
    for (int i = 0; i < numFaders; ++i)
    {
        auto x = 52.0f + spacing * ((float) i + 0.5f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (x - 4.0f, faderTop, 8.0f, faderBottom - faderTop, 4.0f);
        g.setColour (juce::Colour (0xff2a2520).withAlpha (0.7f));
        g.drawLine (x + 4.5f, faderTop + 4.0f, x + 4.5f, faderBottom - 4.0f, 0.8f);
        for (int tick = 0; tick <= 10; ++tick)
        {
            // Eleven marks run from y 730 to 1080, 35 apart.
            auto y = faderTop + 10.0f + (faderBottom - faderTop - 20.0f) * (float) tick / 10.0f;
            g.setColour (juce::Colour (0xff3a332b).withAlpha (0.5f));
            g.drawLine (x - 16.0f, y, x - 10.0f, y, 1.0f);
            g.drawLine (x + 10.0f, y, x + 16.0f, y, 1.0f);
        }

        // A slow sine gives neighbouring faders a wavy line and the random part roughens it. The
        // sum stays between 0.05 and 0.95.
        auto position = 0.5f + 0.42f * std::sin ((float) i * 0.55f) + 0.06f * (random.nextFloat() - 0.5f);
        // Position 0 would put the cap at y 1060 and position 1 at 750, so a cap reaching 11
        // pixels each way stays within its slot.
        auto capY = faderBottom - 30.0f - position * (faderBottom - faderTop - 60.0f);
        auto cap = juce::Rectangle<float> (x - 16.0f, capY - 11.0f, 32.0f, 22.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillRoundedRectangle (cap.translated (2.0f, 5.0f), 3.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff26221f), cap.getX(), cap.getY(),
                                                 juce::Colour (0xff060606), cap.getX(), cap.getBottom(), false));
        g.fillRoundedRectangle (cap, 3.0f);
        auto lamp = cap.withSizeKeepingCentre (cap.getWidth() - 8.0f, 3.0f);
        g.setColour (juce::Colour (0xffffd08a));
        g.fillRoundedRectangle (lamp, 1.5f);
        glow.setColour (amber);
        // The glow shape is 4 pixels wider and 3 taller on each side than the lamp, so light shows
        // beyond it even before the blur.
        glow.fillRoundedRectangle (lamp.expanded (4.0f, 3.0f), 3.0f);
    }
}

// Darkens the picture towards its edges and adds noise. It takes one random value per pixel, row
// by row, and must follow the glow layers so that their light is shaded and grained too.
void addGrainAndVignette (juce::Image& image, juce::Random& random)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto cx = width * 0.5f, cy = height * 0.42f;
    // The centre lies above the middle, so the bottom corners are farthest away. Dividing by their
    // distance keeps d within 0 to 1 and the shade between 1 and 0.45.
    const auto maxDist = std::hypot (cx, (float) height - cy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto c = data.getPixelColour (x, y);
            auto d = std::hypot ((float) x - cx, (float) y - cy) / maxDist;
            auto shade = 1.0f - 0.55f * d * d;
            // One value of up to 3.5 either way is shared by the three channels, so the noise
            // changes brightness without adding colour specks.
            auto grain = (random.nextFloat() - 0.5f) * 7.0f;
            auto f = [&] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) v * shade + grain); };
            data.setPixelColour (x, y, juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue())));
        }
}
} // namespace

// Paints the sharp picture and two glow layers, blurs the layers, adds them, finishes with grain
// and writes the JPEG. Returns 2 for a wrong argument count, 1 when writing fails and 0 on
// success.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs ("usage: velorin_draw_background OUTPUT.jpg\n", stderr);
        return 2;
    }

    juce::Random random (seed);
    juce::Image picture (juce::Image::RGB, width, height, true);
    GlowLayer wideGlow, tightGlow;
    {
        // The inner block ends the three drawing contexts before the blur works on the pixels
        // directly.
        juce::Graphics g (picture);
        juce::Graphics wide (wideGlow.image);
        juce::Graphics tight (tightGlow.image);
        drawPanel (g, random);

        for (auto rowY : bigKnobRows)
            for (int column = 0; column < 6; ++column)
            {
                // One value sets both pointer and arc, so the pointer aims at the arc's end: lit
                // 0.5 gives angle 0, straight up.
                auto lit = 0.35f + 0.6f * random.nextFloat();
                drawKnob (g, wide, { bigKnobX (column), rowY }, bigKnobRadius, -2.4f + 4.8f * lit, lit);
            }

        drawStrip (g, tight, random);
        drawFaders (g, tight, random);

        // The warm light that falls on the panel from above.
        wide.setGradientFill (juce::ColourGradient (amberDeep.withAlpha (0.16f), width * 0.5f, 260.0f,
                                                    juce::Colours::transparentBlack, width * 0.5f, 900.0f, true));
        // This fill goes into the wide layer, so it is blurred and added along with the large
        // knobs' glow. It fades out 640 pixels from its centre.
        wide.fillAll();
    }

    // Three passes carry light up to 27 pixels with radius 9 and 15 with radius 5. The large knobs
    // get the wider spread, the display, small knobs and faders the tighter one.
    wideGlow.blur (9, 3);
    tightGlow.blur (5, 3);
    wideGlow.addOnto (picture, 0.55f);
    tightGlow.addOnto (picture, 0.75f);
    addGrainAndVignette (picture, random);

    juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    // A FileOutputStream starts at the end of an existing file, so an old picture must go first or
    // the new one would be appended to it.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.82f);
    // The stream is tested before the encoder uses it. On failure the earlier picture may already
    // have been deleted.
    if (! stream.openedOk() || ! jpeg.writeImageToStream (picture, stream))
    {
        std::fputs ("could not write the picture\n", stderr);
        return 1;
    }
    return 0;
}
