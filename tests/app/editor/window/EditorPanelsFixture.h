// A document of a few cards for the editor panel tests, with its undo manager.
#pragma once

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/UndoManager.h"

#include <memory>
#include <vector>

namespace vantle::test {

struct PanelDocument {
    explicit PanelDocument(int count = 3)
    {
        Script::CardList list;
        for (int i = 0; i < count; ++i) list.push_back(std::make_shared<Card>(QStringLiteral("Card %1").arg(i + 1), std::make_shared<Slide>()));
        doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(list), TarquelleDoc::defaultConfiguration());
    }
    std::shared_ptr<Card> card(int index) const { return doc->script()->cards().at(std::size_t(index)); }
    UndoManager& undo() const { return *doc->undoManager(); }

    std::shared_ptr<TarquelleDoc> doc;
};

} // namespace vantle::test
