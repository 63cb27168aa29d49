/*
 * Takes a card's image prompt through editing, request, download and placement. The prompt's edits
 * go straight into the card's generated content, whose promptingUser flag decides whether the
 * popover is open. generate() asks the client for a picture, downloads the address it gets back
 * and gives the bytes to place(), which stores them in the document and changes the card; finish()
 * ends the busy state. refresh() derives what is visible from busy_, the client and the content,
 * so a change to any of these has to reach it, by a direct call or a changed signal.
 */
#include "app/services/views/GeneratedImageButton.h"

#include "app/editor/cards/LozengeButton.h"
#include "app/model/Card.h"
#include "app/model/CardImport.h"
#include "app/model/GeneratedCardContent.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/MediaDownload.h"
#include "app/services/OpenAIClient.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/shell/Color.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int errorWidth = 180;
}

// The card and its content may be null; the handlers that need content then do nothing and the
// popover stays shut. The content is read once, here, so the control still holds it after the card
// has dropped it.
GeneratedImageButton::GeneratedImageButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                           UndoManager* undoManager, QWidget* parent, StudioWebsiteClient* website)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card)),
      content_(card_ ? card_->generatedContent.get() : nullptr), undoManager_(undoManager), website_(website),
      client_(std::make_shared<OpenAIClient>(website))
{
    setObjectName(QStringLiteral("GeneratedImageButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar(this);
    // An empty range makes Qt show a moving bar without a percentage, as no progress figure is
    // reported here.
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(160);
    progress_->setTextVisible(false);
    column->addWidget(progress_);

    idle_ = new QWidget(this);
    auto* idleColumn = new QVBoxLayout(idle_);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    error_ = new QLabel(idle_);
    // Error text is shown literally, so markup characters in it are not rendered.
    error_->setTextFormat(Qt::PlainText);
    QFont bold = error_->font();
    bold.setBold(true);
    error_->setFont(bold);
    error_->setWordWrap(true);
    QPalette onCard = error_->palette();
    onCard.setColor(QPalette::WindowText, Color::onCardText());
    error_->setPalette(onCard);
    // The text wraps at a width of its own rather than taking the card's text's room.
    error_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy takes the width out of the label's size hint, so this minimum is what
    // keeps the text from being squeezed to nothing.
    error_->setMinimumWidth(errorWidth);
    idleColumn->addWidget(error_);
    auto* row = new QHBoxLayout;
    prompt_ = new QPushButton(idle_);
    row->addWidget(prompt_);
    clear_ = new QToolButton(idle_);
    clear_->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    clear_->setText(QStringLiteral("Clear"));
    clear_->setToolTip(QStringLiteral("Clear"));
    clear_->setAutoRaise(true);
    row->addWidget(clear_);
    idleColumn->addLayout(row);
    column->addWidget(idle_);

    // Qt closes a popup by itself on a click outside, without going through refresh(); the event
    // filter installed below notices that.
    popover_ = new QFrame(this, Qt::Popup);
    popover_->setFrameShape(QFrame::StyledPanel);
    auto* popColumn = new QVBoxLayout(popover_);
    auto* popRow = new QHBoxLayout;
    popRow->addWidget(new QLabel(QStringLiteral("Image prompt for Dall-E"), popover_));
    background_ = new QCheckBox(QStringLiteral("Background image"), popover_);
    popRow->addWidget(background_);
    popColumn->addLayout(popRow);
    editor_ = new QPlainTextEdit(popover_);
    editor_->setFixedSize(400, 80);
    popColumn->addWidget(editor_);
    generate_ = new LozengeButton(QStringLiteral("Generate image"), QString(), popover_);
    popColumn->addWidget(generate_, 0, Qt::AlignLeft);
    popover_->installEventFilter(this);

    // Filled in before the signals are connected, so loading the stored values is not taken for an
    // edit of the document.
    if (content_) {
        editor_->setPlainText(content_->imagePrompt.value_or(QString()));
        background_->setChecked(content_->backgroundImage.value_or(false));
    }
    // The prompt is kept in the document: each edit of it is a change of the card's content.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (!content_) return;
        const QString prompt = editor_->toPlainText();
        // Text equal to the stored prompt announces no change. An unset prompt does not equal an
        // empty one.
        if (content_->imagePrompt == prompt) return;
        emit content_->willChange();
        content_->imagePrompt = prompt;
        emit content_->changed();
    });
    connect(background_, &QCheckBox::toggled, this, [this](bool on) {
        if (!content_) return;
        emit content_->willChange();
        content_->backgroundImage = on;
        emit content_->changed();
    });
    connect(prompt_, &QPushButton::clicked, this, [this] {
        // Only flips the flag; refresh() opens or closes the popover to match it.
        if (content_) content_->promptingUser.set(!content_->promptingUser.get());
    });
    connect(clear_, &QToolButton::clicked, this, &GeneratedImageButton::clear);
    connect(generate_, &QAbstractButton::clicked, this, &GeneratedImageButton::generate);
    connect(client_.get(), &ObservableObject::changed, this, [this] { refresh(); });
    if (content_) connect(content_.get(), &ObservableObject::changed, this, [this] { refresh(); });
    refresh();
}

GeneratedImageButton::~GeneratedImageButton()
{
    // This stops a running download. An answer still due from the client finds its QPointer null
    // and returns without touching the control.
    if (download_) download_->cancel();
}

