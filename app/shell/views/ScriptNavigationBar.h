// The row with which the speaker starts a script, steps through it and ends it: a
// previous button, the wide main button and a stop button, for one document. While the
// document is not live the main button reads "Start" beside the start-time editor; once
// it is live it shows what the next press will do. The main button answers the space bar
// (text fields keep their spaces). The compact form shows the main button alone.
//
// The bar keeps no state of its own beyond the hover highlight: it reads the shared
// presentation and the document's script on every change and acts only through the
// presentation. The dashboard supplies the next-step label and the start-time editor
// through the two makers below; without them plain stand-ins show. Starting fresh opens
// the hosting document window's inspector on the dashboard tab half a second later;
// embedders outside a document window pass no window state and the start just runs.
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QShortcut;
class QToolButton;

namespace vantle {

class DocumentWindowState;
class Presentation;
class ScriptNavigationMainButton;
class TarquelleDoc;
class TarquelleDocConfiguration;

class ScriptNavigationBar : public QWidget {
    Q_OBJECT
public:
    // Makes the main button's content while the document is live, over the presented
    // document.
    using LiveLabelMaker =
        std::function<QWidget*(std::shared_ptr<TarquelleDoc> presented, bool compact, QWidget* parent)>;
    // Makes the start-time editor shown beside "Start".
    using StartTimeEditorMaker =
        std::function<QWidget*(std::shared_ptr<TarquelleDocConfiguration> config, QWidget* parent)>;
    static void setLiveLabelMaker(LiveLabelMaker maker);
    static void setStartTimeEditorMaker(StartTimeEditorMaker maker);

    ScriptNavigationBar(std::shared_ptr<TarquelleDoc> document, bool compact, Presentation& presentation,
                        DocumentWindowState* windowState = nullptr, QWidget* parent = nullptr);

    const std::shared_ptr<TarquelleDoc>& document() const { return document_; }
    bool compact() const { return compact_; }
    // Whether the presented document (the live one, else the last registered) is this one.
    bool isLive() const;

    QToolButton* previousButton() const { return previous_; }
    ScriptNavigationMainButton* mainButton() const { return main_; }
    QToolButton* stopButton() const { return stop_; }
    QShortcut* spaceShortcut() const { return space_; }
    // The start-time editor beside "Start"; none while the document is live.
    QWidget* startTimeEditor() const { return startTimeEditor_; }

    // Delay before a fresh start opens the inspector on the dashboard.
    static constexpr int inspectorFollowUpMilliseconds = 500;

private:
    void refresh();
    void startOrNext();
    void rebuildMainContent(bool live);
    QWidget* makeStartRow();
    QToolButton* makeIconButton(const QString& symbol, const char* name);

    std::shared_ptr<TarquelleDoc> document_;
    bool compact_;
    Presentation& presentation_;
    QPointer<DocumentWindowState> windowState_;
    QToolButton* previous_;
    ScriptNavigationMainButton* main_;
    QToolButton* stop_;
    QShortcut* space_;
    QPointer<QWidget> startTimeEditor_;
    int shownLive_ = -1;   // which content the main button holds: -1 none yet, 0 start, 1 live
};

} // namespace vantle
