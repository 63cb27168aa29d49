/*
 * Puts every change of the list into a new snapshot and hands it to an AEManagedValue, from which
 * the audio thread reads it. An update compares object addresses with the current snapshot, takes
 * over the entries of objects that stay and makes new ones for the rest, so an entry's reference
 * count is the number of snapshot slots pointing at it. When the managed value lets go of an old
 * snapshot, releaseSnapshot() lowers those counts and frees the entries that reach zero. The
 * lookups walk the current snapshot from the front.
 */
#include "app/audio/engine/AEArray.h"

#include <cstdlib>

namespace vantle {

// A null array gives a null snapshot, which AEArraySnapshotCount() counts as 0, so a loop over it
// does nothing.
const AEArraySnapshot* AEArrayGetSnapshot(AEArray* array)
{
    return array ? static_cast<const AEArraySnapshot*>(AEManagedValueCurrentValue(array->value())) : nullptr;
}

AEArray::AEArray(QObject* parent)
    : AEArray(MappingBlock{}, parent)
{
}

AEArray::AEArray(MappingBlock mapping, QObject* parent)
    : QObject(parent)
    , m_mappingBlock(std::move(mapping))
{
    // The managed value holds an untyped pointer, so the cast back and the counting of entries
    // happen here.
    m_value.setReleaseBlock([this](void* snapshot) { releaseSnapshot(static_cast<AEArraySnapshot*>(snapshot)); });
}

AEArray::~AEArray() = default;

const AEArraySnapshot* AEArray::current() const
{
    return static_cast<const AEArraySnapshot*>(m_value.pointerValue());
}

// Works on the snapshot passed in rather than the current one, because releaseSnapshot() needs the
// objects of a snapshot that is being dropped. Null comes back for an index out of range and for a
// weakly held object that has gone.
AEArrayObject AEArray::objectAt(const AEArraySnapshot* snapshot, int index) const
{
    if (!snapshot || index < 0 || index >= snapshot->count) return nullptr;
    const AEArrayObjectList& list = *snapshot->objects;
    // Which vector is filled tells how this list was built, so a later setUseWeakReferences() does
    // not affect existing snapshots.
    return list.strong.empty() && !list.weak.empty() ? list.weak[std::size_t(index)].lock()
                                                     : list.strong[std::size_t(index)];
}

void AEArray::updateWithContentsOfArray(const std::vector<AEArrayObject>& array, std::function<void()> completion)
{
    // The empty mapping tests as false, which leaves the choice to m_mappingBlock or the object's
    // own address.
    updateWithContentsOfArray(array, IndexedMappingBlock{}, std::move(completion));
}

void AEArray::updateWithContentsOfArray(const std::vector<AEArrayObject>& array, const IndexedMappingBlock& customMapping,
                                        std::function<void()> completion)
{
    const AEArraySnapshot* old = current();
    std::vector<void*> identities;
    identities.reserve(array.size());
    for (const AEArrayObject& object : array) identities.push_back(object.get());
    // The same addresses in the same order keep the current snapshot, and neither a mapping nor
    // the completion is called. A first update with an empty list also ends here, while [A, B]
    // changed to [B, A] goes on.
    if (old ? old->objects->identities == identities : identities.empty()) return;

    auto list = std::make_shared<AEArrayObjectList>();
    list->identities = identities;
    if (m_useWeakReferences) {
        list->weak.assign(array.begin(), array.end());
    } else {
        list->strong = array;
    }

    auto* snapshot = new AEArraySnapshot;
    snapshot->count = std::int32_t(array.size());
    snapshot->entries = new AEArrayEntry*[array.size() ? array.size() : 1];
    snapshot->objects = std::move(list);
    for (std::size_t i = 0; i < array.size(); ++i) {
        AEArrayEntry* entry = nullptr;
        // An object already listed keeps its entry, so the mapping is not run for it again, even
        // if another customMapping is passed. Going from [A, B] to [B, C], B's entry rises to 2
        // and C gets a new one with 1; once the old snapshot is released, B is back at 1 and A's
        // entry is freed.
        if (old) {
            for (std::int32_t j = 0; j < old->count; ++j) {
                if (old->objects->identities[std::size_t(j)] == identities[i]) {
                    entry = old->entries[j];
                    break;
                }
            }
        }
        if (entry) {
            ++entry->referenceCount;
        } else {
            entry = new AEArrayEntry;
            entry->referenceCount = 1;
            if (customMapping) {
                entry->pointer = customMapping(array[i], int(i));
                entry->mapped = true;
            } else if (m_mappingBlock) {
                entry->pointer = m_mappingBlock(array[i]);
                entry->mapped = true;
            } else {
                entry->pointer = array[i].get();
            }
        }
        snapshot->entries[i] = entry;
    }
    store(snapshot, std::move(completion));
}

void AEArray::store(AEArraySnapshot* snapshot, std::function<void()> completion)
{
    if (completion) {
        m_value.setPointerValue(snapshot, [done = std::move(completion)](void*) { done(); });
    } else {
        m_value.setPointerValue(snapshot);
    }
}

void AEArray::releaseSnapshot(AEArraySnapshot* snapshot)
{
    for (std::int32_t i = 0; i < snapshot->count; ++i) {
        AEArrayEntry* entry = snapshot->entries[i];
        // Another slot still uses this entry, so its pointer value must stay.
        if (--entry->referenceCount > 0) continue;
        if (m_arrayReleaseBlock) {
            // Without a release block a mapped value must be memory that std::free() accepts. A
            // mapping that returned the object's own address is left alone, since that memory
            // belongs to the object.
            m_arrayReleaseBlock(objectAt(snapshot, i), entry->pointer);
        } else if (entry->mapped && entry->pointer != snapshot->objects->identities[std::size_t(i)]) {
            std::free(entry->pointer);
        }
        delete entry;
    }
    delete[] snapshot->entries;
    delete snapshot;
}

std::vector<AEArrayObject> AEArray::allValues() const
{
    std::vector<AEArrayObject> values;
    const AEArraySnapshot* snapshot = current();
    if (!snapshot) return values;
    for (std::int32_t i = 0; i < snapshot->count; ++i) values.push_back(objectAt(snapshot, i));
    return values;
}

int AEArray::count() const
{
    const AEArraySnapshot* snapshot = current();
    return snapshot ? snapshot->count : 0;
}

AEArrayObject AEArray::objectAtIndex(int index) const
{
    return objectAt(current(), index);
}

void* AEArray::pointerValueAtIndex(int index) const
{
    const AEArraySnapshot* snapshot = current();
    if (!snapshot || index < 0 || index >= snapshot->count) return nullptr;
    return snapshot->entries[index]->pointer;
}

void* AEArray::pointerValueForObject(const AEArrayObject& object) const
{
    void* pointer = nullptr;
    // Null means either that the object is not listed or that its stored value is null;
    // containsObject() tells the two apart.
    return containsObject(object, &pointer) ? pointer : nullptr;
}

AEArrayObject AEArray::objectForPointerValue(void* pointer) const
{
    const AEArraySnapshot* snapshot = current();
    if (!snapshot) return nullptr;
    for (std::int32_t i = 0; i < snapshot->count; ++i)
        if (snapshot->entries[i]->pointer == pointer) return objectAt(snapshot, i);
    return nullptr;
}

bool AEArray::containsObject(const AEArrayObject& object, void** pointerValue) const
{
    const AEArraySnapshot* snapshot = current();
    if (!snapshot || !object) return false;
    for (std::int32_t i = 0; i < snapshot->count; ++i) {
        if (snapshot->objects->identities[std::size_t(i)] == object.get()) {
            if (pointerValue) *pointerValue = snapshot->entries[i]->pointer;
            return true;
        }
    }
    return false;
}

// Swaps one pointer value by storing a whole new snapshot, because the audio thread may be reading
// the entry in the current one. The old value is released with the last snapshot that holds its
// entry.
void AEArray::updatePointerValue(void* pointer, const AEArrayObject& object)
{
    const AEArraySnapshot* old = current();
    if (!old || !containsObject(object)) return;
    auto* snapshot = new AEArraySnapshot;
    snapshot->count = old->count;
    snapshot->entries = new AEArrayEntry*[old->count ? std::size_t(old->count) : 1];
    snapshot->objects = old->objects;
    for (std::int32_t i = 0; i < old->count; ++i) {
        if (old->objects->identities[std::size_t(i)] == object.get()) {
            auto* entry = new AEArrayEntry;
            entry->pointer = pointer;
            entry->referenceCount = 1;
            // Hands the new value over to the array: with no release block it ends in std::free(),
            // as a mapping's result would.
            entry->mapped = true;
            snapshot->entries[i] = entry;
        } else {
            snapshot->entries[i] = old->entries[i];
            ++snapshot->entries[i]->referenceCount;
        }
    }
    store(snapshot, {});
}

} // namespace vantle