bool GeneratedImageButton::eventFilter(QObject* watched, QEvent* event)
{
    // Brings the flag in line after Qt has closed the popup; left true, it would make the next
    // refresh() open the popover again. When the flag was cleared first, nothing is left to do.
    if (watched == popover_ && event->type() == QEvent::Hide && content_ && content_->promptingUser.get())
        content_->promptingUser.set(false);
    return QWidget::eventFilter(watched, event);
}

void GeneratedImageButton::refresh()
{
    // busy_ covers the request and the download after it, while the client's flag covers only the
    // client. Either one shows the bar and keeps the popover shut.
    const bool working = busy_ || client_->busy.get();
    const auto& error = client_->error.get();
    progress_->setVisible(working);
    idle_->setVisible(!working);
    error_->setVisible(error.has_value());
    error_->setText(error.value_or(QString()));
    prompt_->setText(error ? QStringLiteral("Try again") : QStringLiteral("Generate image..."));
    generate_->setText(error ? QStringLiteral("Try again") : QStringLiteral("Generate image"));
    const bool prompting = content_ && content_->promptingUser.get() && !working;
    if (prompting && !popover_->isVisible()) {
        popover_->adjustSize();
        // The popover's top left corner goes to the control's bottom left, in screen coordinates
        // because a popup is a window of its own.
        popover_->move(idle_->mapToGlobal(QPoint(0, idle_->height())));
        popover_->show();
    } else if (!prompting && popover_->isVisible()) {
        popover_->hide();
    }
}

void GeneratedImageButton::generate()
{
    if (busy_ || !content_) return;
    // Set before the flag is cleared, so a refresh set off by the flag already shows the bar. It
    // also turns away a second click until finish().
    busy_ = true;
    content_->promptingUser.set(false);
    refresh();
    const QString type = content_->backgroundImage.value_or(false) ? QStringLiteral("background") : QString();
    QPointer<GeneratedImageButton> self(this);
    client_->generateImage(content_->imagePrompt.value_or(QString()), content_->imageFilename, type,
                           [self](std::optional<ImageGenerationResult> result) {
                               if (!self) return;
                               // A missing result gives an empty address, which is invalid. A
                               // relative one such as "pics/a.png" is valid to QUrl but names no
                               // host, so it ends the work too.
                               const QUrl url(result ? result->url : QString(), QUrl::StrictMode);
                               if (!result || !url.isValid() || url.isRelative()) return self->finish();
                               StudioWebsiteClient& website =
                                   self->website_ ? *self->website_ : StudioWebsiteClient::shared();
                               self->download_ = MediaDownload::fetch(
                                   website.network(), url, website.baseURL(), maximumImageBytes,
                                   [self, filename = result->filename](ServiceResult<QByteArray> file) {
                                       if (!self) return;
                                       // Only a picture goes into the document.
                                       if (file.ok() && !QImage::fromData(*file.value).isNull())
                                           self->place(filename, *file.value);
                                       self->finish();
                                   });
                           });
}

void GeneratedImageButton::finish()
{
    busy_ = false;
    download_.reset();
    refresh();
}

void GeneratedImageButton::place(const QString& filename, const QByteArray& bytes)
{
    if (!doc_ || !card_ || !doc_->container()) return;
    FileWrapper& folder = *doc_->container();
    // Made safe first and unique second: cleaning a name can turn it into one the folder already
    // has.
    const QString name = CardImport::uniqueMediaName(CardImport::safeMediaName(filename), folder);
    if (!folder.setChild(name, FileWrapper::regularFile(bytes))) return;

    // The card's state is copied before anything on it changes, for the undo step. A file the
    // folder refused has already returned above, leaving card and undo stack alone.
    const auto slide = card_->slide.get();
    const QString text = card_->text();
    const auto backgroundName = slide ? slide->backgroundImageFilename.get() : std::nullopt;
    const auto backgroundMode = slide ? slide->backgroundMode.get() : SlideContentMode::fit;
    if (undoManager_) {
        // The card is held weakly, so the undo stack does not keep it alive; the content is held
        // strongly, because the card lets go of it below. Undoing restores the card and leaves the
        // picture file in the folder.
        std::weak_ptr<Card> weak = card_;
        undoManager_->registerUndo([weak, content = content_, text, backgroundName, backgroundMode] {
            const auto card = weak.lock();
            if (!card) return;
            card->setText(text);
            card->generatedContent.set(content);
            if (const auto now = card->slide.get()) {
                now->backgroundImageFilename.set(backgroundName);
                now->backgroundMode.set(backgroundMode);
            }
        });
    }
    // An inline picture becomes a line of the card's text: "Hello" with "cat.png" turns into
    // "Hello", a line "! cat.png" and a closing line break. A background goes onto the slide and
    // leaves the text as it is.
    if (!content_->backgroundImage.value_or(false)) {
        card_->setText(card_->text() + QStringLiteral("\n! ") + name + QLatin1Char('\n'));
    } else if (slide) {
        slide->backgroundImageFilename.set(name);
        slide->backgroundMode.set(SlideContentMode::fill);
    }
    card_->generatedContent.set(nullptr);
}

void GeneratedImageButton::clear()
{
    if (!card_) return;
    if (undoManager_) {
        std::weak_ptr<Card> weak = card_;
        // The closure's reference keeps the content alive for undo once the card has dropped it.
        undoManager_->registerUndo([weak, content = content_] {
            if (const auto card = weak.lock()) card->generatedContent.set(content);
        });
    }
    card_->generatedContent.set(nullptr);
}

} // namespace vantle
