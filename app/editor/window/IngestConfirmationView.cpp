/*
 * Asks the user how a movie is to be imported and writes the answer into the ingestion, which does
 * the work. attach ties a view to the ingestion's values: requestingConfirmation opens it and
 * finished deletes it, while the general change signal renews the button titles and hides the view
 * once the question is settled. The view owns a share of the ingestion, and the ingestion's
 * callbacks hold the view by QPointer, so neither keeps the other alive in a circle.
 */
#include "app/editor/window/IngestConfirmationView.h"

#include "app/editor/inspector/MediaIngestion.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

IngestConfirmationView::IngestConfirmationView(std::shared_ptr<MediaIngestion> ingestion, QWidget* host)
    : QDialog(host), ingestion_(std::move(ingestion))
{
    setObjectName(QStringLiteral("IngestConfirmationView"));
    setWindowTitle(QStringLiteral("Embed this video?"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(400);

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);

    auto* title = new QLabel(QStringLiteral("Embed this video?"), content);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* description = new QLabel(
        QStringLiteral("This video could take a while to encode.\nIf you don't intend to share this document and you "
                       "will not be moving the video file from its current location, there is not need to convert."),
        content);
    description->setWordWrap(true);
    leave_ = new QPushButton(QStringLiteral("Leave In Place"), content);
    // Return picks the answer that leaves the file where it is, unless another button has the
    // focus.
    leave_->setDefault(true);
    auto* hint = new QLabel(
        QStringLiteral("If you don't want to convert the video to a smaller file size, you can speed things up this way:"),
        content);
    hint->setWordWrap(true);
    // Made without text: refreshTitles fills in this button and the next, now and on each change
    // of the ingestion, as their titles carry its size and length.
    embed_ = new QPushButton(content);
    convert_ = new QPushButton(content);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), content);
    for (QWidget* w : std::initializer_list<QWidget*>{title, description, leave_, hint, embed_, convert_, cancel_})
        layout->addWidget(w);
    layout->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    const std::weak_ptr<MediaIngestion> weak(ingestion_);
    connect(leave_, &QPushButton::clicked, this, [weak] {
        if (auto i = weak.lock()) i->shouldIngest.set(false);
    });
    connect(embed_, &QPushButton::clicked, this, [weak] {
        if (auto i = weak.lock()) {
            // Conversion is off before the answer arrives.
            i->shouldReencode.set(false);
            i->shouldIngest.set(true);
        }
    });
    connect(convert_, &QPushButton::clicked, this, [weak] {
        // shouldReencode is left as it stands; the embed button is the one that turns it off.
        if (auto i = weak.lock()) i->shouldIngest.set(true);
    });
    connect(cancel_, &QPushButton::clicked, this, &IngestConfirmationView::reject);
    connect(ingestion_.get(), &ObservableObject::changed, this, [this] {
        refreshTitles();
        // hide, not reject or close: those run the override below, which would cancel the import
        // that has just been answered.
        if (!ingestion_->requestingConfirmation.get() && isVisible()) hide();
    });
    refreshTitles();
}

void IngestConfirmationView::attach(const std::shared_ptr<MediaIngestion>& ingestion, QWidget* host)
{
    ingestion->markConfirmationShown();
    QPointer<IngestConfirmationView> view = new IngestConfirmationView(ingestion, host);
    std::weak_ptr<MediaIngestion> weak(ingestion);
    ingestion->requestingConfirmation.sink(view, [view](const bool& asking) {
        if (!view) return;
        // Queued, so the dialog opens from the event loop after the code that set the value has
        // returned. The view may be deleted in between, hence the second test.
        if (asking) QMetaObject::invokeMethod(view, [view] { if (view) view->open(); }, Qt::QueuedConnection);
    });
    ingestion->finished.sink(view, [view](const bool& done) {
        // Deleted later, because the value may be set from inside the view's own reject, which
        // calls cancel and then goes on using the view.
        if (done && view) view->deleteLater();
    });
}

void IngestConfirmationView::serveUnattachedImports()
{
    // The host is looked up at each request, so the dialog goes over the window active then, not
    // the one active at installation.
    MediaIngestion::setConfirmationPresenter(
        [](const std::shared_ptr<MediaIngestion>& ingestion) { attach(ingestion, QApplication::activeWindow()); });
}

void IngestConfirmationView::stopServing() { MediaIngestion::setConfirmationPresenter(nullptr); }

void IngestConfirmationView::reject()
{
    // Cancel or closing: the import ends without importing anything.
    if (ingestion_) ingestion_->cancel();
    QDialog::reject();
}

void IngestConfirmationView::refreshTitles()
{
    // The size is unsigned; without the cap, one above INT64_MAX would turn negative in the cast
    // and read "Zero KB".
    const QString size = fileSizeText(qint64(std::min<quint64>(ingestion_->fileSize(), quint64(INT64_MAX))));
    embed_->setText(QStringLiteral("Embed Without Converting (") + size + u')');
    convert_->setText(QStringLiteral("Convert and Embed (") + durationText(ingestion_->duration()) +
                      QStringLiteral(" / ") + size + u')');
}

QString IngestConfirmationView::fileSizeText(qint64 bytes)
{
    // Decimal units with at most three significant figures, as file managers show sizes.
    if (bytes <= 0) return QStringLiteral("Zero KB");
    if (bytes == 1) return QStringLiteral("1 byte");
    if (bytes < 1000) return QStringLiteral("%1 bytes").arg(bytes);
    static const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    // The limit is 999.5, not 1000, because whole numbers are rounded: 999,500 bytes would read
    // "1000 KB", but goes on to 0.9995 MB and reads "1 MB". The second test stops at the last
    // unit.
    while (value >= 999.5 && unit < 5) {
        value /= 1000.0;
        ++unit;
    }
    // Kilobytes are shown whole; larger units keep one decimal while below ten.
    const int decimals = (unit == 0 || value >= 10.0) ? 0 : 1;
    // For example, 1,234,567 bytes is 1.234567 MB and gives "1.2", while 9,960,000 bytes is 9.96
    // MB, rounds to "10.0" and is cut to "10" below. Zeros are cut just after a decimal point, so
    // a whole "100" stays.
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text + u' ' + QString::fromLatin1(units[unit]);
}

QString IngestConfirmationView::durationText(std::optional<double> seconds)
{
    qint64 whole = 0;
    // The cap keeps the cast to qint64 in range. 725.9 seconds becomes 725, which is 0 hours, 12
    // minutes and 5 seconds: "0:12:05". Hours are neither padded nor wrapped at 24.
    if (seconds && std::isfinite(*seconds) && *seconds > 0) whole = qint64(std::trunc(std::min(*seconds, 1e15)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace vantle
