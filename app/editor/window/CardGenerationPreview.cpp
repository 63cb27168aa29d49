/*
 * Rebuilds one content widget from the state of a generation request. A change of the request or
 * of its current client queues refresh, which replaces the whole content with either the failure
 * block or the placeholder rows and then announces the change. The buttons act on the window
 * state, not on the preview, and what they change comes back through the followed objects. Since
 * the content is replaced each time, the widgets handed out by the accessors last only until the
 * next refresh.
 */
#include "app/editor/window/CardGenerationPreview.h"

#include "app/services/CardTextGeneration.h"
#include "app/shell/Color.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

namespace {
constexpr int verticalMargin = 6;

// The number of rows a request stands for: its whole cards, none for anything else.
int wholeCards(double wanted)
{
    // Infinity and NaN are sorted out before the cast, which is undefined for them. For example
    // 0.9 gives 0 rows, 2.7 gives 2, and 5000 is held to 1000.
    if (!std::isfinite(wanted) || wanted < 1) return 0;
    return int(std::min(wanted, 1000.0));
}

// The preview sits on the card list's dark background, whatever the desktop's theme.
QLabel* lightText(QLabel* label)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Color::onCardText());
    label->setPalette(colors);
    return label;
}
} // namespace

CardGenerationPreview::CardGenerationPreview(std::shared_ptr<CardTextGeneration> generation, DocumentWindowState& state,
                                             QWidget* parent)
    : QWidget(parent), generation_(std::move(generation)), state_(state), layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CardGenerationPreview"));
    // Clear of the rows above and below.
    layout_->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    // The new client is followed at once, but the rebuild is queued: refresh deletes the buttons,
    // and a change may be set off from inside the click of one of them. A call still queued when
    // the preview is destroyed is dropped with it.
    connect(generation_.get(), &ObservableObject::changed, this, [this] {
        followClient();
        QMetaObject::invokeMethod(this, &CardGenerationPreview::refresh, Qt::QueuedConnection);
    });
    followClient();
    refresh();
}

void CardGenerationPreview::followClient()
{
    const auto& client = generation_->openApiClient.get();
    // While the client is the same its connection stays, so repeated changes of the request do not
    // pile up connections.
    if (client.get() == followedClient_) return;
    disconnect(clientConnection_);
    followedClient_ = client.get();
    if (client)
        clientConnection_ = connect(client.get(), &ObservableObject::changed, this, [this] {
            QMetaObject::invokeMethod(this, &CardGenerationPreview::refresh, Qt::QueuedConnection);
        });
}

bool CardGenerationPreview::showsFailure() const { return failureLabel() != nullptr; }

int CardGenerationPreview::placeholderCount() const
{
    // Each placeholder row holds exactly one progress bar and the failure block holds none, so
    // counting the bars counts the rows.
    return content_ ? int(content_->findChildren<QProgressBar*>().size()) : 0;
}

QPushButton* CardGenerationPreview::tryAgainButton() const
{
    // Found by object name, so the names given in refresh must match the ones looked up here. Null
    // while placeholders are shown.
    return content_ ? content_->findChild<QPushButton*>(QStringLiteral("tryAgain")) : nullptr;
}

QPushButton* CardGenerationPreview::cancelButton() const
{
    return content_ ? content_->findChild<QPushButton*>(QStringLiteral("cancel")) : nullptr;
}

QLabel* CardGenerationPreview::failureLabel() const
{
    return content_ ? content_->findChild<QLabel*>(QStringLiteral("failure")) : nullptr;
}

void CardGenerationPreview::refresh()
{
    // Deleting the old content takes its rows, labels and buttons along and removes it from the
    // layout. The first time it is null, which delete accepts.
    delete content_;
    content_ = new QWidget(this);
    auto* box = new QVBoxLayout(content_);
    box->setContentsMargins(0, 0, 0, 0);
    const auto& client = generation_->openApiClient.get();
    // A failure takes the place of the rows. A request that has no client yet counts as still
    // generating.
    if (client && client->error.get()) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(*client->error.get(), content_);
        text->setObjectName(QStringLiteral("failure"));
        // Shown literally, so that characters like < in a message are not read as markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        lightText(text);
        // Named as well as drawn: a theme without the symbol must not leave an empty button.
        auto* cancel = new QPushButton(SystemSymbol::icon(QStringLiteral("xmark")), QStringLiteral("Cancel"), content_);
        cancel->setObjectName(QStringLiteral("cancel"));
        cancel->setToolTip(QStringLiteral("Cancel"));
        cancel->setAccessibleName(QStringLiteral("Cancel"));
        row->addWidget(text, 1, Qt::AlignTop);
        row->addWidget(cancel, 0, Qt::AlignTop);
        box->addLayout(row);
        auto* retry = new QPushButton(QStringLiteral("Try again"), content_);
        retry->setObjectName(QStringLiteral("tryAgain"));
        box->addWidget(retry, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, [this] { state_.cardTextGeneration.set(nullptr); });
        connect(retry, &QPushButton::clicked, this, [this] {
            // The request is read from the window state at the click, so nothing starts if it has
            // been dropped meanwhile.
            if (auto request = state_.cardTextGeneration.get()) state_.startCardTextGeneration(request);
        });
    } else {
        for (int i = 0; i < wholeCards(generation_->cardsWanted.get()); ++i) {
            auto* row = new QFrame(content_);
            row->setObjectName(QStringLiteral("placeholder-%1").arg(i));
            row->setFrameShape(QFrame::StyledPanel);
            row->setAutoFillBackground(true);
            auto* line = new QHBoxLayout(row);
            line->addWidget(lightText(new QLabel(QStringLiteral("Generating..."), row)));
            line->addStretch();
            auto* bar = new QProgressBar(row);
            bar->setRange(0, 0);   // indeterminate
            bar->setTextVisible(false);
            line->addWidget(bar);
            auto* fade = new QGraphicsOpacityEffect(row);
            fade->setOpacity(0.4);
            row->setGraphicsEffect(fade);
            box->addWidget(row);
        }
    }
    layout_->addWidget(content_);
    content_->show();   // now, so that the room it needs counts it
    emit contentChanged();
}

int CardGenerationPreview::heightAt(int width) const
{
    // The wrapping failure label makes the height depend on the width. Placeholder rows do not, so
    // for them the size hint serves at any width.
    return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
}

} // namespace vantle
