/*
 * Teardown, which the destructor runs too, clears the meter silently and swaps each list with an
 * empty vector to free its storage.
 */
#include "app/audio/AudioAnalyser.h"

namespace vantle {

AudioAnalyser::~AudioAnalyser() { tearDown(); }

void AudioAnalyser::tearDown()
{
    lufsMeter.setSilently(nullptr);
    texture.reset();
    for (std::vector<float>* list : {&magnitudes, &newMagnitudes, &realIn, &imagIn, &realOut, &imagOut})
        std::vector<float>().swap(*list);
}

} // namespace vantle
