// The window of one open document. It builds its content for the document's current
// file location, records that location in the document, and indexes the document's
// cards for desktop search after every save. It is the focused document while active.
// Its window state follows the script's current card and makes it live. It is modified
// after any undoable step and after any change of what a save stores, and closing a
// modified window asks about saving.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class DocViewWrapper;
class DocumentEditWatch;
class DocumentWindowState;
class HUDService;
class Settings;
class TarquelleDoc;
class TarquelleDocHelper;

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    DocumentWindow(std::shared_ptr<TarquelleDoc> document, std::optional<QString> filePath, HUDService& hudService,
                   Settings& settings);
    ~DocumentWindow() override;

    const std::shared_ptr<TarquelleDoc>& document() const { return document_; }
    // Where the document is saved; none while it never was.
    const std::optional<QString>& filePath() const { return filePath_; }
    DocViewWrapper* content() const { return content_; }
    HUDService& hudService() const { return hudService_; }
    // The window's editor state, which also makes the script's current card live.
    DocumentWindowState* documentWindowState() const { return windowState_; }

    // Saves in place when the document is a package on disk, otherwise asks where.
    // Returns false when nothing was saved (cancelled or failed; a failure is shown).
    bool save();
    bool saveAs();
    // Writes the package to `path` and makes it the document's location.
    bool saveTo(const QString& path, QString* error);

signals:
    void saved(const QString& path);
    // From the destructor, while the window is still whole: holders drop it here rather
    // than on QObject::destroyed, when it is only a QWidget any more.
    void aboutToBeDestroyed();

protected:
    // Each showing registers the document with the presentation, which then knows it as
    // the live or fallback document for commands.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    void showError(const QString& text);

    std::shared_ptr<TarquelleDoc> document_;
    std::optional<QString> filePath_;
    HUDService& hudService_;
    Settings& settings_;
    TarquelleDocHelper* helper_ = nullptr;
    DocViewWrapper* content_ = nullptr;
    DocumentWindowState* windowState_ = nullptr;
    DocumentEditWatch* editWatch_ = nullptr;
};

} // namespace vantle
