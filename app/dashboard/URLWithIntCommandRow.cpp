/*
 * Joins a URL command row to a strip of buttons and keeps both on the same number. A button's
 * click or shortcut goes to choose, which stores the number, gives the row its new path, redraws
 * the strip and opens the command. The strip's look is worked out afresh in refresh from the
 * stored number and the pictures at hand, so refresh can be repeated at will. The shortcut
 * functions are static lookups that need no row.
 */
#include "app/dashboard/URLWithIntCommandRow.h"

#include "app/dashboard/URLCommandRow.h"
#include "app/link/DraftoraClient.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int penPictureSize = 32;

// Pen tool `n`'s picture as the drawing app sent it, with the number over its bottom
// leading corner; none when there is no such entry or it does not decode.
std::optional<QPixmap> penPicture(int n)
{
    // Numbers start at 1 and list entries at 0: pen 1 reads entry 0, and with four entries pen 5
    // has no picture.
    const auto images = DraftoraClient::shared().penToolImages();
    if (!images || n < 1 || n > images->size()) return std::nullopt;
    // By default Qt skips invalid characters and decodes the rest; with the abort option a damaged
    // text gives a result that tests false.
    const auto decoded = QByteArray::fromBase64Encoding(images->at(n - 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QImage image = QImage::fromData(*decoded);
    if (image.isNull()) return std::nullopt;
    QPixmap picture(penPictureSize, penPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QImage scaled = image.scaled(penPictureSize, penPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centres the scaled picture: one of 64 by 32 shrinks to 32 by 16 and is drawn at x 0, y 8.
    painter.drawImage((penPictureSize - scaled.width()) / 2, (penPictureSize - scaled.height()) / 2, scaled);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignBottom, QString::number(n));
    return picture;
}

int highestNumber(DraftoraControlMessage command)
{
    return command == DraftoraControlMessage::selectLanguageByNumber ? 3 : 5;
}

} // namespace

std::optional<QKeySequence> URLWithIntCommandRow::keyboardShortcut(DraftoraControlMessage command)
{
    using C = DraftoraControlMessage;
    // Rows with these keys share a window, and Qt does not activate a key that two enabled
    // shortcuts claim there, so each entry must differ from the others and from those of
    // numberShortcut.
    switch (command) {
    case C::clearDrawing: return QKeySequence(Qt::Key_X);
    case C::selectEraseTool: return QKeySequence(Qt::Key_E);
    case C::selectLassoTool: return QKeySequence(Qt::Key_S);
    case C::selectLaserPointer: return QKeySequence(Qt::Key_P);
    case C::toggleLiveTitles: return QKeySequence(Qt::Key_T);
    case C::undoDrawing: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z);
    case C::redoDrawing: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Z);
    case C::backwardOneFrame: return QKeySequence(Qt::Key_J);
    case C::togglePlayback: return QKeySequence(Qt::Key_K);
    case C::forwardOneFrame: return QKeySequence(Qt::Key_L);
    default: return std::nullopt;
    }
}

std::optional<QKeySequence> URLWithIntCommandRow::numberShortcut(DraftoraControlMessage command, int n)
{
    // Qt's digit keys are consecutive, so 3 gives Key_3; n must stay within 0 to 9, as 10 would
    // give the colon key.
    const auto digit = Qt::Key(Qt::Key_0 + n);
    if (command == DraftoraControlMessage::selectToolByNumber) return QKeySequence(digit);
    if (command == DraftoraControlMessage::selectLanguageByNumber) return QKeySequence(Qt::META | digit);
    return std::nullopt;
}

URLWithIntCommandRow::URLWithIntCommandRow(DraftoraControlMessage command, int number, QWidget* parent)
    : QWidget(parent), command_(command), number_(number)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    row_ = new URLCommandRow(QIcon(), title(command), path(command, number), std::nullopt,
                             command == DraftoraControlMessage::selectToolByNumber
                                 ? std::optional<QString>(QStringLiteral("Number Keys"))
                                 : std::nullopt,
                             this);
    layout->addWidget(row_);
    for (int n = 1; n <= highestNumber(command); ++n) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::number(n));
        // The pen buttons draw only their label.
        button->setFlat(command == DraftoraControlMessage::selectToolByNumber);
        // An effect serves one widget, so each button gets its own. refresh casts it back
        // unchecked, so it must remain of this type.
        button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
        connect(button, &QPushButton::clicked, this, [this, n] { choose(n); });
        row_->content()->addWidget(button);
        buttons_.push_back(button);
    }
    row_->content()->addStretch(1);
    refresh();
}

// The row's path changes before the command opens, so a later click on the row, or its copied
// link, repeats this number. Choosing the current number again still opens the command.
void URLWithIntCommandRow::choose(int n)
{
    number_ = n;
    row_->setPath(path(command_, n));
    refresh();
    URLCommandRow::open(path(command_, n));
}

void URLWithIntCommandRow::refresh()
{
    for (int n = 1; n <= int(buttons_.size()); ++n) {
        QPushButton* button = buttons_[size_t(n - 1)];
        static_cast<QGraphicsOpacityEffect*>(button->graphicsEffect())->setOpacity(number_ == n ? 1.0 : 0.5);
        const auto shortcut = numberShortcut(command_, n);
        const auto picture =
            command_ == DraftoraControlMessage::selectToolByNumber ? penPicture(n) : std::optional<QPixmap>();
        button->setIcon(picture ? QIcon(*picture) : QIcon());
        button->setIconSize(QSize(penPictureSize, penPictureSize));
        button->setProperty("picture", picture.has_value());
        // A picture already carries its number, so it stands without text; otherwise the text is
        // the shortcut, or the bare number for a command without one.
        button->setText(picture ? QString() : shortcut ? URLCommandRow::shortcutLabel(*shortcut) : QString::number(n));
        // After the text: a button's text sets its mnemonic, which replaces its shortcut.
        button->setShortcut(shortcut.value_or(QKeySequence()));
    }
}

} // namespace vantle
