/*
 * Fills a menu with everything that can be added to one card and writes the chosen item into that
 * card. The items are built anew before each showing, from the cameras, windows and apps known at
 * that moment. Slide media, second camera, shared source and music are set through undo bindings
 * tied to the document's undo manager, while generated content and triggers go straight to the
 * card. Picked files take a longer path: a file panel, then a MediaIngestion that is published
 * through ingestion_ before it starts. Most handlers end by setting open_ to false, which tells
 * the owner to close.
 */
#include "app/editor/window/AddContentMenu.h"

#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/Card.h"
#include "app/model/CardImport.h"
#include "app/model/MediaItem.h"
#include "app/model/MusicControl.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Bundle.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/AppIcon.h"
#include "app/sources/MediaThumbnails.h"
#include "app/sources/ScreenCapture.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"

#include <QFile>
#include <QPointer>

namespace vantle {

namespace {

// A source of kind none gets an empty icon; kinds without a case of their own share the camera
// symbol.
QIcon sourceIcon(const SourceSelection& source)
{
    switch (source.kind()) {
    case SourceSelection::Kind::debugImageCamera: return SystemSymbol::icon(QStringLiteral("ant.circle.fill"));
    case SourceSelection::Kind::none: return {};
    default: return SystemSymbol::icon(QStringLiteral("camera"));
    }
}

// The sample content's file of that name, or nothing when it is not installed.
std::optional<QByteArray> sampleContent(const QString& fileName)
{
    // Bundle takes the base name and the extension apart, so "pellory-tv-background.mov" is split
    // into "pellory-tv-background" and "mov".
    const int dot = int(fileName.lastIndexOf(u'.'));
    const auto path = Bundle::resourcePath(QStringLiteral("sample_content/") + fileName.left(dot), fileName.mid(dot + 1));
    if (!path) return std::nullopt;
    QFile file(*path);
    // A file that is there but can't be opened counts as not installed, so callers have one
    // failure to handle.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

} // namespace

// Keep exactly one dot in this name. rebuild splits it at the first dot and sampleContent at the
// last, so "a.b.mov" would be looked up as "a" with "b.mov" in one and "a.b" with "mov" in the
// other.
const QString AddContentMenu::backgroundMovieName = QStringLiteral("pellory-tv-background.mov");

// The cast gives null when the installed capture state is not a ScreenCapture; rebuild then leaves
// the window and app submenus empty.
AddContentMenu::AddContentMenu(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                               Binding<std::shared_ptr<MediaIngestion>> ingestion, Binding<bool> open, QWidget* parent)
    : AddContentMenu(std::move(doc), std::move(card), std::move(ingestion), std::move(open),
                     dynamic_cast<ScreenCapture*>(ScreenCaptureState::installed()), VideoSourcesState::shared(), parent)
{
}

// The card must not be null, since the bindings below read its fields during construction; the
// document may be. The media item has no field on the card itself, so its binding goes through
// slideMediaItem and setSlideMediaItem, which look up the slide at each call and so keep working
// when the card gets another slide.
AddContentMenu::AddContentMenu(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                               Binding<std::shared_ptr<MediaIngestion>> ingestion, Binding<bool> open,
                               ScreenCapture* screenCapture, VideoSourcesState& videoSources, QWidget* parent)
    : QMenu(parent), doc_(std::move(doc)), card_(std::move(card)), ingestion_(std::move(ingestion)),
      open_(std::move(open)), screenCapture_(screenCapture), videoSources_(videoSources),
      mediaItem_(Binding<std::shared_ptr<MediaItem>>([this] { return slideMediaItem(); },
                                                     [this](std::shared_ptr<MediaItem> item) {
                                                         setSlideMediaItem(std::move(item));
                                                     })),
      cameraSourceName_(Binding<std::optional<QString>>::to(card_->cameraSourceName)),
      sharedSourceName_(Binding<std::optional<QString>>::to(card_->sharedSourceName)),
      musicControl_(Binding<std::shared_ptr<MusicControl>>::to(card_->musicControl))
{
    setTitle(tr("Add..."));
    setIcon(SystemSymbol::icon(QStringLiteral("plus")));
    // Without a document the bindings get a null undo manager.
    UndoManager* undoManager = doc_ ? doc_->undoManager() : nullptr;
    for (auto* provider : {&cameraSourceName_, &sharedSourceName_}) {
        provider->viewAppeared();
        provider->setUndoManager(undoManager);
    }
    mediaItem_.viewAppeared();
    mediaItem_.setUndoManager(undoManager);
    musicControl_.viewAppeared();
    musicControl_.setUndoManager(undoManager);
    connect(this, &QMenu::aboutToShow, this, &AddContentMenu::rebuild);
    // Filled once right away too, so action() finds items before the menu has ever been shown.
    rebuild();
}

// Null means either that the card has no slide or that its slide has no media.
std::shared_ptr<MediaItem> AddContentMenu::slideMediaItem() const
{
    const auto& slide = card_->slide.get();
    return slide ? slide->mediaItem.get() : nullptr;
}

// Writes the media item into the card's slide, making a slide first when there is none. The item
// belongs to the slide, so the card's willChange and changed signals are sent by hand around the
// write, in that order, for those who watch only the card. Each write also closes the menu.
void AddContentMenu::setSlideMediaItem(std::shared_ptr<MediaItem> item)
{
    if (!card_->slide.get()) card_->slide = std::make_shared<Slide>();
    emit card_->willChange();
    card_->slide.get()->mediaItem = std::move(item);
    emit card_->changed();
    open_.set(false);
}

// The menu is the context object of the connection, so the handler is dropped when the menu is
// destroyed, even for an item that sits in a submenu.
QAction* AddContentMenu::addAction(QMenu* menu, const QString& title, const QString& symbol, std::function<void()> action)
{
    QAction* item = menu->addAction(symbol.isEmpty() ? QIcon() : SystemSymbol::icon(symbol), title);
    connect(item, &QAction::triggered, this, std::move(action));
    return item;
}

// Searches depth first in display order and returns the first item whose shown, translated text
// equals the title, or null. Section headings are separators and are skipped, so "Music" does not
// match its heading. The pointer holds only until the next rebuild, which deletes the items.
QAction* AddContentMenu::action(const QString& title) const
{
    // A std::function rather than auto, so the lambda can call itself for submenus.
    std::function<QAction*(const QMenu*)> find = [&](const QMenu* menu) -> QAction* {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && item->text() == title) return item;
            if (item->menu())
                if (QAction* inner = find(item->menu())) return inner;
        }
        return nullptr;
    };
    return find(this);
}

