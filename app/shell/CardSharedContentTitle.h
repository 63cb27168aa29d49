// What a card shares, as the dashboard's share button names it: the shared source's
// name, "Video" for a slide's movie, or nothing.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

class Card;

class CardSharedContentTitle {
public:
    static std::optional<QString> sharedContentTitle(const Card& card);
};

} // namespace vantle
