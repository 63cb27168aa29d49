// Base of every observable state object: `willChange()` fires before any published
// member takes a new value, `changed()` after it was stored (views refresh on that).
#pragma once

#include <QObject>
#include <QThread>

namespace vantle {

class ObservableObject : public QObject {
    Q_OBJECT
public:
    explicit ObservableObject(QObject* parent = nullptr) : QObject(parent)
    {
        // Made on a helper for another thread (a document decoded on several threads):
        // the object lives on that thread from the start, as if made there.
        if (QThread* home = madeFor(); home && !parent && home != thread()) moveToThread(home);
    }

    // While one lives, state objects made on this thread belong to `home`, so handlers
    // queued to them run there, not on a helper that is gone by then.
    class MadeForThread {
    public:
        explicit MadeForThread(QThread* home) : previous_(madeFor()) { madeFor() = home; }
        ~MadeForThread() { madeFor() = previous_; }
        MadeForThread(const MadeForThread&) = delete;
        MadeForThread& operator=(const MadeForThread&) = delete;

    private:
        QThread* previous_;
    };

signals:
    void willChange();
    void changed();

private:
    static QThread*& madeFor()
    {
        thread_local QThread* home = nullptr;
        return home;
    }
};

} // namespace vantle
