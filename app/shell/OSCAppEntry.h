// One entry of the "osc-apps" setting: the application a card's OSC trigger names, kept
// as "name:host:port". The format has no escape for ':', so neither name nor host may
// hold one; the settings window's row editor keeps it out.
#pragma once

#include <QString>

namespace vantle {

struct OSCAppEntry {
    QString name;
    QString host;
    int port = 0;

    // The entry split at every ':': first part the name, second the host, third the port
    // (0 when it is missing or no number from 0 to 65535). Parts after the third are not
    // kept.
    static OSCAppEntry split(const QString& entry);
    QString joined() const;   // name ":" host ":" port

    // The entry added by "Add App".
    static OSCAppEntry newApp() { return {QStringLiteral("App"), QStringLiteral("127.0.0.1"), 8000}; }

    bool operator==(const OSCAppEntry&) const = default;
};

} // namespace vantle
