/*
 * A row of buttons is built from a table, and each click passes its button's title to insert(),
 * which picks the kind of line, its placeholder and its place. The card's text and selection are
 * read afresh at every click, and the line itself is written by CardLineInsertion with the undo
 * manager. The image button first makes sure that the sample picture is in the document's
 * container, so that the inserted name has a file behind it.
 */
#include "app/editor/window/CardTagsToolbarButtons.h"

#include "app/editor/window/CardLineInsertion.h"
#include "app/model/Card.h"
#include "app/model/CardImport.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SystemSymbol.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>

// Q_INIT_RESOURCE must be used outside any namespace, so this wrapper stands before the namespace
// opens.
static void initEditorWindowResources() { Q_INIT_RESOURCE(EditorWindowResources); }

namespace vantle {

namespace {
const QString& samplePath()
{
    // The resources are registered once, on first use, before anyone gets the path to open.
    static const QString path = [] {
        initEditorWindowResources();
        return QStringLiteral(":/editor-window/resources/sample_content/Sample-Picture.jpg");
    }();
    return path;
}

struct ButtonSpec {
    const char* title;
    const char* symbol;
};

// A title is at once the label, the object name that button() looks up and the key that insert()
// compares. Changing one here needs the same change in insert(), or the click inserts nothing.
constexpr ButtonSpec buttons[] = {
    {"Teleprompter Text", "eye.fill"}, {"Title", "number"},  {"Image", "photo.fill"},    {"Bullet", "staroflife.fill"},
    {"Quote", "quote.opening"},        {"Footnote", "link"}, {"Subtitle", "number"}, {"Paragraph", "text.justify.left"},
};
} // namespace

CardTagsToolbarButtons::CardTagsToolbarButtons(std::shared_ptr<TarquelleDoc> document, EditedCard editedCard,
                                               std::function<void()> afterInsert, UndoManager* undoManager,
                                               QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      editedCard_(std::move(editedCard)),
      afterInsert_(std::move(afterInsert)),
      undoManager_(undoManager)
{
    setObjectName(QStringLiteral("CardTagsToolbarButtons"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ButtonSpec& spec : buttons) {
        auto* button = new QToolButton(this);
        const QString title = QString::fromUtf8(spec.title);
        button->setText(title);
        button->setObjectName(title);
        button->setIcon(SystemSymbol::icon(QString::fromUtf8(spec.symbol)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(button, &QToolButton::clicked, this, [this, title] { insert(title); });
        layout->addWidget(button);
    }
    layout->addStretch();
}

QAbstractButton* CardTagsToolbarButtons::button(const QString& title) const
{
    return findChild<QAbstractButton*>(title, Qt::FindDirectChildrenOnly);
}

QString CardTagsToolbarButtons::sampleImageName() { return QFileInfo(samplePath()).fileName(); }

QByteArray CardTagsToolbarButtons::sampleImageData()
{
    QFile file(samplePath());
    // A failed open gives empty bytes, which insert() takes as no picture to add.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CardTagsToolbarButtons::insert(const QString& title)
{
    Card& card = *editedCard_.card;
    const auto& selection = editedCard_.selection;
    const QString text = card.text();
    // The stored selection may lie beyond the present text: location 12 in a text of 5 characters
    // becomes 5.
    const int caret = std::clamp(selection.get().location, 0, int(text.size()));
    const int point = CardLineInsertion::insertionPoint(text, caret);
    const auto line = [&](std::optional<SlideSyntax> kind, const QString& placeholder, std::optional<int> at,
                          std::optional<int> length = std::nullopt, bool caretAfter = false) {
        CardLineInsertion::insertLine(card, kind, placeholder, selection, at, length, caretAfter, undoManager_);
    };

    if (title == u"Teleprompter Text") {
        line(std::nullopt, QStringLiteral("This text will appear in your teleprompter"), std::nullopt);
    } else if (title == u"Title") {
        if (text.startsWith(QStringLiteral("# "))) {
            // The existing title is selected instead; nothing changes.
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
            const int end = lineEnd < 0 ? int(text.size()) : int(lineEnd);
            // The range starts after the two characters of "# " and its second number is a length.
            // For "# Intro\nBody" the line ends at 7, giving {2, 5}, which selects "Intro"; for "#
            // " alone the length is 0, a bare caret.
            selection.set(TextRange{2, std::max(0, end - 2)});
            // Nothing was inserted, so afterInsert_ isn't called.
            return;
        }
        // A title goes to position 0 wherever the caret is, because the check above looks for it
        // only at the start of the text.
        line(SlideSyntax::h1, QStringLiteral("Title"), 0);
    } else if (title == u"Image") {
        const QString name = sampleImageName();
        FileWrapper& folder = *document_->container();
        // A file already there under this name is kept, so further clicks add only another line
        // that names it.
        if (!folder.child(name)) {
            const QByteArray bytes = sampleImageData();
            if (!bytes.isEmpty()) folder.setChild(name, FileWrapper::regularFile(bytes));
        }
        line(SlideSyntax::image, name, point, std::nullopt, true);
    } else if (title == u"Bullet") {
        line(SlideSyntax::bullet, QStringLiteral("Bullet"), point);
    } else if (title == u"Quote") {
        // The length 9 covers just "Quotation", leaving " ~ Attribution" outside it.
        line(SlideSyntax::quote, QStringLiteral("Quotation ~ Attribution"), point, 9);
    } else if (title == u"Footnote") {
        line(SlideSyntax::footnote, QStringLiteral("Footnote"), point);
    } else if (title == u"Subtitle") {
        line(SlideSyntax::h2, QStringLiteral("Subtitle"), point);
    } else if (title == u"Paragraph") {
        line(SlideSyntax::h3, QStringLiteral("Paragraph"), point);
    }
    if (afterInsert_) afterInsert_();
}

} // namespace vantle
