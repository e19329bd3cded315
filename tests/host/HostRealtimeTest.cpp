#include <gtest/gtest.h>

#include "HeapCounter.h"
#include "LoadedPlugin.h"
#include "RealtimeScenarios.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <array>
#include <cstring>
#if __has_include(<link.h>)
 #include <link.h>
#endif

using namespace Steinberg;

namespace
{
// A stream over storage of its own, so that writing into it allocates nothing
// on the host's side: whatever is counted while the module writes its state
// is the module's.
class FixedStream : public IBStream
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        return kResultFalse;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto n = std::min<size_t> (static_cast<size_t> (numBytes), storage.size() - used);
        std::memcpy (storage.data() + used, buffer, n);
        used += n;
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<int32> (n);
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64, int32, int64* result) override
    {
        if (result != nullptr)
            *result = static_cast<int64> (used);
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* position) override
    {
        *position = static_cast<int64> (used);
        return kResultOk;
    }

    size_t used = 0;

private:
    std::array<char, 1 << 16> storage {};
};

struct CodeRange
{
    const void* begin = nullptr;
    const void* end = nullptr;
};

// Where the loaded module's machine code lies in this process (ELF systems;
// elsewhere the heap is not counted and the tests skip before asking).
CodeRange moduleCode (const juce::String& binaryName)
{
#if __has_include(<link.h>)
    struct Search
    {
        const char* name;
        CodeRange found;
    } search { binaryName.toRawUTF8(), {} };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*> (data);
        if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, s.name) == nullptr)
            return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];
            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
            {
                const auto* begin = reinterpret_cast<const char*> (info->dlpi_addr + segment.p_vaddr);
                s.found = { begin, begin + segment.p_memsz };
            }
        }
        return 1;
    }, &search);
    return search.found;
#else
    juce::ignoreUnused (binaryName);
    return {};
#endif
}

// The counting sees only the calls the module's own code makes: the host
// layer around it keeps lists of its own that grow to fit the MIDI it is
// handed, which is the host's concern, not the plug-in's.
template <typename Base>
class CountsTheModule : public Base
{
protected:
    void SetUp() override
    {
        if (! heapcounter::isAvailable())
            GTEST_SKIP() << "heap counting needs glibc and no sanitizer allocator";
    }

    void TearDown() override { heapcounter::countCallsFromEverywhere(); }

    // Call once the module is loaded.
    bool countOnlyTheModule()
    {
        const auto code = moduleCode (builtBundle().getFileNameWithoutExtension() + ".so");
        heapcounter::countOnlyCallsFrom (code.begin, code.end);
        return code.begin != nullptr;
    }
};

using HostRealtime = CountsTheModule<::testing::Test>;
class HostRealtimePlaying : public CountsTheModule<::testing::TestWithParam<RealtimeScenario>>
{
};

Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

} // namespace

// The control: what the module allocates by itself reaches the counter, so a
// count of 0 below means the module made no call, not that none was seen.
TEST_F (HostRealtime, theCounterSeesTheModulesOwnAllocations)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto* component = componentOf (*loaded.instance);
    ASSERT_NE (component, nullptr);
    ASSERT_TRUE (countOnlyTheModule());

    FixedStream stream;
    const auto calls = heapcounter::callsDuring ([&] { component->getState (&stream); });
    EXPECT_GT (stream.used, 100u) << "the module must have written its state";
    EXPECT_GT (calls, 0);
}

TEST_P (HostRealtimePlaying, processingMakesNoHeapCallWhileNotesSteal)
{
    const auto& scenario = GetParam();
    auto loaded = loadBuiltPlugin (48000.0, scenario.blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    for (const auto& [name, value] : scenario.settings)
    {
        auto* parameter = parameterNamed (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }
    plugin.enableAllBuses();
    plugin.prepareToPlay (48000.0, scenario.blockSize);
    ASSERT_TRUE (countOnlyTheModule());

    juce::AudioBuffer<float> buffer (2, scenario.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    long heapCallsInBlocks = 0;
    float loudest = 0.0f;
    for (int block = 0; block < scenario.blocks; ++block)
    {
        midi.clear();
        scenario.addEvents (block, scenario.blockSize, midi);
        buffer.clear();
        heapCallsInBlocks += heapcounter::callsDuring ([&] { plugin.processBlock (buffer, midi); });
        loudest = std::max (loudest, buffer.getMagnitude (0, scenario.blockSize));
    }
    plugin.releaseResources();

    EXPECT_EQ (heapCallsInBlocks, 0);
    EXPECT_GT (loudest, 0.01f) << "the module must have played";
}

INSTANTIATE_TEST_SUITE_P (Scenarios, HostRealtimePlaying, ::testing::ValuesIn (realtimescenarios::all()),
                          [] (const auto& scenario) { return scenario.param.name; });
