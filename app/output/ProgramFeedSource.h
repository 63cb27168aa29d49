// What the program feed sends: nothing, the program picture (the virtual camera's), or
// the live picture of one window stream. Two window sources are equal when they hold the
// same stream object.
#pragma once

#include "app/output/ProgramFeedWindow.h"

#include <QHashFunctions>

#include <memory>

namespace vantle {

struct ProgramFeedSource {
    enum class Kind { none, virtualCamera, windowStream };

    Kind kind = Kind::virtualCamera;
    std::shared_ptr<const ProgramFeedWindow> stream;   // windowStream only

    static ProgramFeedSource none() { return {Kind::none, nullptr}; }
    static ProgramFeedSource virtualCamera() { return {Kind::virtualCamera, nullptr}; }
    static ProgramFeedSource windowStream(std::shared_ptr<const ProgramFeedWindow> stream)
    {
        return {Kind::windowStream, std::move(stream)};
    }

    // "" for none, "virtual-camera", or the stream's capture name.
    QString name() const
    {
        switch (kind) {
        case Kind::none: return {};
        case Kind::virtualCamera: return QStringLiteral("virtual-camera");
        case Kind::windowStream: return stream ? stream->name() : QString();
        }
        return {};
    }

    friend bool operator==(const ProgramFeedSource& a, const ProgramFeedSource& b)
    {
        return a.kind == b.kind && (a.kind != Kind::windowStream || a.stream == b.stream);
    }
};

inline size_t qHash(const ProgramFeedSource& source, size_t seed = 0)
{
    return qHashMulti(seed, int(source.kind), quintptr(source.stream.get()));
}

} // namespace vantle
