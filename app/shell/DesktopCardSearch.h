// What the desktop search interfaces have in common: finding saved cards in the card
// search index for what was typed into the desktop's search field, a card's picture in
// the form the desktops read ("icon-data"), and opening a found card.
//
// Queries and identifiers arrive from other programs over the session bus, so they are
// bounded and only ever compared with the index: a query longer than maximumQueryLength
// finds nothing, and only a card the index holds is opened (from the document location
// stored when it was indexed, never from the text that was sent). Main thread.
#pragma once

#include "app/shell/CardSearchIndex.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vantle {

class DesktopCardSearch {
public:
    // Characters in a query, its terms counted together; also bounds an identifier.
    static constexpr qsizetype maximumQueryLength = 256;

    explicit DesktopCardSearch(CardSearchIndex& index);

    // A query typed as one text: its terms, split at white space (none when it is longer
    // than maximumQueryLength).
    static QStringList terms(const QString& query);

    // Identifiers of the cards in which every term occurs, in index order.
    QStringList find(const QStringList& terms) const;
    // The same, only among `identifiers` (an earlier result), in their order.
    QStringList narrow(const QStringList& identifiers, const QStringList& terms) const;

    std::optional<CardSearchIndex::Item> item(const QString& identifier) const;
    // The item's picture, scaled into the index's thumbnail size, as a (iiibiiay)
    // structure: width, height, row stride, alpha, bits per sample, channels, RGBA bytes.
    // Invalid when the item has no picture that can be read.
    static QVariant iconData(const CardSearchIndex::Item& item);

    // Opens the card's document on a later turn (the caller's answer goes out first),
    // brings its window forward and scrolls it to the card, without making the card
    // current. False, and nothing happens, for a card the index does not hold.
    bool activate(const QString& identifier) const;

private:
    static bool bounded(const QStringList& terms);

    CardSearchIndex& index_;
};

} // namespace vantle
