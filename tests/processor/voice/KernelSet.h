#pragma once

// The voice's loops of one instruction set, as the tests compare them. The
// test build compiles processor/VoiceKernels.cpp once per set under the
// namespace voicekernels_<name>, each exposing its loops through kernelSet().
struct KernelSet
{
    void (*operatorOutput) (int, const float*, const double*, const float*, float*, int);
    void (*operatorOutputAtLevel) (int, const float*, const double*, float, float*, int);
    void (*lfoOutput) (int, const float*, float*, int);
    void (*addModulation) (const float*, float, bool, float*, int);
    void (*addToOutput) (const float*, float, bool, float*, int);
    void (*pitchAndTremolo) (const float*, const float*, const float*, const float*, float, float, float, float,
                             float*, float*, int);
    void (*pitchAndTremoloOfLfo) (const float*, float, float, float, float, float, float, float, float*, float*, int);
    void (*phaseIncrements) (const float*, float, double, double*, int);
    void (*evenSteps) (double, double, float*, int);
    void (*finalMix) (const float*, const float*, float, float*, int);
    void (*chorusDelays) (const float*, const float*, float, float, float, float*, float*, int);
};

namespace voicekernels_avx512 { KernelSet kernelSet(); }
namespace voicekernels_avx2 { KernelSet kernelSet(); }
namespace voicekernels_sse41 { KernelSet kernelSet(); }
namespace voicekernels_baseline { KernelSet kernelSet(); }
