// The inspector column of a document window: a scroll area showing the window state's
// inspector tab. The card tab holds the editor of the one selected card that has a slide,
// or the editor of several selected cards; the document tab the document's design, font,
// overlay image and media files; the dashboard tab the presenting dashboard; the search
// tab nothing. It keeps no state: it rebuilds its content when the tab, the selection or
// the selected card's slide changes (in a later turn of the event loop, so a control that
// caused it is never destroyed under its own signal). Main thread.
#pragma once

#include "app/shell/InspectorTab.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <memory>

namespace vantle {

class DocumentWindowState;
class Presentation;
class TarquelleDoc;

class InspectorView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columnMinimumWidth = 230;
    static constexpr int columnMaximumWidth = 340;

    // What the content shows.
    enum class Content { nothing, cardEditor, multiCardEditor, document, dashboard };

    InspectorView(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState, Presentation& presentation,
                  QWidget* parent = nullptr);

    Content content() const { return content_; }
    QWidget* contentWidget() const { return content_widget_; }
    // Rebuilds now when the shown content is out of date (the queued rebuild does the same).
    void rebuildIfNeeded();

private:
    QString contentKey() const;
    void scheduleRebuild();
    void rebuild();

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    Presentation& presentation_;
    Content content_ = Content::nothing;
    QPointer<QWidget> content_widget_;
    QString shownKey_;
    QPointer<QObject> watchedCard_;
    bool rebuildQueued_ = false;
};

} // namespace vantle
