/*
 * Shows one of three rows, or none, for the state of a media import. refresh() derives the face
 * from the import's progress, recovery text and error, at construction and on each change signal,
 * and then fills the visible row. The buttons of all three rows lead to dismiss(), which cancels
 * the import and sets the binding to null.
 */
#include "app/editor/inspector/IngestionProgressView.h"

#include "app/editor/inspector/MediaIngestion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace vantle {

namespace {
QPushButton* dismissButton(const QString& title, IngestionProgressView* view, QWidget* row)
{
    auto* button = new QPushButton(title, row);
    QObject::connect(button, &QPushButton::clicked, view, &IngestionProgressView::dismiss);
    return button;
}
} // namespace

IngestionProgressView::IngestionProgressView(std::shared_ptr<MediaIngestion> ingestion,
                                             Binding<std::shared_ptr<MediaIngestion>> boundIngestion, QWidget* parent)
    : QWidget(parent), ingestion_(std::move(ingestion)), bound_(std::move(boundIngestion))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignRight);

    recoveryRow_ = new QWidget(this);
    auto* recovery = new QHBoxLayout(recoveryRow_);
    recovery->setContentsMargins(0, 0, 0, 0);
    recovery->setAlignment(Qt::AlignTop);
    recoveryLabel_ = new QLabel(recoveryRow_);
    recoveryLabel_->setWordWrap(true);
    // Plain text, so angle brackets in a message are shown and not read as markup.
    recoveryLabel_->setTextFormat(Qt::PlainText);
    recoveryLabel_->setAlignment(Qt::AlignCenter);
    recoveryLabel_->setMaximumWidth(240);
    recovery->addWidget(recoveryLabel_);
    recovery->addWidget(dismissButton(QStringLiteral("OK"), this, recoveryRow_));
    column->addWidget(recoveryRow_);

    errorRow_ = new QWidget(this);
    auto* error = new QHBoxLayout(errorRow_);
    error->setContentsMargins(0, 0, 0, 0);
    error->setAlignment(Qt::AlignVCenter);
    errorButton_ = new QToolButton(errorRow_);
    errorButton_->setText(QStringLiteral("Error!"));
    // A press opens the menu at once; the button has no action of its own.
    errorButton_->setPopupMode(QToolButton::InstantPopup);
    errorMenu_ = new QMenu(errorButton_);
    errorButton_->setMenu(errorMenu_);
    error->addWidget(errorButton_);
    error->addWidget(dismissButton(QStringLiteral("OK"), this, errorRow_));
    column->addWidget(errorRow_);

    progressRow_ = new QWidget(this);
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    bar_ = new QProgressBar(progressRow_);
    bar_->setTextVisible(false);
    progress->addWidget(bar_, 1);
    progress->addWidget(dismissButton(QStringLiteral("Cancel"), this, progressRow_));
    column->addWidget(progressRow_);

    // Without an import there is nothing to observe, and refresh() shows no row.
    if (ingestion_) connect(ingestion_.get(), &ObservableObject::changed, this, &IngestionProgressView::refresh);
    refresh();
}

void IngestionProgressView::refresh()
{
    const auto& progress = ingestion_ ? ingestion_->progress.get() : std::nullopt;
    // No progress hides everything, even a set error; with progress, the recovery text takes
    // precedence over the error.
    if (!progress)
        face_ = Face::nothing;
    else if (ingestion_->recoveryText.get())
        face_ = Face::recovery;
    else if (ingestion_->error.get())
        face_ = Face::error;
    else
        face_ = Face::progress;

    recoveryRow_->setVisible(face_ == Face::recovery);
    errorRow_->setVisible(face_ == Face::error);
    progressRow_->setVisible(face_ == Face::progress);
    if (face_ == Face::recovery) recoveryLabel_->setText(*ingestion_->recoveryText.get());
    if (face_ == Face::error) {
        errorMenu_->clear();
        errorMenu_->addAction(*ingestion_->error.get())->setEnabled(false);
    }
    if (face_ == Face::progress) {
        // QProgressBar counts in int, so milliseconds above 2147483647 (almost 25 days) are
        // capped. A movie of 180000 with 45000 done shows a quarter; a total of 0 gives the range
        // 0 to 0, which Qt draws as a busy indicator.
        constexpr qint64 most = std::numeric_limits<int>::max();
        // The range goes first, because setValue() ignores a value outside the current range.
        bar_->setRange(0, int(std::min(progress->total, most)));
        bar_->setValue(int(std::clamp<qint64>(progress->completed, 0, std::min(progress->total, most))));
    }
}

void IngestionProgressView::dismiss()
{
    const auto keep = ingestion_;   // the holder may hold the only other reference
    if (keep) keep->cancel();
    // The binding is cleared even when the view was given no import.
    bound_.set(nullptr);
}

} // namespace vantle
