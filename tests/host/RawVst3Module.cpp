/*
 * Talks to the module through the VST3 interfaces directly, without JUCE's hosting layer in
 * between. The constructor loads the binary, runs its entry function and fetches the factory; the
 * queries then go through that factory, and the destructor undoes the steps in reverse. Queries
 * about programs and parameters build a temporary component and controller pair, so each starts
 * from a new one.
 */
#include "RawVst3Module.h"

#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

using namespace Steinberg;

namespace
{
juce::String fromString128 (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

IPluginFactory* asFactory (void* f) { return static_cast<IPluginFactory*> (f); }

// Creates the first class of the given category, or returns null if there is none or its creation
// fails. The caller owns the reference and must cast the result to the very interface that iid
// names, because a void pointer carries no type to adjust from.
void* createFirst (IPluginFactory* factory, const char* category, const TUID iid)
{
    PClassInfo info;
    for (int32 i = 0; i < factory->countClasses(); ++i)
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
        {
            void* object = nullptr;
            return factory->createInstance (info.cid, iid, &object) == kResultOk ? object : nullptr;
        }
    return nullptr;
}

// The module's processor component and edit controller, initialised and connected
// to each other as a host does; released on scope exit.
struct Controller
{
    explicit Controller (IPluginFactory* factory)
        : component (static_cast<Vst::IComponent*> (createFirst (factory, kVstAudioEffectClass, Vst::IComponent::iid))),
          controller (static_cast<Vst::IEditController*> (createFirst (factory, kVstComponentControllerClass, Vst::IEditController::iid)))
    {
        // The connection points are still null here, so the destructor skips disconnecting and
        // releases whichever part was made.
        if (component == nullptr || controller == nullptr)
            return;

        component->initialize (nullptr);
        controller->initialize (nullptr);

        componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
        controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    ~Controller()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        // Clearing the pointers gives up their references before the objects behind them are
        // terminated.
        componentPoint = nullptr;
        controllerPoint = nullptr;

        for (FUnknown* part : { static_cast<FUnknown*> (controller), static_cast<FUnknown*> (component) })
            if (part != nullptr)
            {
                // base holds a reference of its own, so the object outlives the release below
                // until the end of this pass.
                FUnknownPtr<IPluginBase> base (part);
                if (base != nullptr)
                    base->terminate();
                part->release();
            }
    }

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    FUnknownPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
};
} // namespace

RawVst3Module::RawVst3Module (const juce::File& bundle)
    : library (std::make_unique<juce::DynamicLibrary>())
{
    if (! library->open (bundleBinary (bundle).getFullPathName()))
        return;

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*)();

    // The entry function must run before the factory is requested. A module that does not export
    // this name is simply not called.
    if (auto entry = reinterpret_cast<EntryFunction> (library->getFunction ("ModuleEntry")))
        entry (library->getNativeHandle());

    if (auto getFactory = reinterpret_cast<FactoryFunction> (library->getFunction ("GetPluginFactory")))
        factory = getFactory();
}

RawVst3Module::~RawVst3Module()
{
    // The factory's code lives in the library, so it goes before ModuleExit. The library member is
    // destroyed only after this body, which keeps the code loaded for both calls.
    if (factory != nullptr)
        asFactory (factory)->release();

    using ExitFunction = bool (*)();
    if (auto exit = reinterpret_cast<ExitFunction> (library->getFunction ("ModuleExit")))
        exit();
}

juce::Array<RawVst3Module::ClassInfo> RawVst3Module::classes() const
{
    juce::Array<ClassInfo> result;
    FUnknownPtr<IPluginFactory2> factory2 (asFactory (factory));
    if (factory2 == nullptr)
        return result;

    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 info;
        if (factory2->getClassInfo2 (i, &info) == kResultOk)
            result.add ({ info.name, info.category, info.subCategories, info.vendor, info.version, info.sdkVersion });
    }
    return result;
}

juce::Array<RawVst3Module::ProgramList> RawVst3Module::programLists() const
{
    juce::Array<ProgramList> result;
    Controller made (asFactory (factory));
    // Declared after made, so its reference is dropped before the controller is terminated. The
    // factory must not be null here, since createFirst calls through it unchecked.
    FUnknownPtr<Vst::IUnitInfo> units (made.controller);
    if (units == nullptr)
        return result;

    for (int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info {};
        if (units->getProgramListInfo (list, info) != kResultOk)
            continue;

        ProgramList programs;
        programs.count = info.programCount;
        for (int32 p = 0; p < info.programCount; ++p)
        {
            Vst::String128 name {};
            // The zeroed buffer turns a name the module doesn't supply into an empty string, so
            // names keeps one entry per program.
            units->getProgramName (info.id, p, name);
            programs.names.add (fromString128 (name));
        }
        result.add (programs);
    }
    return result;
}

int RawVst3Module::programChangeParameterCount() const
{
    Controller made (asFactory (factory));
    // -1 means that no controller could be made, which keeps it apart from a controller with 0
    // such parameters.
    if (made.controller == nullptr)
        return -1;

    int count = 0;
    for (int32 i = 0; i < made.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (made.controller->getParameterInfo (i, info) == kResultOk
            && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            ++count;
    }
    return count;
}
