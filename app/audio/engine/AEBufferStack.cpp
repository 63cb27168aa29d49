/*
 * Hands out pooled sample buffers by moving nodes between three linked lists: free records, free
 * audio nodes and the stack itself. Pushing pooled buffers takes a record for each buffer and an
 * audio node for each channel; a removal gives them back. Mixing, fading and silencing then work
 * in place on the samples of the stacked records. Frame count and time stamp have to be set before
 * the pushes of a cycle, since a record takes both when it is pushed. Free and stacked records
 * together make up poolSize, which is why a push that passed its count check takes a record
 * without testing for null.
 */
#include "app/audio/engine/AEBufferStack.h"

#include "app/audio/engine/AEDSPUtilities.h"
#include "app/audio/engine/AEMaxFramesPerSliceNotifier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vantle {

namespace {

// `next` has a meaning only while the node is on the free list; a push leaves the old value in
// place.
struct AudioNode {
    float* data = nullptr;
    AudioNode* next = nullptr;
};

// An external record points at the caller's samples and so has no audio nodes to give back.
struct Record {
    AudioTimeStamp timestamp{};
    AudioBufferListStorage<AEBufferStackMaxChannelsPerBuffer> buffers{};
    bool external = false;
    Record* next = nullptr;  // the record below on the stack, or the next free one
};

} // namespace

struct AEBufferStack {
    int poolSize = 0;
    // Applies to coming pushes and to the in-place operations, at most framesPerBuffer; records
    // already stacked keep the byte size they were pushed with.
    std::uint32_t frameCount = 0;
    AudioTimeStamp timestamp{};
    int count = 0;

    std::uint32_t framesPerBuffer = 0;  // capacity of one audio buffer
    int audioBufferCount = 0;
    float* samples = nullptr;           // one allocation for every audio buffer
    AudioNode* audioNodes = nullptr;    // one node per audio buffer, indexed like it
    AudioNode* freeAudio = nullptr;
    // Kept in step with the freeAudio list so that a push can check the supply without walking it.
    int freeAudioCount = 0;
    Record* records = nullptr;
    Record* freeRecords = nullptr;
    Record* top = nullptr;

    // Finds the node that owns a sample pointer from its offset: with 4096 frames per buffer,
    // offset 8192 is node 2. A pointer outside the pool, or not at the start of a buffer, gives
    // nullptr and so never enters the free list.
    AudioNode* nodeFor(const void* data)
    {
        const auto* sample = static_cast<const float*>(data);
        if (sample < samples || sample >= samples + std::size_t(framesPerBuffer) * std::size_t(audioBufferCount))
            return nullptr;
        const std::size_t index = std::size_t(sample - samples) / framesPerBuffer;
        return audioNodes[index].data == sample ? &audioNodes[index] : nullptr;
    }

    // The record must already be unlinked from the stack, because its `next` is overwritten here.
    void returnRecord(Record* record)
    {
        AudioBufferList* list = record->buffers.list();
        // Goes from the last channel to the first so that channel 0's node ends up at the head of
        // the free list. The next push then gets the same buffers in the same order, which
        // AEBufferStackApplyVolumeAndBalance builds on.
        for (std::uint32_t c = list->mNumberBuffers; c-- > 0;) {
            if (record->external) break;
            if (AudioNode* node = nodeFor(list->mBuffers[c].mData)) {
                node->next = freeAudio;
                freeAudio = node;
                ++freeAudioCount;
            }
        }
        record->next = freeRecords;
        freeRecords = record;
    }

    // Walks down from the top, so the cost grows with the index; an index outside 0 to count − 1
    // gives nullptr.
    Record* recordAt(int index) const
    {
        if (index < 0 || index >= count) return nullptr;
        Record* record = top;
        for (int i = 0; i < index; ++i) record = record->next;
        return record;
    }
};

AEBufferStack* AEBufferStackCreate(int poolSize)
{
    return AEBufferStackCreateWithOptions(poolSize, 0);
}