void AddContentMenu::rebuild()
{
    // Old submenus go with the actions that own them.
    for (QAction* item : actions())
        if (QMenu* sub = item->menu()) sub->deleteLater();
    clear();
    const auto card = card_;
    // Copies the binding, so the handlers that use it don't reach through the menu to close.
    const auto close = [open = open_] { open.set(false); };

    addSection(tr("Media"));
    addAction(this, tr("Background Image"), QStringLiteral("photo.fill"), [this] { chooseAndImport(true); });
    addAction(this, tr("Video"), QStringLiteral("play.rectangle.fill"), [this] { chooseAndImport(false); });
    // Offered only where the sample content is installed.
    addAction(this, tr("Video Background"), QStringLiteral("play.rectangle.fill"), [this] { attachBackgroundMovie(); })
        ->setEnabled(Bundle::resourcePath(QStringLiteral("sample_content/") + backgroundMovieName.section(u'.', 0, 0),
                                          backgroundMovieName.section(u'.', 1))
                         .has_value());
    addAction(this, tr("Generate Image"), QStringLiteral("wand.and.stars"), [card, close] {
        card->generatedContent = std::make_shared<GeneratedCardContent>(QString(), QString(), std::nullopt, true, false);
        close();
    });

    addSection(tr("Second camera"));
    // The main camera is left out by name, as it can't serve as the second one too.
    const QString mainCamera = videoSources_.mainCamera.get().name();
    for (const SourceSelection& source : videoSources_.videoSources.get()) {
        if (source.name() == mainCamera) continue;
        // Names QMenu's overload explicitly, as this class has an addAction of its own with other
        // parameters.
        QAction* row = QMenu::addAction(sourceIcon(source), source.displayName());
        const QString name = source.displayName();
        connect(row, &QAction::triggered, this, [this, name, close] {
            cameraSourceName_.undoBinding().set(name);
            close();
        });
    }

    addSection(tr("Screen Sharing"));
    // Builds the click handler for one shared source. The name is copied into it, so it outlives
    // the loop variable or temporary it came from. Desktop, windows and apps all end up in the
    // same field, so a later choice replaces an earlier one.
    const auto shareAs = [this, close](const QString& name) {
        return [this, name, close] {
            sharedSourceName_.undoBinding().set(name);
            close();
        };
    };
    const QString desktop = screenCapture_ ? screenCapture_->sharedDesktopName.get() : QString();
    addAction(this, tr("Share %1").arg(desktop), QStringLiteral("desktopcomputer"), shareAs(desktop));
    QMenu* windows = QMenu::addMenu(SystemSymbol::icon(QStringLiteral("macwindow")), tr("Share Window..."));
    QMenu* apps = QMenu::addMenu(SystemSymbol::icon(QStringLiteral("macwindow.on.rectangle")), tr("Share App..."));
    if (screenCapture_ && screenCapture_->choosesThroughDesktop()) {
        // Wayland: the windows the desktop shared before, and its dialog for another.
        for (const ScreenCastSources::Source& source : screenCapture_->screenCastSources().all())
            if (source.sourceType == ScreenCastPortal::window)
                connect(windows->addAction(source.name), &QAction::triggered, this, shareAs(source.name));
        // Both submenus offer the same item, and both ask the dialog for a window.
        for (QMenu* menu : {windows, apps}) {
            QAction* choose = menu->addAction(tr("Choose in the Desktop's Dialog..."));
            connect(choose, &QAction::triggered, this, [this, close] {
                // No source name is written here; the card is handed to the picker instead.
                screenCapture_->showContentPicker(ScreenCapture::ShareType::window, {card_});
                close();
            });
        }
    } else if (screenCapture_) {
        // A list that has not been filled yet counts as empty, so the submenu simply has no rows.
        for (const WindowInfo& window : screenCapture_->windows.get().value_or(std::vector<WindowInfo>{})) {
            const auto& owner = window.owningApplication;
            QAction* row = windows->addAction(window.title.value_or(QString()));
            if (owner) row->setIcon(AppIcon::icon(owner->bundleIdentifier));
            // The row shows the window's title, but the card stores captureName(window). Anything
            // that looks the source up later must use that name, not the title.
            connect(row, &QAction::triggered, this, shareAs(ScreenCapture::captureName(window)));
        }
        for (const auto& app : screenCapture_->applications.get().value_or(std::vector<ScreenCapture::Application>{})) {
            QAction* row = apps->addAction(AppIcon::icon(app.bundleIdentifier), app.name);
            connect(row, &QAction::triggered, this, shareAs(app.name));
        }
    }

    addSection(tr("Music"));
    // Makes a handler that sets the card's one music control, so choosing "Stop Music" after "Load
    // Music" replaces the first. The object is created at the click, not when the menu is built,
    // so two clicks never share one.
    const auto music = [this, close](MusicControl::Action action, std::optional<double> fade, float volume) {
        return [this, close, action, fade, volume] {
            musicControl_.undoBinding().set(std::make_shared<MusicControl>(action, std::nullopt, fade, volume));
            close();
        };
    };
    addAction(this, tr("Load Music"), QStringLiteral("play.circle.fill"), music(MusicControl::Action::start, std::nullopt, 0.5f));
    // The one music item with a fade value: 0.3, with volume 0.1, where the other two pass no fade
    // and 0.5.
    addAction(this, tr("Fade To..."), QStringLiteral("speaker.wave.2.circle.fill"), music(MusicControl::Action::fade, 0.3, 0.1f));
    addAction(this, tr("Stop Music"), QStringLiteral("stop.circle.fill"), music(MusicControl::Action::stop, std::nullopt, 0.5f));

    addSection(tr("Triggers"));
    // Takes a maker instead of a finished trigger, so each click adds a separate object. Unlike
    // music, triggers pile up: choosing "Open a Website" twice calls addTrigger twice.
    const auto trigger = [card, close](std::function<Trigger()> make, bool closes) {
        return [card, close, make, closes] {
            card->addTrigger(make());
            if (closes) close();
        };
    };
    addAction(this, tr("Open a Website"), QStringLiteral("link.circle.fill"),
              trigger([] { return Trigger(std::make_shared<URLTrigger>(ExternalLink::webHost())); }, true));
    addAction(this, tr("Add Keystroke Trigger"), QStringLiteral("keyboard"), trigger([] {
                  return Trigger(std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), QString(), QString()));
              }, true));
    addAction(this, tr("Add OSC Trigger"), QStringLiteral("circle.circle.fill"),
              trigger([] { return Trigger(std::make_shared<OSCTrigger>()); }, true));
    // The type is fixed when the menu is built, but the id is drawn at the click, so repeated
    // choices get different ids.
    const auto vantle = [](VantleTrigger::TriggerType type) {
        return [type] { return Trigger(std::make_shared<VantleTrigger>(QUuid::createUuid(), type)); };
    };
    // The false makes this the one trigger whose handler leaves open_ alone.
    addAction(this, tr("Jump To Doc"), QStringLiteral("arrow.up.right.and.arrow.down.left.rectangle.fill"),
              trigger(vantle(VantleTrigger::TriggerType::jumpToCard), false));
    addAction(this, tr("Start Recording"), QStringLiteral("record.circle.fill"),
              trigger(vantle(VantleTrigger::TriggerType::startRecording), true));
    addAction(this, tr("Finish Recording"), QStringLiteral("stop.circle.fill"),
              trigger(vantle(VantleTrigger::TriggerType::finishRecording), true));
}

