// The on-disk index of saved cards that desktop search reads: one JSON file under the
// user's data folder ($XDG_DATA_HOME/vantle-kestrune/card-index.json), rewritten
// atomically on each change. Items are only ever added or replaced (by identifier),
// never removed, so a card deleted from its document can still be found. Main thread only.
#pragma once

#include "app/shell/SpotlightIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantle {

class CardSearchIndex {
public:
    using Item = SpotlightIndex::Item;

    // The process-wide index, read from its file on first use.
    static CardSearchIndex& shared();
    static QString defaultFilePath();

    // An index kept in `filePath`. A file that cannot be read is moved aside
    // (".corrupt") so that the next write does not lose it silently, and the index
    // starts empty.
    explicit CardSearchIndex(QString filePath);

    // Adds the items, replacing those with the same identifier, and writes the file.
    // Returns false (the file unchanged, the items kept in memory) when writing failed.
    bool index(const QList<Item>& items, QString* error = nullptr);

    const QList<Item>& items() const { return items_; }
    std::optional<Item> item(const QString& identifier) const;

    // Identifiers of the items in which every term occurs (ignoring case) in the title,
    // the description or the text, in index order; nothing for no terms.
    QStringList search(const QStringList& terms) const;
    // The same test, applied only to `identifiers`, in their order.
    QStringList search(const QStringList& identifiers, const QStringList& terms) const;

    const QString& filePath() const { return path_; }

private:
    bool matches(const Item& item, const QStringList& terms) const;
    void load();

    QString path_;
    QList<Item> items_;
};

} // namespace vantle
