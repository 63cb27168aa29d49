// The "Slide Content" buttons of a card's edit zone: eight buttons that insert a
// teleprompter line or a slide line (title, image, bullet, quote, footnote, subtitle,
// paragraph) into the edited card with the placeholder selected. "Image" adds the sample
// picture to the document's "Media" folder once and names it. Main thread.
#pragma once

#include "app/editor/window/EditedCard.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace vantle {

class TarquelleDoc;
class UndoManager;

class CardTagsToolbarButtons : public QWidget {
    Q_OBJECT
public:
    CardTagsToolbarButtons(std::shared_ptr<TarquelleDoc> document, EditedCard editedCard,
                           std::function<void()> afterInsert, UndoManager* undoManager, QWidget* parent = nullptr);

    // The button with that title ("Teleprompter Text", "Title", "Image", ...), or none.
    QAbstractButton* button(const QString& title) const;

    // The sample picture's file name and bytes, from the application's resources.
    static QString sampleImageName();
    static QByteArray sampleImageData();

private:
    void insert(const QString& title);

    std::shared_ptr<TarquelleDoc> document_;
    EditedCard editedCard_;
    std::function<void()> afterInsert_;
    UndoManager* undoManager_;
};

} // namespace vantle