// Asks for a file and starts its import into the card. A video closes the menu before the panel
// appears; a background image leaves open_ set until the panel is cancelled or the import ends.
void AddContentMenu::chooseAndImport(bool background)
{
    // The import finishes for this card and document even after the menu has gone.
    const auto doc = doc_;
    const auto card = card_;
    const auto ingestion = ingestion_;
    const auto open = open_;
    if (!background) open.set(false);
    const QStringList& extensions = background ? MediaThumbnails::imageExtensions() : MediaThumbnails::movieExtensions();
    OpenPanel::chooseFile(parentWidget(), extensions, false,
                          [doc, card, ingestion, open, background](std::optional<QUrl> chosen) {
                              // No URL means the panel was cancelled. Only the background case
                              // still has something to close, as the video case did so above.
                              if (!chosen) {
                                  if (background) open.set(false);
                                  return;
                              }
                              auto import = std::make_shared<MediaIngestion>(*chosen, false);
                              if (background) import->setImageDestination(SlideImageType::background());
                              // Published before ingest() runs, so the owner already holds the
                              // import when its state begins to change. The finished handler is
                              // also attached before the start, so an import that ends at once is
                              // not missed.
                              ingestion.set(import);
                              if (background) {
                                  // Closes once the import has ended, however it ended.
                                  auto closed = std::make_shared<bool>(false);
                                  import->finished.sink(import.get(), [open, closed](bool finished) {
                                      // exchange returns the old flag, so the values false, true,
                                      // true close once, at the first true. The flag is shared, so
                                      // copies of the handler agree on it.
                                      if (finished && !std::exchange(*closed, true)) open.set(false);
                                  });
                              }
                              import->ingest(doc, card, doc ? doc->undoManager() : nullptr,
                                             std::numeric_limits<double>::infinity());
                          });
}

