// What the shell asks of the keystroke sender, which posts a key press to another running
// application. The input layer installs the real sender; until then a stand-in logs each
// request.
#pragma once

#include "platform/core/SharedService.h"

#include <QString>

namespace vantle {

class KeystrokeSender : public SharedService<KeystrokeSender> {
public:
    virtual ~KeystrokeSender() = default;

    // Posts `keystroke` (modifier glyphs followed by a key name) to the running
    // application with that bundle identifier. False when it does not run or the key is
    // unknown.
    virtual bool send(const QString& keystroke, const QString& bundleIdentifier) = 0;
};

template <>
std::unique_ptr<KeystrokeSender> SharedService<KeystrokeSender>::makeStandIn();

} // namespace vantle
