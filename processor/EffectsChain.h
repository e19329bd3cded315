#pragma once

// Placeholder until the effects chain lands.
struct EffectsChain
{
};
