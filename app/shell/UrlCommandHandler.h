// The "vantle://" commands that other programs and the application's own links send:
// the Stream Deck plug-in, card URL triggers, copied deep links, a second start of the
// executable. The URL's host is the command word, compared exactly as written (so
// "vantle://NEXT" is no command), and its path segments are the arguments, each
// percent-decoded once. Unknown commands and arguments that do not fit are ignored
// without a message; nothing is reported back to the sender. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantle {

class UrlCommandHandler {
public:
    // One command URL taken apart.
    struct Request {
        QString command;        // the host as written
        QStringList arguments;  // the non-empty path segments, percent-decoded once
        friend bool operator==(const Request&, const Request&) = default;
    };

    // Nothing for text that is no valid URL, or a URL without a host.
    static std::optional<Request> parse(const QString& urlText);

    // Runs the command of the first URL of the list; further URLs are ignored. Nothing
    // happens in a preview host.
    static void handleOpenURLs(const QStringList& urlTexts);
    static void handle(const Request& request);

    // --- The presentation commands, shared with the session-bus intents -----------------
    static void next();       // next build or card, starting the presentation when nothing is live
    static void previous();   // previous build or card
    static void start();      // one step on, the clock (re)started and its face reset
    static void finish();     // ends the presentation
};

} // namespace vantle