AEBufferStack* AEBufferStackCreateWithOptions(int poolSize, int audioBufferCount)
{
    if (poolSize <= 0) poolSize = 32;
    if (audioBufferCount <= 0) audioBufferCount = 2 * poolSize;
    auto* stack = new (std::nothrow) AEBufferStack;
    if (!stack) return nullptr;
    stack->poolSize = poolSize;
    // Read once: the buffers keep this capacity for the life of the stack, even if the maximum
    // slice changes later.
    stack->framesPerBuffer = AEGetMaxFramesPerSlice();
    stack->frameCount = stack->framesPerBuffer;
    stack->audioBufferCount = audioBufferCount;
    const std::size_t bytes = std::size_t(stack->framesPerBuffer) * std::size_t(audioBufferCount) * sizeof(float);
    // The size passed to aligned_alloc is rounded up to a multiple of the alignment: 1000 bytes
    // become 16 blocks of 64, or 1024 bytes.
    stack->samples = static_cast<float*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    stack->audioNodes = new (std::nothrow) AudioNode[std::size_t(audioBufferCount)];
    stack->records = new (std::nothrow) Record[std::size_t(poolSize)];
    // Destroy copes with a partly built stack, as freeing or deleting a null pointer does nothing.
    if (!stack->samples || !stack->audioNodes || !stack->records) {
        AEBufferStackDestroy(stack);
        return nullptr;
    }
    std::memset(stack->samples, 0, bytes);
    // Linked backwards so that index 0 is the head and the first pushes use the buffers in memory
    // order.
    for (int i = audioBufferCount; i-- > 0;) {
        stack->audioNodes[i].data = stack->samples + std::size_t(i) * stack->framesPerBuffer;
        stack->audioNodes[i].next = stack->freeAudio;
        stack->freeAudio = &stack->audioNodes[i];
    }
    stack->freeAudioCount = audioBufferCount;
    for (int i = poolSize; i-- > 0;) {
        stack->records[i].next = stack->freeRecords;
        stack->freeRecords = &stack->records[i];
    }
    return stack;
}

void AEBufferStackDestroy(AEBufferStack* stack)
{
    if (!stack) return;
    std::free(stack->samples);
    delete[] stack->audioNodes;
    delete[] stack->records;
    delete stack;
}

void AEBufferStackSetFrameCount(AEBufferStack* stack, std::uint32_t frames)
{
    // A caller error beyond the pool's buffers; never write past them.
    stack->frameCount = std::min(frames, stack->framesPerBuffer);
}

std::uint32_t AEBufferStackCurrentFrameCount(const AEBufferStack* stack)
{
    return stack->frameCount;
}

void AEBufferStackSetCycleTimeStamp(AEBufferStack* stack, const AudioTimeStamp* timestamp)
{
    stack->timestamp = timestamp ? *timestamp : AudioTimeStamp{};
}

const AudioTimeStamp* AEBufferStackCycleTimeStamp(const AEBufferStack* stack)
{
    return &stack->timestamp;
}

int AEBufferStackRecordCapacity(const AEBufferStack* stack)
{
    return stack->poolSize;
}

int AEBufferStackGetCount(const AEBufferStack* stack)
{
    return stack->count;
}

const AudioBufferList* AEBufferStackGetBuffer(const AEBufferStack* stack, int index)
{
    Record* record = stack->recordAt(index);
    return record ? record->buffers.list() : nullptr;
}

const AudioTimeStamp* AEBufferStackGetRecordTimeStamp(const AEBufferStack* stack, int index)
{
    Record* record = stack->recordAt(index);
    return record ? &record->timestamp : nullptr;
}

bool AEBufferStackIsCallerMemory(const AEBufferStack* stack, int index)
{
    Record* record = stack->recordAt(index);
    return record && record->external;
}

