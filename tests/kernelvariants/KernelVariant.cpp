// Compiled once per instruction set beside its own copy of the voice's loops,
// with VELORIN_KERNEL_NAMESPACE naming that copy's namespace.
#include "processor/VoiceKernels.h"
#include "../processor/voice/KernelSet.h"

namespace VELORIN_KERNEL_NAMESPACE
{
KernelSet kernelSet()
{
    return { &operatorOutput, &operatorOutputAtLevel, &lfoOutput, &addModulation, &addToOutput, &pitchAndTremolo, &pitchAndTremoloOfLfo, &phaseIncrements, &evenSteps, &finalMix, &chorusDelays };
}
}
