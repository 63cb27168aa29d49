// Named notifications the application posts to whoever listens, without knowing them:
// a card deep link tells the document windows which card to scroll to, and deep-link
// errors are announced before they are shown. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace vantle {

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    // The application's default center, made on first use.
    static NotificationCenter& defaultCenter();

    // Delivers at once, in subscription order, to every listener of `name`.
    void post(const QString& name, const QVariant& object = {});

    // Calls `fn` with the object of every `name` notification while `context` lives.
    void observe(const QString& name, QObject* context, std::function<void(const QVariant& object)> fn);

signals:
    void posted(const QString& name, const QVariant& object);

private:
    NotificationCenter() = default;
};

} // namespace vantle
