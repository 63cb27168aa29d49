// Where the looping sound effect "SparkleLong.caf" is read from: the installed copy
// (share/vantle-kestrune/ beside the executable's prefix, or in the XDG data folders), else
// the copy built into the library, written once into the user's cache folder so the file
// player can open it by path.
#pragma once

#include <QString>

namespace vantle {

class VKSoundEffectResource {
public:
    static const QString name;        // "SparkleLong"
    static const QString extension;   // "caf"

    // The effect's path; empty when it is neither installed nor can be written out.
    static QString path();
};

} // namespace vantle
