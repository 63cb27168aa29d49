// An ordered list of objects that the main thread updates and the audio threads iterate
// as plain snapshots (AEArrayGetSnapshot, AEArraySnapshotCount, AEArraySnapshotItem). Each
// object carries a pointer value (its own address, or what a mapping made of it) that the
// audio thread uses; entries are shared between consecutive snapshots, so an object that
// stays in the list keeps its pointer value, and an entry is released (main thread, after
// the audio thread let go of the snapshot) only when its last snapshot goes.
#pragma once

#include "app/audio/engine/AEManagedValue.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantle {

using AEArrayObject = std::shared_ptr<void>;

struct AEArrayEntry {
    void* pointer = nullptr;
    std::int32_t referenceCount = 0;
    bool mapped = false;  // pointer made by a mapping (else the object's own address)
};

// The objects of a snapshot, shared by snapshots that list the same objects.
struct AEArrayObjectList {
    std::vector<AEArrayObject> strong;            // without useWeakReferences
    std::vector<std::weak_ptr<void>> weak;        // with useWeakReferences
    std::vector<void*> identities;                // each object's address
};

// What the audio thread reads: count and entries. The rest is the main thread's.
struct AEArraySnapshot {
    std::int32_t count = 0;
    AEArrayEntry** entries = nullptr;
    std::shared_ptr<const AEArrayObjectList> objects;
};

class AEArray;

// Audio thread.
const AEArraySnapshot* AEArrayGetSnapshot(AEArray* array);
inline std::int32_t AEArraySnapshotCount(const AEArraySnapshot* snapshot) { return snapshot ? snapshot->count : 0; }
inline void* AEArraySnapshotItem(const AEArraySnapshot* snapshot, std::int32_t index)
{
    return snapshot->entries[index]->pointer;
}

class AEArray : public QObject {
    Q_OBJECT
public:
    using MappingBlock = std::function<void*(const AEArrayObject& object)>;
    using IndexedMappingBlock = std::function<void*(const AEArrayObject& object, int index)>;
    // Called when an entry is freed, with its object and pointer value (else a mapped
    // pointer value is std::free()d).
    using ArrayReleaseBlock = std::function<void(const AEArrayObject& object, void* pointer)>;

    explicit AEArray(QObject* parent = nullptr);
    explicit AEArray(MappingBlock mapping, QObject* parent = nullptr);
    ~AEArray() override;

    void updateWithContentsOfArray(const std::vector<AEArrayObject>& array, std::function<void()> completion = {});
    void updateWithContentsOfArray(const std::vector<AEArrayObject>& array, const IndexedMappingBlock& customMapping,
                                   std::function<void()> completion = {});

    std::vector<AEArrayObject> allValues() const;
    int count() const;
    AEArrayObject objectAtIndex(int index) const;
    void* pointerValueAtIndex(int index) const;
    void* pointerValueForObject(const AEArrayObject& object) const;
    AEArrayObject objectForPointerValue(void* pointer) const;
    bool containsObject(const AEArrayObject& object, void** pointerValue = nullptr) const;
    void updatePointerValue(void* pointer, const AEArrayObject& object);

    bool useWeakReferences() const { return m_useWeakReferences; }
    void setUseWeakReferences(bool weak) { m_useWeakReferences = weak; }
    ArrayReleaseBlock releaseBlock() const { return m_arrayReleaseBlock; }
    void setReleaseBlock(ArrayReleaseBlock block) { m_arrayReleaseBlock = std::move(block); }
    MappingBlock mappingBlock() const { return m_mappingBlock; }
    void setMappingBlock(MappingBlock block) { m_mappingBlock = std::move(block); }

    AEManagedValue* value() { return &m_value; }

private:
    const AEArraySnapshot* current() const;
    void releaseSnapshot(AEArraySnapshot* snapshot);
    void store(AEArraySnapshot* snapshot, std::function<void()> completion);
    AEArrayObject objectAt(const AEArraySnapshot* snapshot, int index) const;

    bool m_useWeakReferences = false;
    MappingBlock m_mappingBlock;
    ArrayReleaseBlock m_arrayReleaseBlock;
    // Last, so that it releases its snapshots while the blocks above still exist.
    AEManagedValue m_value;
};

} // namespace vantle
