// The arguments the Stream Deck software starts the plug-in with: exactly four name/value
// pairs "-port", "-pluginUUID", "-registerEvent" and "-info" after the program name.
#pragma once

#include <QString>

#include <variant>

namespace vantle {

struct LaunchArguments {
    quint16 port = 0;
    QString pluginUUID;
    QString registerEvent;
    QString info;   // the host's JSON description of itself and its devices, passed on unread

    // The arguments, or the message to write to standard error before exiting with 1.
    // Unknown names are skipped and a later pair of the same name wins.
    static std::variant<LaunchArguments, QString> parse(int argc, const char* const* argv);
};

} // namespace vantle
