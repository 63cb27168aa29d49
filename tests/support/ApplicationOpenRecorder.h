// The program's end of the desktop's Open and Activate calls (its real adaptor) on a bus
// object of the test's own, under a bus name of the test's own, so that nothing reaches a
// running program: it keeps every request it is handed.
#pragma once

#include "app/control/ApplicationBus.h"
#include "app/shell/ApplicationService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QUuid>

#include <utility>
#include <vector>

namespace vantle::test {

struct ApplicationOpenRecorder {
    struct Request {
        QStringList documentPaths;
        QStringList urlTexts;
    };

    explicit ApplicationOpenRecorder(QDBusConnection bus = QDBusConnection::sessionBus())
        : name(QStringLiteral("oskavel.VantleKestrune.Test%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QUuid::createUuid().toString(QUuid::Id128))),
          bus_(std::move(bus))
    {
        new ApplicationService(&object_, [this](const QStringList& paths, const QStringList& urls) {
            requests.push_back({paths, urls});
            urlTexts += urls;
        });
    }
    ~ApplicationOpenRecorder()
    {
        if (!published_) return;
        bus_.unregisterObject(ApplicationBus::objectPath);
        bus_.unregisterService(name);
    }

    // Serves the interface and takes the name; false when either fails.
    bool publish()
    {
        published_ = bus_.registerObject(ApplicationBus::objectPath, &object_, QDBusConnection::ExportAdaptors) &&
                     bus_.registerService(name);
        return published_;
    }

    const QString name;
    std::vector<Request> requests;
    QStringList urlTexts;   // of every request, in order

private:
    QDBusConnection bus_;
    QObject object_;
    bool published_ = false;
};

} // namespace vantle::test
