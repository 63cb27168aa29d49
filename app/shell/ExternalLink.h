// The outside destinations the menus open: the help pages, the support mail and the
// packaged Stream Deck plug-in file. Addresses are settings in the user-defaults store
// so that a distribution can point them elsewhere; each falls back to a built-in value.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vantle {

class ExternalLink {
public:
    enum class Kind { streamDeckPlugin, manual, community, videoChannel, supportMail };

    explicit ExternalLink(Kind kind) : kind_(kind) {}

    // The address to open, or nothing when there is none (the plug-in file is not
    // installed, or a configured address is empty or invalid).
    std::optional<QUrl> url() const;

    // Hands the address to the desktop; the outcome is not reported. Nothing happens
    // when there is no address.
    void open() const;

    // The support contact's first name, for the Help menu's contact item.
    static QString supportContactName();

private:
    Kind kind_;
};

} // namespace vantle
