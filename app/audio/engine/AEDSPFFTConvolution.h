// FFT convolution and correlation of float signals with overlap-add across calls. Memory
// is allocated only by AEDSPFFTConvolutionCreate; preparing and running are real-time safe.
// Transform lengths are 2^k or 3, 5, 15 × 2^k (see AEDSPFFTConvolutionTransformLength).
#pragma once

#include <cstdint>

namespace vantle {

struct AEDSPFFTConvolution;

enum AEDSPFFTConvolutionOperation : int {
    AEDSPFFTConvolutionOperationConvolution = 0,
    AEDSPFFTConvolutionOperationConvolutionKeepTail = 1,  // keep the first filterLength − 1 frames
    AEDSPFFTConvolutionOperationCorrelation = 2,          // the filter time-reversed
    AEDSPFFTConvolutionOperationCorrelationKeepTail = 3,
};

// The transform length used for a requested length.
int AEDSPFFTConvolutionTransformLength(int length);

AEDSPFFTConvolution* AEDSPFFTConvolutionCreate(int length);
void AEDSPFFTConvolutionDestroy(AEDSPFFTConvolution* setup);
int AEDSPFFTConvolutionLength(const AEDSPFFTConvolution* setup);

// `filterLength` must be below the transform length.
void AEDSPFFTConvolutionPrepareContinuous(AEDSPFFTConvolution* setup, const float* filter, int filterLength,
                                          int operation);
// Convolves the next `inputLength` input frames (at most transform length − filter length + 1);
// writes up to `outputLength` frames and returns how many.
int AEDSPFFTConvolutionRunContinuous(AEDSPFFTConvolution* setup, const float* input, int inputLength, float* output,
                                     int outputLength);
void AEDSPFFTConvolutionClearOverlap(AEDSPFFTConvolution* setup);
// One shot: prepare (when a filter is given), clear, run, clear.
int AEDSPFFTConvolutionRun(AEDSPFFTConvolution* setup, const float* input, int inputLength, const float* filter,
                           int filterLength, float* output, int outputLength, int operation);

} // namespace vantle
