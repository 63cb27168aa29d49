// How the trigger editors read what the user types: a URL field's text as a URL and an
// "osc-apps" entry's name as the OSC editor's menu shows it. Pure text handling (Qt Core
// only), so that every text can be tried against it.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vantle {

class TriggerFieldText {
public:
    // The URL a typed text stands for; nothing for an empty text or one that is no URL
    // (spaces, a broken host, a bad escape).
    static std::optional<QUrl> url(const QString& text);

    // The name part of an "osc-apps" entry ("name:host:port"): the first piece of the
    // entry split at every ":" with the empty pieces dropped; empty when there is none.
    static QString oscApplicationName(const QString& entry);
};

} // namespace vantle
