#include "processor/VoiceKernels.h"

const VoiceKernels& voiceKernelsFor (InstructionSet set)
{
    return tableFor (set, voiceKernelsSse2, voiceKernelsSse41, voiceKernelsAvx2, voiceKernelsAvx512);
}

namespace
{
// Chosen at load rather than on the first render, which runs on the audio
// thread.
[[maybe_unused]] const VoiceKernels& chosenAtLoad = voiceKernels();
}
