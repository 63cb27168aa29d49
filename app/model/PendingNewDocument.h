// Documents that other parts of the program prepare and then ask to open as a new,
// untitled window, and the factory that every new window's document comes from. Each
// slot is taken by the first new window after it was filled, so a prepared document
// opens exactly once.
#pragma once

#include <QStringList>

#include <memory>
#include <optional>

namespace vantle {

class TarquelleDoc;

class PendingNewDocument {
public:
    // A document built from a content pack.
    static void setPackDocument(std::shared_ptr<TarquelleDoc> document);
    // A document prepared elsewhere, such as a generated script.
    static void setPreparedDocument(std::shared_ptr<TarquelleDoc> document);
    // Card texts for a new document, one card each.
    static void setCardTexts(QStringList texts);

    // Empties every slot.
    static void clear();

private:
    friend std::shared_ptr<TarquelleDoc> makeNewDocument();
    struct Slots {
        std::shared_ptr<TarquelleDoc> packDocument;
        std::shared_ptr<TarquelleDoc> preparedDocument;
        std::optional<QStringList> cardTexts;
    };
    static Slots& waiting();
};

// The document of a new untitled window: a waiting pack document, else a waiting
// prepared document, else one card per waiting card text, else one empty card with a
// slide of the default layout. Main thread only; never fails.
std::shared_ptr<TarquelleDoc> makeNewDocument();

} // namespace vantle
