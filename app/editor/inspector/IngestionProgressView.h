// The panel a media drop target lays over itself while an import converts a movie: a
// progress bar with "Cancel"; after a failed conversion the recovery message, or else the
// error behind an "Error!" menu, with "OK". Shows nothing while the import has no
// progress (before a conversion, for pictures and plain copies). Every button cancels the
// import (which stops a running conversion) and clears it from its holder. Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vantle {

class MediaIngestion;

class IngestionProgressView : public QWidget {
    Q_OBJECT
public:
    enum class Face { nothing, progress, recovery, error };

    IngestionProgressView(std::shared_ptr<MediaIngestion> ingestion,
                          Binding<std::shared_ptr<MediaIngestion>> boundIngestion, QWidget* parent = nullptr);

    Face face() const { return face_; }
    const std::shared_ptr<MediaIngestion>& ingestion() const { return ingestion_; }

    // What the three buttons do.
    void dismiss();

private:
    void refresh();

    std::shared_ptr<MediaIngestion> ingestion_;
    Binding<std::shared_ptr<MediaIngestion>> bound_;
    Face face_ = Face::nothing;
    QWidget* progressRow_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QWidget* recoveryRow_ = nullptr;
    QLabel* recoveryLabel_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QToolButton* errorButton_ = nullptr;
    QMenu* errorMenu_ = nullptr;
};

} // namespace vantle
