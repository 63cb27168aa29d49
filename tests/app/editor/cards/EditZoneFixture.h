// A document with one card and its slide, a folder of real files to drop or choose, and
// the card's edit zone built as a card row builds it, on the document's undo manager.
#pragma once

#include "app/editor/cards/StudioEditZoneTriggersRow.h"
#include "app/editor/cards/PopoverLozengeButton.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/DocumentSnapshot.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace vantle::test {

class EditZoneFixture : public ::testing::Test {
protected:
    void open(const QString& text)
    {
        card = std::make_shared<Card>(text, std::make_shared<Slide>());
        doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                             TarquelleDoc::defaultConfiguration());
        zone = std::make_unique<StudioEditZoneTriggersRow>(doc, doc->undoManager());
        zone->setCard(card);
        zone->show();
        settle();
    }

    // Deleted lozenges go once the event loop runs.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // A picture of `colour` in the drop folder (and in the "Media" folder with `inMedia`).
    QUrl picture(const QString& name, Qt::GlobalColor colour = Qt::red, bool inMedia = false)
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        if (inMedia) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            doc->container()->setChild(name, FileWrapper::regularFile(file.readAll()));
        }
        return QUrl::fromLocalFile(path);
    }

    QUrl textFile(const QString& name)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
        return QUrl::fromLocalFile(file.fileName());
    }

    template <typename T>
    T* lozenge(int index = 0) const
    {
        int seen = 0;
        for (QWidget* l : zone->lozenges())
            if (auto* typed = qobject_cast<T*>(l); typed && seen++ == index) return typed;
        return nullptr;
    }

    DocumentSnapshot snapshot() const { return DocumentSnapshot::of(*doc); }

    // Undo and redo of the last step give back exactly the states before and after it.
    void expectUndoRedo(const DocumentSnapshot& before, const DocumentSnapshot& after)
    {
        ASSERT_TRUE(doc->undoManager()->canUndo());
        doc->undoManager()->undo();
        settle();
        EXPECT_EQ(snapshot(), before);
        ASSERT_TRUE(doc->undoManager()->canRedo());
        doc->undoManager()->redo();
        settle();
        EXPECT_EQ(snapshot(), after);
    }

    QTemporaryDir files;
    std::shared_ptr<Card> card;
    std::shared_ptr<TarquelleDoc> doc;
    std::unique_ptr<StudioEditZoneTriggersRow> zone;
};

} // namespace vantle::test
