// What in the program uses the program mix itself, such as a level meter on screen. While
// anything holds it, the mix runs even when no application records the virtual
// microphone; when the last hold goes, the mix may rest. Main thread.
#pragma once

#include <QObject>

namespace vantle {

class MixUse : public QObject {
    Q_OBJECT
public:
    static MixUse& shared();

    void hold();
    void release();   // one for each hold
    bool isInUse() const { return holds_ > 0; }

signals:
    // Only when the mix goes from unused to used or back.
    void inUseChanged(bool inUse);

private:
    int holds_ = 0;
};

} // namespace vantle
