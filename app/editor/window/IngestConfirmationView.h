// The question a movie import asks before it embeds a long movie (or one whose length
// could not be read, or one dropped with Alt held): "Embed this video?" with Leave In
// Place, Embed Without Converting, Convert and Embed and Cancel. A window-modal dialog
// over its host that shows itself while the import asks. Cancel and closing the dialog
// end the import without importing anything. Main thread.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QPushButton;

namespace vantle {

class MediaIngestion;

class IngestConfirmationView : public QDialog {
    Q_OBJECT
public:
    IngestConfirmationView(std::shared_ptr<MediaIngestion> ingestion, QWidget* host);

    // Shows a view over `host` whenever `ingestion` asks; the view goes with the ingestion.
    static void attach(const std::shared_ptr<MediaIngestion>& ingestion, QWidget* host);
    // Every import that asks without a view of its own gets one over the active window.
    static void serveUnattachedImports();
    static void stopServing();

    const std::shared_ptr<MediaIngestion>& ingestion() const { return ingestion_; }
    QPushButton* leaveInPlaceButton() const { return leave_; }
    QPushButton* embedWithoutConvertingButton() const { return embed_; }
    QPushButton* convertAndEmbedButton() const { return convert_; }
    QPushButton* cancelButton() const { return cancel_; }

    // A file size as a file manager shows it, in decimal units: "2 GB", "1.2 GB", "512 KB".
    static QString fileSizeText(qint64 bytes);
    // A length as hours:minutes:seconds, whole seconds cut towards zero: "0:12:05";
    // none, negative or not finite is "0:00:00".
    static QString durationText(std::optional<double> seconds);

public slots:
    // Cancel, Escape and closing the window: the import ends without importing anything.
    void reject() override;

private:
    void refreshTitles();

    std::shared_ptr<MediaIngestion> ingestion_;
    QPushButton* leave_;
    QPushButton* embed_;
    QPushButton* convert_;
    QPushButton* cancel_;
};

} // namespace vantle
