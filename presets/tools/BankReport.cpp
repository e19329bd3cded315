// Measures every factory preset on the bank's phrases, prints one line per
// preset and a summary, and writes a chart of the loudness per category.
//
//     velorin_bank_report [chart.png]

#include "presets/FactoryPresets.h"
#include "presets/tools/BankChart.h"
#include "presets/tools/BankFigures.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// The machine is usually shared with builds: eight threads are plenty.
constexpr int maxThreads = 8;

std::vector<BankFigures> measureBank()
{
    // The vector gets its full size before any job starts and is not resized afterwards, so each
    // job can write its own element without a lock.
    std::vector<BankFigures> figures ((size_t) numFactoryPresets);
    const auto count = std::clamp (juce::SystemStats::getNumCpus(), 1, maxThreads);
    juce::ThreadPool pool (count);
    for (int i = 0; i < numFactoryPresets; ++i)
        pool.addJob ([&figures, i] { figures[(size_t) i] = measureFactoryPreset (i); });
    // The wait keeps the figures from being returned before each job has written its element; the
    // jobs also refer to the local vector, which has to outlive them.
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (20);
    return figures;
}

// Lists the bounds a preset breaks, separated by spaces, such as "loudness tail". An empty text
// means a designed preset within all of them; a given preset is not checked and gets "(original)".
std::string breaches (int index, const BankFigures& f)
{
    using namespace bankbounds;
    if (isGivenPreset (index))
        return "(original)";
    std::string text;
    const auto add = [&text] (const char* what) { text += text.empty() ? what : std::string (" ") + what; };
    const auto target = loudnessTarget (factoryPresets[(size_t) index].category);
    // Keys aim at -14.5 LUFS, so -10.0 is 4.5 LU away and is listed, while -10.5 is exactly 4 away
    // and passes. A category without a target is listed too.
    if (! target || std::abs (f.loudness - *target) > maxDistanceFromTarget)
        add ("loudness");
    if (f.truePeak > maxTruePeak)
        add ("peak");
    if (f.dc > maxDc)
        add ("dc");
    if (f.subShare > maxSubShare)
        add ("sub");
    // Here the limit itself is already a breach: a tail of 10.0 s is listed, whereas a peak of
    // exactly 0.0 dBTP is not.
    if (f.tailSeconds >= maxTailSeconds)
        add ("tail");
    // The chorus bound applies just to presets with "Organ" in their name, in this letter case.
    if (juce::String (factoryPresets[(size_t) index].name).contains ("Organ") && f.chorusSpreadCents >= maxOrganChorusCents)
        add ("chorus");
    return text;
}

// Takes a copy, because it sorts. With an even count it averages the middle two: -15, -14, -13 and
// -11 give -13.5. No values give 0.0.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void printTable (const std::vector<BankFigures>& figures)
{
    std::printf ("%3s  %-20s %-7s %7s %7s %7s %-5s %6s %6s %7s %6s  %s\n", "#", "preset", "group", "LUFS", "dBTP",
                 "DC dB", "on", "<20Hz", "tail s", "C4-C7", "cho ct", "outside the bounds");
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets[(size_t) i];
        const auto& f = figures[(size_t) i];
        // The widths match those of the header line, where "%5.1f%%" fills six places. dcPhrase is
        // a string_view, which need not end in a zero, so it goes through a std::string. A
        // negative C4-C7 figure means that C7 is quieter than C4.
        std::printf ("%3d  %-20s %-7s %7.1f %7.1f %7.1f %-5s %5.1f%% %6.1f %+7.1f %6.1f  %s\n", i, preset.name,
                     preset.category, f.loudness, f.truePeak, f.dc, std::string (f.dcPhrase).c_str(), 100.0 * f.subShare, f.tailSeconds, f.topChange,
                     f.chorusSpreadCents, breaches (i, f).c_str());
    }
}

void printSummary (const std::vector<BankFigures>& figures)
{
    const auto summarise = [&] (const char* title, bool designedOnly)
    {
        std::vector<double> all;
        std::map<std::string, std::vector<double>> byCategory;
        int overZero = 0;
        double highestPeak = -1000.0;
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            if (designedOnly && bankbounds::isGivenPreset (i))
                continue;
            const auto& f = figures[(size_t) i];
            all.push_back (f.loudness);
            byCategory[factoryPresets[(size_t) i].category].push_back (f.loudness);
            overZero += f.truePeak > 0.0 ? 1 : 0;
            highestPeak = std::max (highestPeak, f.truePeak);
        }
        // These are iterators into "all", so the group needs at least one preset. They stay valid
        // in the call below because median sorts its own copy.
        const auto [lowest, highest] = std::minmax_element (all.begin(), all.end());
        std::printf ("\n%s (%zu presets): loudness %.1f to %.1f LUFS, spread %.1f LU, median %.1f; "
                     "%d over 0 dBTP, highest %+.1f dBTP\n",
                     title, all.size(), *lowest, *highest, *highest - *lowest, median (all), overZero, highestPeak);
        std::printf ("  category medians:");
        // A category without presets in this group is created empty by the map's operator[] and
        // prints a median of 0.0.
        for (const auto* category : { "Bass", "Keys", "Pads", "Leads", "Plucks", "Bells", "FX" })
            std::printf (" %s %.1f", category, median (byCategory[category]));
        std::printf ("\n");
    };
    summarise ("Whole bank", false);
    summarise ("Designed presets", true);

    int breaching = 0;
    // Given presets are ruled out first, since their "(original)" is not empty and would count as
    // a breach.
    for (int i = 0; i < numFactoryPresets; ++i)
        breaching += bankbounds::isGivenPreset (i) || breaches (i, figures[(size_t) i]).empty() ? 0 : 1;
    std::printf ("  designed presets outside a bound: %d\n", breaching);
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE has to stay initialised while processors are created and the chart is drawn, so this
    // object lives until main returns.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is taken from the working directory, an absolute one as it is.
    const auto chartFile = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "bank-loudness.png");

    const auto figures = measureBank();
    printTable (figures);
    printSummary (figures);

    // FileOutputStream appends to an existing file, so an old chart has to go first or the new
    // image would follow its bytes.
    chartFile.deleteFile();
    juce::FileOutputStream stream (chartFile);
    // The chart is drawn only if the file could be opened. The table and summary are already
    // printed by then, so a failure here costs just the chart and gives exit code 1.
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (drawLoudnessChart (figures), stream))
    {
        std::fprintf (stderr, "could not write %s\n", chartFile.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("chart: %s\n", chartFile.getFullPathName().toRawUTF8());
    return 0;
}
