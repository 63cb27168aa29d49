#include "app/shell/views/StudioViewMenu.h"

#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/FocusedDocument.h"
#include "app/shell/views/TextFieldShortcutGuard.h"

#include <QAction>
#include <QMenu>

namespace vantle {

namespace {
// Replaces the actions of `menu` when the sources differ from those it lists.
bool listsSources(const QMenu* menu, const std::vector<SourceSelection>& sources, qsizetype offset)
{
    const QList<QAction*> actions = menu->actions();
    if (actions.size() != offset + qsizetype(sources.size())) return false;
    for (size_t i = 0; i < sources.size(); ++i)
        if (actions[offset + qsizetype(i)]->data().toString() != sources[i].name()) return false;
    return true;
}

QString noCameraText() { return QStringLiteral("No camera found: connect one to show it"); }

void removeFrom(QMenu* menu, qsizetype offset)
{
    const QList<QAction*> actions = menu->actions();
    // An action may be the one whose trigger led here.
    for (qsizetype i = offset; i < actions.size(); ++i) {
        menu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
}
} // namespace

StudioViewMenu::StudioViewMenu(VideoSourcesState& videoSourcesState, Settings& settings, FocusedDocument& document,
                               QObject* parent)
    : QObject(parent), videoSourcesState_(videoSourcesState), settings_(settings), document_(document)
{
    TextFieldShortcutGuard::install();
}

StudioViewMenu::~StudioViewMenu() { disconnect(configurationConnection_); }

bool StudioViewMenu::isShown(const Settings::Sources& sources, const SourceSelection& source)
{
    const auto entry = sources.find(source.displayName());
    if (entry == sources.end() || !entry->second) return true;
    return !entry->second->isHidden.get();
}

void StudioViewMenu::setShown(Settings& settings, const SourceSelection& source, bool shown)
{
    emit settings.willChange();
    const auto& sources = settings.sources.get();
    if (const auto entry = sources.find(source.displayName()); entry != sources.end() && entry->second)
        entry->second->isHidden = !shown;
    settings.saveSources();
    emit settings.changed();
}

void StudioViewMenu::addItems(QMenu* menu)
{
    camera_ = menu->addAction(QStringLiteral("&Camera"));
    camera_->setCheckable(true);
    // Shift and C: the text-field guard keeps it from firing while the user types.
    camera_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_C));
    connect(camera_, &QAction::triggered, this, [this](bool on) {
        if (const auto doc = document_.document()) doc->configuration()->showingWebcam = on;
        refresh();
    });
    // Without a camera the switch has nothing to show: the row under it says so.
    noCamera_ = menu->addAction(noCameraText());
    noCamera_->setEnabled(false);
    documentSeparator_ = menu->addSeparator();
    cameras_ = menu->addMenu(QStringLiteral("C&ameras"));
    // The list's first row, there only while it lists no camera.
    cameras_->addAction(noCameraText())->setEnabled(false);
    separator_ = menu->addSeparator();

    demoMode_ = menu->addAction(QStringLiteral("Demo &Mode"));
    demoMode_->setCheckable(true);
    // The Control key of Control-Shift-D is Meta here (Command is Ctrl): Ctrl+Shift+D
    // opens the teleprompter window.
    demoMode_->setShortcut(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_D));
    connect(demoMode_, &QAction::triggered, this, [this](bool on) { settings_.demoMode = on; });
    // Demo mode changes only the program picture, which no window of the editor shows.
    menu->addAction(QStringLiteral("Shown in the program picture: Window › Program Window"))->setEnabled(false);

    demoModeFeed_ = menu->addMenu(QStringLiteral("Demo Mode &Feed -> iPad"));
    QAction* standard = demoModeFeed_->addAction(QStringLiteral("&Default - Send Virtual Camera"));
    standard->setCheckable(true);
    connect(standard, &QAction::triggered, this, [this] {
        videoSourcesState_.setDemoModeCamera(std::nullopt);
        refresh();
    });

    connect(&document_, &FocusedDocument::changed, this, &StudioViewMenu::refresh);
    connect(&settings_, &ObservableObject::changed, this, &StudioViewMenu::refresh);
    connect(&videoSourcesState_, &ObservableObject::changed, this, &StudioViewMenu::refresh);
    connect(menu, &QMenu::aboutToShow, this, &StudioViewMenu::refresh);
    refresh();
}

void StudioViewMenu::observe(const std::shared_ptr<TarquelleDocConfiguration>& configuration)
{
    if (observed_.lock() == configuration) return;
    disconnect(configurationConnection_);
    observed_ = configuration;
    if (configuration)
        configurationConnection_ = connect(configuration.get(), &ObservableObject::changed, this, &StudioViewMenu::refresh);
}

void StudioViewMenu::refresh()
{
    if (!camera_) return;
    const auto doc = document_.document();
    const auto configuration = doc ? doc->configuration() : nullptr;
    observe(configuration);
    // The document's entries, and their key equivalent, exist only with a focused document.
    const std::vector<SourceSelection> sources = videoSourcesState_.videoSources.get();
    camera_->setVisible(configuration != nullptr);
    noCamera_->setVisible(configuration != nullptr && sources.empty());
    documentSeparator_->setVisible(configuration != nullptr);
    cameras_->menuAction()->setVisible(configuration != nullptr);
    if (configuration) camera_->setChecked(configuration->showingWebcam.get());

    demoMode_->setChecked(settings_.demoMode.get());
    rebuildCameras(sources);
    rebuildDemoModeFeed(sources);
}

void StudioViewMenu::rebuildCameras(const std::vector<SourceSelection>& sources)
{
    // The first row says that no camera was found; the sources follow it.
    cameras_->actions().front()->setVisible(sources.empty());
    if (!listsSources(cameras_, sources, 1)) {
        removeFrom(cameras_, 1);
        for (const SourceSelection& source : sources) {
            QAction* toggle = cameras_->addAction(source.displayName());
            toggle->setData(source.name());
            toggle->setCheckable(true);
            connect(toggle, &QAction::triggered, this, [this, source](bool on) { setShown(settings_, source, on); });
        }
    }
    const QList<QAction*> toggles = cameras_->actions();
    for (size_t i = 0; i < sources.size(); ++i)
        toggles[1 + qsizetype(i)]->setChecked(isShown(settings_.sources.get(), sources[i]));
}

void StudioViewMenu::rebuildDemoModeFeed(const std::vector<SourceSelection>& sources)
{
    // The first entry is the default feed; the sources follow it.
    if (!listsSources(demoModeFeed_, sources, 1)) {
        removeFrom(demoModeFeed_, 1);
        for (const SourceSelection& source : sources) {
            QAction* choice = demoModeFeed_->addAction(source.displayName());
            choice->setData(source.name());
            choice->setCheckable(true);
            const QString name = source.displayName();
            connect(choice, &QAction::triggered, this, [this, name] {
                videoSourcesState_.setDemoModeCamera(name);
                refresh();
            });
        }
    }
    // Check marks show the state; clicking one only performs the entry's action.
    const QList<QAction*> entries = demoModeFeed_->actions();
    entries[0]->setChecked(videoSourcesState_.demoModeCameraSource->name() == QLatin1String("none"));
    const auto chosen = videoSourcesState_.demoModeCameraName();
    for (size_t i = 0; i < sources.size(); ++i)
        entries[1 + qsizetype(i)]->setChecked(chosen && *chosen == sources[i].displayName());
}

} // namespace vantle
