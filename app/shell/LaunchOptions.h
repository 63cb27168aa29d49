// What one start of the executable asks for: the documents and "vantle://" URLs named on
// the command line, and whether the process may start its network services (discovery,
// listeners). Tests and scripted runs switch the services off so that several instances
// can run side by side without fighting over ports.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vantle {

class LaunchOptions {
public:
    QStringList documentPaths;   // absolute, resolved against the starting directory
    QList<QUrl> urls;            // "vantle://" URLs, in command-line order
    bool servicesEnabled = true;

    // Parses the arguments after the program name. Returns nothing and fills `error`
    // for an unknown option; for --help and --version `error` holds the text to print and
    // `exitNow` is set.
    static std::optional<LaunchOptions> parse(const QStringList& arguments, QString* error, bool* exitNow);

    // The options of this process (defaults until the entry point sets them).
    static const LaunchOptions& current();
    static void setCurrent(const LaunchOptions& options);
};

} // namespace vantle