const AudioBufferList* AEBufferStackPushWithChannels(AEBufferStack* stack, int count, int channelCount)
{
    // Records and audio buffers are both checked before anything is taken, so a refusal has
    // nothing to undo. With the default 32 records and 64 audio buffers, 32 stereo buffers fit,
    // but only 16 with four channels.
    if (count < 1 || channelCount < 1 || channelCount > int(AEBufferStackMaxChannelsPerBuffer)
        || count + stack->count > stack->poolSize)
        return nullptr;
    // Not enough sample buffers left: refuse the whole push rather than hand out a partial buffer.
    if (long(count) * channelCount > stack->freeAudioCount) return nullptr;
    const AudioBufferList* first = nullptr;
    for (int i = 0; i < count; ++i) {
        Record* record = stack->freeRecords;
        stack->freeRecords = record->next;
        record->timestamp = stack->timestamp;
        record->external = false;
        AudioBufferList* list = record->buffers.list();
        list->mNumberBuffers = std::uint32_t(channelCount);
        for (int c = 0; c < channelCount; ++c) {
            AudioNode* node = stack->freeAudio;
            stack->freeAudio = node->next;
            --stack->freeAudioCount;
            // One channel of 4-byte floats: 512 frames give 2048 bytes. The samples are not
            // cleared and hold whatever their last user left.
            list->mBuffers[c] = {1, stack->frameCount * 4, node->data};
        }
        record->next = stack->top;
        stack->top = record;
        ++stack->count;
        if (!first) first = list;
    }
    return first;
}

// Uses up a record but no audio buffer, so only the record count is checked. The caller's samples
// must outlive the record, and in-place operations on it write into them.
const AudioBufferList* AEBufferStackPushExternal(AEBufferStack* stack, const AudioBufferList* bufferList)
{
    if (!bufferList || bufferList->mNumberBuffers < 1 || bufferList->mNumberBuffers > AEBufferStackMaxChannelsPerBuffer
        || stack->count >= stack->poolSize)
        return nullptr;
    Record* record = stack->freeRecords;
    stack->freeRecords = record->next;
    record->timestamp = stack->timestamp;
    record->external = true;
    AudioBufferList* list = record->buffers.list();
    list->mNumberBuffers = bufferList->mNumberBuffers;
    for (std::uint32_t c = 0; c < bufferList->mNumberBuffers; ++c) list->mBuffers[c] = bufferList->mBuffers[c];
    record->next = stack->top;
    stack->top = record;
    ++stack->count;
    return list;
}

const AudioBufferList* AEBufferStackDuplicateTop(AEBufferStack* stack)
{
    if (stack->count == 0) return nullptr;
    // The push below takes another record and leaves this one where it is, so `source` and `from`
    // stay valid.
    Record* source = stack->top;
    const AudioBufferList* from = source->buffers.list();
    const AudioBufferList* copy = AEBufferStackPushWithChannels(stack, 1, int(from->mNumberBuffers));
    if (!copy) return nullptr;
    // The sizes differ if the frame count was changed after the source was pushed; the smaller one
    // stays inside both buffers.
    for (std::uint32_t c = 0; c < copy->mNumberBuffers; ++c)
        std::memcpy(copy->mBuffers[c].mData, from->mBuffers[c].mData,
                    std::min(copy->mBuffers[c].mDataByteSize, from->mBuffers[c].mDataByteSize));
    // The push stamped the copy with the cycle's time, which may not be the source's.
    stack->top->timestamp = source->timestamp;
    return copy;
}

void AEBufferStackSwapTop(AEBufferStack* stack)
{
    if (stack->count < 2) return;
    Record* first = stack->top;
    Record* second = first->next;
    // Turns A, B, rest into B, A, rest. Only links change, so buffer list pointers already handed
    // out still lead to the same samples.
    first->next = second->next;
    second->next = first;
    stack->top = second;
}

void AEBufferStackRemoveTop(AEBufferStack* stack, int count)
{
    count = std::min(count, stack->count);
    for (int i = 0; i < count; ++i) {
        Record* record = stack->top;
        // Unlinked before returnRecord, which reuses `next` for the free list.
        stack->top = record->next;
        --stack->count;
        stack->returnRecord(record);
    }
}

void AEBufferStackRemoveAt(AEBufferStack* stack, int index)
{
    if (index < 0 || index >= stack->count) return;
    // Points at the link that leads to the record, so removing index 0 updates `top` without a
    // case of its own.
    Record** link = &stack->top;
    for (int i = 0; i < index; ++i) link = &(*link)->next;
    Record* record = *link;
    *link = record->next;
    --stack->count;
    stack->returnRecord(record);
}

