/*
 * Builds one widget row per card and throws all rows away whenever the script reports a change, so
 * no row is ever updated in place. The constructor sets up the scroll area and its ground,
 * connects to the script and calls rebuild, which asks makeRow for each card in order. makeRow
 * reads the card and its slide once and copies what it needs into labels; loadedPicture turns
 * every failure into a null pixmap, which simply leaves the row without a picture.
 */
#include "quicklook/preview/TarquelleDocPreview.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "platform/core/FileWrapper.h"
#include "platform/fonts/FixedPitchFont.h"
#include "quicklook/preview/CardBackground.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <exception>

namespace vantle {

const QColor TarquelleDocPreview::cardBackgroundBlue{0x2c, 0x5a, 0x8c};

namespace {

QFont largeTitleFont(const QFont& base)
{
    QFont font = base;
    // Doubles the size: a base of 13 points gives 26, one of 10 gives 20.
    font.setPointSizeF(base.pointSizeF() * 26.0 / 13.0);
    return font;
}

QFont monospacedBodyFont(const QFont& base)
{
    QFont font = FixedPitchFont::system();
    font.setPointSizeF(base.pointSizeF());
    return font;
}

// Only a picture in a local regular file of at most a picture's size, opened by its
// name: the previewer opens no network connection, and a document naming a pipe, a
// device, a folder or a movie must not leave it waiting or reading for ever.
QPixmap loadedPicture(const std::optional<QUrl>& url)
{
    if (!url || !url->isLocalFile() || !QFileInfo(url->toLocalFile()).isFile()) return {};
    QImage image;
    try {
        const auto file = FileWrapper::read(url->toLocalFile());
        // The name may stand for something else since the check above, so the wrapper is asked
        // too; bytes that do not decode leave the image null.
        if (file->isRegularFile()) image.loadFromData(file->pictureContents());
    } catch (const std::exception&) {
        return {};
    }
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

TarquelleDocPreview::TarquelleDocPreview(std::shared_ptr<Script> script, QWidget* parent)
    : QScrollArea(parent), script_(std::move(script)), content_(new QWidget), layout_(new QVBoxLayout(content_))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    QPalette ground = palette();
    // Only the Window role changes, so the cards, which paint with Base, keep their colour when
    // they inherit this palette.
    ground.setColor(QPalette::Window, cardBackgroundBlue);
    setPalette(ground);
    setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    content_->setAutoFillBackground(false);
    // content_ was made without a parent; from here the scroll area owns it, and content_ owns
    // layout_.
    setWidget(content_);
    // script_ keeps the sender alive as long as this widget, and Qt drops the connection when the
    // widget is destroyed.
    connect(script_.get(), &Script::changed, this, &TarquelleDocPreview::rebuild);
    rebuild();
}

void TarquelleDocPreview::rebuild()
{
    // Each background is the parent of its row's labels and inner layout, so they go with it and
    // pointers taken from rows() earlier are no longer valid. The loop below then empties the
    // layout of what is left, such as the old stretch.
    for (const auto& row : rows_) delete row.background;
    rows_.clear();
    while (auto* item = layout_->takeAt(0)) delete item;
    const int count = int(script_->cards().size());
    for (int i = 0; i < count; ++i) {
        rows_.push_back(makeRow(i));
        layout_->addWidget(rows_.back().background);
    }
    // Takes up the spare height, so that a few short cards stay together at the top.
    layout_->addStretch(1);
}

TarquelleDocPreview::Row TarquelleDocPreview::makeRow(int index)
{
    const Card& card = *script_->cards()[size_t(index)];
    const auto& slide = card.slide.get();
    Row row;
    row.background = new CardBackground(content_);
    auto* across = new QHBoxLayout(row.background);
    auto* down = new QVBoxLayout;
    across->addLayout(down, 1);
    across->setAlignment(down, Qt::AlignVCenter);

    if (slide && slide->title.get()) {
        row.title = new QLabel(*slide->title.get(), row.background);
        // A script that contains markup shows its tags as typed; by default a QLabel would render
        // them.
        row.title->setTextFormat(Qt::PlainText);
        row.title->setWordWrap(true);
        row.title->setFont(largeTitleFont(font()));
        down->addWidget(row.title);
    }
    row.text = new QLabel(card.text(), row.background);
    row.text->setTextFormat(Qt::PlainText);
    row.text->setWordWrap(true);
    row.text->setFont(monospacedBodyFont(font()));
    row.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    down->addWidget(row.text);

    if (slide) {
        const QPixmap picture = loadedPicture(slide->absoluteMediaURL.get());
        if (!picture.isNull()) {
            // Stretched to fill a frame at most 100 points wide, in the picture's proportions.
            const int width = std::min(imageMaximumWidth, picture.width());
            // A 400 x 200 picture becomes 100 x 50, and an 80 x 40 one keeps its size. A 1000 x 5
            // strip comes to a height of 0.5, which truncates to 0 and is raised to 1.
            const int height = std::max(1, int(double(picture.height()) * width / picture.width()));
            row.image = new QLabel(row.background);
            row.image->setPixmap(picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            row.image->setFixedSize(width, height);
            down->addWidget(row.image, 0, Qt::AlignHCenter);
        }
    }
    return row;
}

} // namespace vantle
