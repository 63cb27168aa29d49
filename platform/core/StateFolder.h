// The desktop's folder for state that outlives a run without being anyone's data (logs,
// recordings being written): $XDG_STATE_HOME when it is an absolute path, else
// ~/.local/state. Not made here.
#pragma once

#include <QString>

namespace vantle {

class StateFolder {
public:
    static QString path();
};

} // namespace vantle