const AudioBufferList* AEBufferStackMixTopWithGains(AEBufferStack* stack, int count, const float* gains)
{
    if (count == 1 || count < 0) return nullptr;
    // Each step folds two buffers into one, so three buffers need two steps. On an empty stack a
    // count of 0 gives −1 steps and the result is nullptr.
    const int steps = count == 0 ? stack->count - 1 : count - 1;
    for (int step = 1; step <= steps; ++step) {
        if (stack->count == 0) return nullptr;
        if (stack->count == 1) break;
        // From the second step on, the top is the mix so far and must not be scaled again. Gains
        // {0.5, 1, 0.25} give top × 0.5 + second × 1, then that mix × 1 + third × 0.25.
        float topGain = step == 1 && gains ? gains[0] : 1.0f;
        float secondGain = gains ? gains[step] : 1.0f;
        // The lower buffer receives the mix, so the one with more channels has to be there; the
        // gains change places with their buffers.
        if (stack->top->next->buffers.mNumberBuffers < stack->top->buffers.mNumberBuffers) {
            AEBufferStackSwapTop(stack);
            std::swap(topGain, secondGain);
        }
        // The removed top's samples stay readable until the next push.
        const AudioBufferList* top = stack->top->buffers.list();
        AEBufferStackRemoveTop(stack, 1);
        const AudioBufferList* second = stack->top->buffers.list();
        if (topGain != 1.0f) AEDSPScaleByGain(top, stack->frameCount, top, topGain);
        AEDSPMixLists(top, second, 1.0f, secondGain, true, stack->frameCount, second);
    }
    return stack->count ? stack->top->buffers.list() : nullptr;
}

void AEBufferStackApplyVolumeAndBalance(AEBufferStack* stack, float targetVolume, float* currentVolume,
                                        float targetBalance, float* currentBalance)
{
    if (stack->count == 0) return;
    // A mono top with a balance near zero stays mono and needs no second buffer.
    if (std::fabs(targetBalance) > AEDSPEpsilon && stack->top->buffers.mNumberBuffers == 1) {
        // Balance needs two channels: spread the mono signal over a stereo buffer.
        const float* mono = static_cast<const float*>(stack->top->buffers.mBuffers[0].mData);
        // Saved because the removal gives up the record and the push stamps the new one with the
        // cycle's time.
        const AudioTimeStamp timestamp = stack->top->timestamp;
        AEBufferStackRemoveTop(stack, 1);
        const AudioBufferList* stereo = AEBufferStackPushWithChannels(stack, 1, 2);
        if (!stereo) {
            AEBufferStackPushWithChannels(stack, 1, 1);
            return;
        }
        // Freed buffers come back most recent first, so the mono samples are channel 0 again.
        for (std::uint32_t c = 0; c < 2; ++c)
            if (stereo->mBuffers[c].mData != mono)
                std::memcpy(stereo->mBuffers[c].mData, mono, std::size_t(stack->frameCount) * sizeof(float));
        stack->top->timestamp = timestamp;
    }
    const AudioBufferList* top = stack->top->buffers.list();
    AEDSPGlideVolumeAndBalance(top, targetVolume, currentVolume, targetBalance, currentBalance, stack->frameCount, top);
}

// Clears the current frame count in each channel; for an external record these are the caller's
// own samples.
void AEBufferStackSilenceTop(AEBufferStack* stack)
{
    if (stack->count == 0) return;
    const AudioBufferList* top = stack->top->buffers.list();
    for (std::uint32_t c = 0; c < top->mNumberBuffers; ++c)
        std::memset(top->mBuffers[c].mData, 0, std::size_t(stack->frameCount) * sizeof(float));
}

void AEBufferStackAddToBufferList(AEBufferStack* stack, int count, const AudioBufferList* bufferList)
{
    Record* record = stack->top;
    // The caller's list is both an input and the destination, so its content is kept and added to.
    // A count larger than the stack ends at the last record, and a negative one adds nothing.
    for (int i = 0; (count == 0 || i < count) && i < stack->count; ++i, record = record->next)
        AEDSPMixLists(record->buffers.list(), bufferList, 1.0f, 1.0f, true, stack->frameCount, bufferList);
}

void AEBufferStackClear(AEBufferStack* stack)
{
    AEBufferStackRemoveTop(stack, stack->count);
}

} // namespace vantle
