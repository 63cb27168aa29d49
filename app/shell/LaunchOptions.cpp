/*
 * Turns the command line into options and holds one copy for the whole process. parse gives
 * options to go on with, or nullopt both for a faulty command line and for a help or version
 * request; exitNow tells the two apart and error carries the text for either. parse does not store
 * its result: current gives the defaults until setCurrent is called.
 */
#include "app/shell/LaunchOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantle {

namespace {
LaunchOptions& currentOptions()
{
    static LaunchOptions options;
    return options;
}
} // namespace

// `arguments` must leave out the program name, which would otherwise count as a document to open.
std::optional<LaunchOptions> LaunchOptions::parse(const QStringList& arguments, QString* error, bool* exitNow)
{
    if (exitNow) *exitNow = false;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Presentation and live-production tool"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption noServices(QStringLiteral("no-services"),
                                        QStringLiteral("Start no network discovery or listeners."));
    parser.addOption(noServices);
    parser.addPositionalArgument(QStringLiteral("items"), QStringLiteral("Documents to open and vantle:// URLs."),
                                 QStringLiteral("[document|url...]"));

    // QCommandLineParser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("vantle-kestrune")} + arguments)) {
        if (error) *error = parser.errorText();
        return std::nullopt;
    }
    // QCommandLineParser::parse, unlike process, neither prints nor exits on this option, so that
    // is left to the caller.
    if (parser.isSet(helpOption)) {
        if (exitNow) *exitNow = true;
        if (error) *error = parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet(versionOption)) {
        if (exitNow) *exitNow = true;
        if (error) *error = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
        return std::nullopt;
    }

    LaunchOptions options;
    options.servicesEnabled = !parser.isSet(noServices);
    for (const QString& item : parser.positionalArguments()) {
        const QUrl url(item, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String("vantle"), Qt::CaseInsensitive) == 0) {
            options.urls.append(url);
        } else if (url.isValid() && url.isLocalFile()) {
            options.documentPaths.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
        } else {
            // Takes plain paths, including those that also parse as a URL without a scheme.
            // Started in /srv, "a/b" becomes /srv/a/b; an absolute path ignores the current
            // folder.
            options.documentPaths.append(QFileInfo(QDir::current(), item).absoluteFilePath());
        }
    }
    return options;
}

const LaunchOptions& LaunchOptions::current() { return currentOptions(); }

// Assigns into the object that current refers to, so references taken earlier see the new values.
void LaunchOptions::setCurrent(const LaunchOptions& options) { currentOptions() = options; }

} // namespace vantle
