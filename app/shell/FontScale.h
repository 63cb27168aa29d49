// The text scale of the application's windows, kept in the user-defaults store under
// "font-scale" (default 1.0) and changed by the View menu's text-size commands. The
// store may hold anything another writer put there, so readers get the value limited
// to the range the windows can render; writes are limited to the same range.
#pragma once

#include <QObject>
#include <QString>

namespace vantle {

class FontScale : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultValue = 1.0;
    static constexpr double minimum = 0.5;
    static constexpr double maximum = 3.0;
    static constexpr double step = 0.1;
    static const QString key;   // "font-scale"

    // Notifies changes of the setting, whoever wrote it.
    static FontScale& shared();

    // The stored scale within [minimum, maximum]; the default while the key is absent
    // or holds no finite number.
    static double current();
    static void set(double scale);

    static void increase() { set(current() + step); }
    static void decrease() { set(current() - step); }
    static void reset() { set(defaultValue); }
    // Exactly the default: one increase and one decrease come back to it.
    static bool isDefault() { return current() == defaultValue; }

    // "Text Size N%", N being the scale times 100 truncated toward zero.
    static QString label(double scale);

signals:
    void changed(double scale);

private:
    FontScale();
};

} // namespace vantle
