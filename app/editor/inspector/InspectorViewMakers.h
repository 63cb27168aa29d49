// The inspector's views that editor views embed before the inspector builds them: the
// slide layout picker of a card, the movie drop zone and the card's trigger list. The
// inspector installs its makers at start-up; until then each place stays empty (a maker
// that is not installed makes nothing). Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class Card;
class DocumentWindowState;
class MediaIngestion;
class Slide;
class TarquelleDoc;

struct InspectorViewMakers {
    // The button that opens the layout picker for the card's slide (closed, no options yet).
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                           const std::shared_ptr<Slide>& slide, QWidget* parent)>
        layoutPicker;
    // Drop or pick a movie for the card; the import goes into `ingestion`.
    std::function<QWidget*(const std::shared_ptr<Card>& card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                           QWidget* parent)>
        videoDropZone;
    // The card's trigger list; `urlsOnly` keeps it to URL triggers.
    std::function<QWidget*(const std::shared_ptr<Card>& card, bool urlsOnly, QWidget* parent)> triggersListEditor;

    // The window's inspector column, showing the window state's tab for its selection.
    std::function<QWidget*(const std::shared_ptr<TarquelleDoc>& doc, DocumentWindowState& windowState,
                           QWidget* parent)>
        inspectorView;
    // The toolbar buttons that show, switch and hide the inspector's tabs.
    std::function<QWidget*(Binding<bool> isPresented, DocumentWindowState& windowState, QWidget* parent)>
        inspectorToolbar;

    static InspectorViewMakers& installed()
    {
        static InspectorViewMakers makers;
        return makers;
    }
};

} // namespace vantle