void AddContentMenu::attachBackgroundMovie()
{
    // Only a movie the document now holds is attached: a media item naming a missing file
    // would show nothing and fail every later copy of the card.
    const auto bytes = sampleContent(backgroundMovieName);
    // Without the sample file or a document nothing is attached, and the menu just closes.
    if (bytes && doc_) {
        FileWrapper& media = *doc_->container();
        QString stored = backgroundMovieName;
        const auto existing = media.child(stored);
        // The stored file is reused when it has the same bytes, so attaching the movie twice keeps
        // one copy. If the name is taken by a folder or by other content, the movie is stored
        // under a unique name and the existing entry is left as it was.
        if (!existing || !existing->isRegularFile() || existing->contents() != *bytes) {
            stored = CardImport::uniqueMediaName(stored, media);
            media.setChild(stored, FileWrapper::regularFile(*bytes));
        }
        // Comes after the file is stored and uses stored, not the constant, because the name may
        // have changed above. Only this assignment goes through the undo binding; adding the file
        // to the container does not.
        mediaItem_.undoBinding().set(std::make_shared<MediaItem>(
            stored, QStringLiteral("com.apple.quicktime-movie"), std::nullopt, nullptr, false, std::nullopt, true,
            MediaTime::zero(), MediaItem::FollowAction::loop, 0.7f, 1.0f, 1.0f));
    }
    // The setter has already closed the menu when an item was attached; this covers the path where
    // none was.
    open_.set(false);
}

} // namespace vantle
