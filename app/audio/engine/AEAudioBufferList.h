// Making, sizing, offsetting, copying and silencing audio buffer lists. The functions that
// allocate (Make..., Duplicate, Release, MakeFromFile) are for the main thread; all others
// work on caller memory only and are safe on the render thread.
//
// Without a format argument a list is 32-bit float, non-interleaved (4 bytes per frame per
// buffer); the ...WithFormat forms take the frame size from the format.
#pragma once

#include "app/audio/engine/AEAudioDescription.h"

#include <cstdint>
#include <string>

namespace vantle {

// A new zero-filled list for `frames` frames of the canonical stereo format. nullptr when
// memory runs out (nothing stays allocated then). With 0 frames the buffers have no memory.
AudioBufferList* AEAudioBufferListMake(std::uint32_t frames);
// One buffer per channel for non-interleaved formats, else one buffer holding all channels.
AudioBufferList* AEAudioBufferListMakeWithFormat(const AudioStreamBasicDescription& format, std::uint32_t frames);

// Reads the whole file at `path` into a new list in `format` (float, non-interleaved; a
// sample rate of 0 is replaced by the file's and written back). Failures are logged;
// nullptr when the file cannot be opened or the format is refused. A read failure ends
// reading and keeps what was read.
AudioBufferList* AEAudioBufferListMakeFromFile(const std::string& path, AudioStreamBasicDescription* format);

// A deep copy (nullptr when memory runs out) and its release (also of lists made above).
AudioBufferList* AEAudioBufferListDuplicate(const AudioBufferList* list);
void AEAudioBufferListRelease(AudioBufferList* list);

// Every buffer's byte size = frames × bytes per frame.
void AEAudioBufferListSetFrames(AudioBufferList* list, std::uint32_t frames);
void AEAudioBufferListSetFramesWithFormat(AudioBufferList* list, const AudioStreamBasicDescription& format,
                                          std::uint32_t frames);

// Frames the first buffer holds; `channels` (optional) receives the buffer count (for
// non-interleaved formats) or the first buffer's channel count.
std::uint32_t AEAudioBufferListFrames(const AudioBufferList* list, std::uint32_t* channels = nullptr);
std::uint32_t AEAudioBufferListFramesWithFormat(const AudioBufferList* list, const AudioStreamBasicDescription& format,
                                                std::uint32_t* channels = nullptr);

// Moves every data pointer on by `frames` and shrinks every byte size accordingly.
void AEAudioBufferListAdvance(AudioBufferList* list, std::uint32_t frames);
void AEAudioBufferListAdvanceWithFormat(AudioBufferList* list, const AudioStreamBasicDescription& format,
                                        std::uint32_t frames);

// Makes `target` (with room for source's buffer count) describe source's memory from
// `offset` for `length` frames.
void AEAudioBufferListAlias(AudioBufferList* target, const AudioBufferList* source, std::uint32_t offset,
                            std::uint32_t length);
void AEAudioBufferListAliasWithFormat(AudioBufferList* target, const AudioBufferList* source,
                                      const AudioStreamBasicDescription& format, std::uint32_t offset,
                                      std::uint32_t length);

// Zeroes frames [offset, offset + length) of every buffer.
void AEAudioBufferListZero(AudioBufferList* list, std::uint32_t offset, std::uint32_t length);
void AEAudioBufferListZeroWithFormat(AudioBufferList* list, const AudioStreamBasicDescription& format,
                                     std::uint32_t offset, std::uint32_t length);

// Copies frame ranges buffer by buffer. When the source has fewer buffers its last one
// feeds the target's buffers up to the third; target buffers past that are left alone.
void AEAudioBufferListCopyFrames(AudioBufferList* target, const AudioBufferList* source, std::uint32_t targetOffset,
                                 std::uint32_t sourceOffset, std::uint32_t length);
void AEAudioBufferListCopyFramesWithFormat(AudioBufferList* target, const AudioBufferList* source,
                                           const AudioStreamBasicDescription& format, std::uint32_t targetOffset,
                                           std::uint32_t sourceOffset, std::uint32_t length);

// True when every sample of every buffer is exactly 0 (float lists).
bool AEAudioBufferListIsAllZero(const AudioBufferList* list);

} // namespace vantle
