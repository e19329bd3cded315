# The two deliverables, the VST3 module and the standalone program, come from
# one plug-in target whose shared code both formats link.

juce_add_plugin(VelorinSynth
    COMPANY_NAME "Orvak Tonefold"
    PRODUCT_NAME "Velorin Synth"
    VERSION 1.0.0
    PLUGIN_MANUFACTURER_CODE Zrk1
    PLUGIN_CODE FmS1
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS VST3 Standalone)

file(GLOB VELORIN_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/processor/*.cpp"
    "${PROJECT_SOURCE_DIR}/presets/*.cpp"
    "${PROJECT_SOURCE_DIR}/editor/*.cpp")
target_sources(VelorinSynth PRIVATE ${VELORIN_SOURCES})
target_include_directories(VelorinSynth PUBLIC "${PROJECT_SOURCE_DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/InstructionSets.cmake")
velorin_instruction_set_units(VelorinSynth processor/VoiceKernelsBody.h VoiceKernels voiceKernels)

file(GLOB VELORIN_RESOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*.jpg")
if(VELORIN_RESOURCES)
    juce_add_binary_data(VelorinResources SOURCES ${VELORIN_RESOURCES})
    set_target_properties(VelorinResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(VelorinSynth PRIVATE VelorinResources)
endif()

# Debian's JUCE is built against the system's codecs; the bundled FLAC and Ogg
# code would not link, and nothing here needs a browser or a network client.
set(VELORIN_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
target_compile_definitions(VelorinSynth PUBLIC ${VELORIN_JUCE_DEFINITIONS})

# JACK (and PipeWire's JACK) is how Linux musicians route audio and MIDI
# between programs; the standalone offers it beside ALSA.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_compile_definitions(VelorinSynth PUBLIC JUCE_JACK=1)
endif()

# The engine's output is defined to the bit: no fused multiply-adds behind the
# code's back, whatever instruction set a function is compiled for. Nothing
# reads errno after a math function, and setting it would keep a loop over a
# square root from vectorising.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(VelorinSynth PUBLIC -ffp-contract=off -fno-math-errno)
endif()

set(VELORIN_JUCE_MODULES
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors
    juce_audio_utils juce_core juce_data_structures juce_events juce_graphics
    juce_gui_basics juce_gui_extra)

target_link_libraries(VelorinSynth
    PRIVATE
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Tests and benchmarks link the shared code instead of compiling JUCE again:
# they take its include paths and definitions, and the module objects come
# with the library.
add_library(VelorinSynthShared INTERFACE)
target_link_libraries(VelorinSynthShared INTERFACE VelorinSynth)
foreach(module IN LISTS VELORIN_JUCE_MODULES)
    target_include_directories(VelorinSynthShared INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(VelorinSynthShared INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()
target_compile_definitions(VelorinSynthShared INTERFACE
    $<TARGET_PROPERTY:VelorinSynth,COMPILE_DEFINITIONS>)
target_include_directories(VelorinSynthShared INTERFACE
    $<TARGET_PROPERTY:VelorinSynth,INCLUDE_DIRECTORIES>)
