/*
 * Builds the landing page: a title row above a left column of panels and a right column of recent
 * scripts, with a camera dashboard that takes the columns' place on demand. Two flags, briefing_
 * and dashboardMode_, hold the page's mode; their setters ignore repeats and end in refresh(),
 * which works out from them what shows. The welcome panel and the restart warning stand outside
 * that scheme: one follows a stored preference, the other the audio model. An event filter on the
 * hosting window turns a pending link into dashboard mode.
 */
#include "app/dashboard/StudioLandingContent.h"

#include "app/audio/AudioState.h"
#include "app/dashboard/DocumentThumbnail.h"
#include "app/dashboard/LandingTileButton.h"
#include "app/editor/window/MovieControls.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/link/views/VeskoToolbarButtons.h"
#include "app/output/InstallationState.h"
#include "app/output/views/CameraPreview.h"
#include "app/output/views/ToolbarRecordingControls.h"
#include "app/shell/AppStorage.h"
#include "app/shell/Bundle.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/FontScale.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VantleTip.h"
#include "app/shell/views/BetaBadge.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/ExternalLinkAlert.h"
#include "app/shell/views/RecentScripts.h"
#include "app/shell/views/RecentScriptsList.h"
#include "app/shell/views/ResizableFont.h"
#include "app/shell/views/StudioLandingView.h"
#include "app/shell/views/TipModifier.h"
#include "app/shell/views/Vantle_2_0_VideoButtons.h"
#include "app/shell/views/WindowAccessor.h"
#include "platform/core/Defaults.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantle {

// This names a stored preference: under a changed key the earlier dismissal is no longer found,
// and the welcome panel returns.
const QString StudioLandingContent::seenVideosKey = QStringLiteral("seen-vantle-2.0-2");

namespace {

constexpr int defaultPadding = 8;

// The function-local static is created on first use, so registering a maker does not depend on the
// order in which static objects are initialised. It starts empty, which makeBriefPanel() tests
// for.
StudioLandingContent::ScriptFormMaker& scriptFormMaker()
{
    static StudioLandingContent::ScriptFormMaker maker;
    return maker;
}

QLabel* heading(const QString& text, ResizableFont::Style style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    new ResizableFont(label, style, ResizableFont::Design::standard, FontScale::current());
    return label;
}

QPushButton* plainButton(const QString& title, const QString& symbolName, QWidget* parent)
{
    // A button's text marks mnemonics with '&'; a title shows its own as they are.
    auto* button = new QPushButton(SystemSymbol::icon(symbolName), QString(title).replace(u'&', QStringLiteral("&&")), parent);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Affects only pages built afterwards, since makeBriefPanel() calls the maker during construction.
void StudioLandingContent::setScriptFormMaker(ScriptFormMaker maker) { scriptFormMaker() = std::move(maker); }

// The shared models and the defaults store are looked up when a view asks for its content, not
// here.
void StudioLandingContent::install()
{
    DocumentThumbnail::install();
    StudioLandingView::setContentMaker([](QWidget* parent) -> QWidget* {
        return new StudioLandingContent(AudioState::shared(), InstallationState::shared(), RecentScripts::shared(),
                                        Defaults::standard(), parent);
    });
}

// The order of building matters: the title row, the two columns and the panels must all exist
// before the closing refresh(), which uses their pointers without null checks. The installation
// state and the store are kept by reference, so both must outlive the page.
StudioLandingContent::StudioLandingContent(AudioState& audioState, InstallationState& installationState,
                                           RecentScripts& recentScripts, Defaults& store, QWidget* parent)
    : QWidget(parent), installationState_(installationState), store_(store)
{
    setObjectName(QStringLiteral("StudioLandingContent"));
    setMinimumWidth(minimumContentWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeTitleRow());

    auto* rowHolder = new QWidget(this);
    mainRow_ = new QHBoxLayout(rowHolder);
    mainRow_->setSpacing(spacing);
    mainRow_->setAlignment(Qt::AlignTop);
    outer->addWidget(rowHolder, 1);

    left_ = new QWidget(rowHolder);
    auto* left = new QVBoxLayout(left_);
    left->setContentsMargins(0, 0, 0, 0);
    left->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Checked once for each page: a page built after the panel was dismissed never creates it, so
    // code that touches welcome_ outside makeWelcomePanel() must allow for that.
    if (!seenVideos()) left->addWidget(makeWelcomePanel());
    left->addWidget(makeRestartWarning());
    // refresh() picks the panel by pointer, so the order in which the two are added carries no
    // meaning.
    panels_ = new QStackedWidget(left_);
    panels_->addWidget(makeGetStartedPanel());
    panels_->addWidget(makeBriefPanel());
    left->addWidget(panels_);
    left->addStretch(1);
    mainRow_->addWidget(left_, 1, Qt::AlignTop);

    right_ = new RecentScriptsList(recentScripts, rowHolder);
    right_->setMinimumWidth(recentScriptsMinimumWidth);
    mainRow_->addWidget(right_, 1);

    // The warning follows the audio model: its subscribers get the new message first.
    audioState.restartMessage.sink(this, [this](const std::optional<QString>& message) { showRestartMessage(message); });
    // Sets the warning's first state from the message standing now; without a message this is what
    // hides the red frame.
    showRestartMessage(audioState.restartMessage.get());

    // The getter hands out window_ and the setter goes through watchWindow(), so a change of
    // hosting window takes the event filter along.
    WindowAccessor::bindHostingWindow(this, Binding<QWidget*>([this] { return window_.data(); },
                                                              [this](QWidget* window) { watchWindow(window); }));
    // Brings the freshly built widgets in line with the two mode flags, for instance by hiding the
    // chevron outside dashboard mode.
    refresh();
}

QString StudioLandingContent::welcomeTitle()
{
    // The version stands once, in the badge beside it.
    return QStringLiteral("Welcome to %1!").arg(Bundle::name());
}

// A missing key reads as false, so an unused store leads to the welcome panel.
bool StudioLandingContent::seenVideos() const { return store_.boolValue(seenVideosKey, false); }

// The title is a flat button with a layout of its own, so the chevron, name and badge act as one
// click target. The row's layout is kept in titleLayout_ because makeDashboard() later appends the
// production tools to it.
QWidget* StudioLandingContent::makeTitleRow()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("landingTitleRow"));
    titleLayout_ = new QHBoxLayout(row);
    titleLayout_->setContentsMargins(0, defaultPadding, defaultPadding, 0);
    auto* button = new QPushButton(row);
    button->setObjectName(QStringLiteral("landingTitleButton"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    auto* label = new QHBoxLayout(button);
    label->setContentsMargins(spacing, 0, spacing, 0);
    chevron_ = new QLabel(button);
    chevron_->setPixmap(SystemSymbol::icon(QStringLiteral("chevron.left")).pixmap(16, 16));
    if (chevron_->pixmap().isNull()) chevron_->setText(QStringLiteral("‹"));
    label->addWidget(chevron_, 0, Qt::AlignVCenter);
    label->addWidget(heading(Bundle::name(), ResizableFont::Style::title, button), 0, Qt::AlignVCenter);
    label->addWidget(new BetaBadge(button), 0, Qt::AlignVCenter);
    // A push button takes its size hint from its own text and icon, not from a layout inside it;
    // without this minimum it could be squeezed smaller than its labels.
    button->setMinimumSize(label->sizeHint());
    connect(button, &QPushButton::clicked, this, [this] { setDashboardMode(false); });
    titleButton_ = button;
    titleLayout_->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleLayout_->addStretch(1);
    return row;
}

QWidget* StudioLandingContent::makeWelcomePanel()
{
    welcome_ = new QWidget(this);
    welcome_->setObjectName(QStringLiteral("welcomePanel"));
    auto* column = new QVBoxLayout(welcome_);
    column->setContentsMargins(0, defaultPadding, 0, defaultPadding);
    auto* top = new QHBoxLayout;
    // The version is the build's, as in the badge beside the application's name.
    top->addWidget(heading(welcomeTitle(), ResizableFont::Style::title, welcome_));
    top->addStretch(1);
    auto* close = new QPushButton(SystemSymbol::icon(QStringLiteral("xmark")), QString(), welcome_);
    if (close->icon().isNull()) close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Ok"));
    close->setAccessibleName(QStringLiteral("Ok"));
    close->setFlat(true);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, [this] {
        // The stored value keeps the panel out of pages built later, and hide() removes it from
        // this one. The widget itself lives on as a child of the page.
        AppStorage<bool>(store_, seenVideosKey, false).set(true);
        welcome_->hide();
    });
    welcomeClose_ = close;
    top->addWidget(close);
    column->addLayout(top);
    for (const Vantle_2_0_VideoButtons::Link& link : Vantle_2_0_VideoButtons::links()) {
        QPushButton* button = plainButton(link.title, link.symbolName, welcome_);
        button->setObjectName(link.title);
        // Copied for the click handler, because the loop's `link` reference is gone by the time a
        // click arrives.
        const ExternalLink::Kind page = link.page;
        // window() is asked at the click, when the page sits in its final window; while the page
        // is being built it may not have been placed in one yet.
        connect(button, &QPushButton::clicked, this, [this, page] { ExternalLinkAlert::open(page, window()); });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    return welcome_;
}

// Builds the frame only; showRestartMessage() supplies the words and decides whether it shows.
QWidget* StudioLandingContent::makeRestartWarning()
{
    warning_ = new QFrame(this);
    warning_->setObjectName(QStringLiteral("restartWarning"));
    // The selectors use the frame's object name, so the red background and rounded corners stay on
    // the frame and are not passed on to its children. Renaming the object without changing the
    // selectors would lose the styling.
    warning_->setStyleSheet(QStringLiteral("#restartWarning { background: red; border-radius: 8px; }"
                                           "#restartWarning QLabel { color: white; }"));
    auto* row = new QHBoxLayout(warning_);
    row->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    auto* icon = new QLabel(warning_);
    icon->setPixmap(SystemSymbol::icon(QStringLiteral("exclamationmark.triangle.fill")).pixmap(16, 16));
    if (icon->pixmap().isNull()) icon->setText(QStringLiteral("⚠"));
    row->addWidget(icon);
    warningText_ = new QLabel(warning_);
    // The audio model's own words, never read as markup.
    warningText_->setTextFormat(Qt::PlainText);
    warningText_->setWordWrap(true);
    row->addWidget(warningText_, 1);
    return warning_;
}

QWidget* StudioLandingContent::makeGetStartedPanel()
{
    getStarted_ = new QWidget(this);
    getStarted_->setObjectName(QStringLiteral("getStartedPanel"));
    auto* column = new QVBoxLayout(getStarted_);
    column->setContentsMargins(0, defaultPadding, 0, 0);
    column->addWidget(heading(QStringLiteral("Get started"), ResizableFont::Style::title, getStarted_));
    auto* row = new QHBoxLayout;
    row->setAlignment(Qt::AlignTop);

    auto* blankColumn = new QVBoxLayout;
    blankColumn->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    createBlank_ = new LandingTileButton(QStringLiteral("Create Blank Script"), QStringLiteral("doc"), getStarted_);
    // Creating a document goes straight to the shared controller and leaves the page's own flags
    // untouched.
    connect(createBlank_, &QAbstractButton::clicked, this, [] { DocumentController::shared().newDocument(); });
    blankColumn->addWidget(createBlank_, 0, Qt::AlignHCenter);
    // The tip points up at the button it is about.
    new TipModifier(createBlank_, VantleTip::startNewDoc);
    row->addLayout(blankColumn);

    generate_ = new LandingTileButton(QStringLiteral("Generate a Script"), QStringLiteral("star.square.on.square"),
                                      getStarted_);
    // This tile shows only while briefing_ is false, so the toggle opens the brief here; the Back
    // button runs the same toggle the other way.
    connect(generate_, &QAbstractButton::clicked, this, [this] { setBriefing(!briefing_); });
    row->addWidget(generate_, 0, Qt::AlignTop);
    liveCamera_ = new LandingTileButton(QStringLiteral("Live Camera"), QStringLiteral("camera"), getStarted_);
    // The first click also builds the dashboard, before the columns are hidden.
    connect(liveCamera_, &QAbstractButton::clicked, this, [this] { setDashboardMode(true); });
    row->addWidget(liveCamera_, 0, Qt::AlignTop);
    row->addStretch(1);
    column->addLayout(row);
    // The panel shares its stack with the taller brief: the room left over goes below
    // the tiles, not between them and the heading.
    column->addStretch(1);
    return getStarted_;
}

QWidget* StudioLandingContent::makeBriefPanel()
{
    brief_ = new QWidget(this);
    brief_->setObjectName(QStringLiteral("briefPanel"));
    auto* column = new QVBoxLayout(brief_);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, defaultPadding);
    QPushButton* back = plainButton(QStringLiteral("Back"), QStringLiteral("chevron.left"), brief_);
    connect(back, &QPushButton::clicked, this, [this] { setBriefing(!briefing_); });
    briefBack_ = back;
    top->addWidget(back);
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(heading(QStringLiteral("What would you like to talk about?"), ResizableFont::Style::headline, brief_));
    // With no maker registered, or one that returns null, the panel holds just the Back button and
    // its heading.
    if (scriptFormMaker())
        if (QWidget* form = scriptFormMaker()(brief_)) column->addWidget(form);
    return brief_;
}

// Runs on the first switch to dashboard mode and keeps what it builds, so a page that never shows
// the dashboard creates no camera preview or recording controls. Later calls return at once. The
// caller must follow with refresh(), which controls the visibility of both new widgets.
void StudioLandingContent::makeDashboard()
{
    if (dashboard_) return;
    dashboard_ = new QWidget(this);
    dashboard_->setObjectName(QStringLiteral("landingDashboard"));
    // A child widget fills itself with its palette's window colour only when this is on; the black
    // set below would otherwise not be painted.
    dashboard_->setAutoFillBackground(true);
    QPalette black = dashboard_->palette();
    black.setColor(QPalette::Window, Qt::black);
    dashboard_->setPalette(black);
    auto* column = new QVBoxLayout(dashboard_);
    column->setContentsMargins(0, defaultPadding, 0, 0);
    column->addStretch(1);
    auto* movie = new MovieControls(dashboard_);
    column->addWidget(movie);
    column->setAlignment(movie, Qt::AlignHCenter);
    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    // Equal stretches on both sides give the preview about the middle third of the width, unless
    // its own size limits call for something else.
    previewRow->addWidget(new CameraPreview(false, dashboard_), 1);
    previewRow->addStretch(1);
    // The stretches above, here and below are 1, 4 and 1, so with 600 pixels of height to share
    // the preview row gets about 400. The movie controls have no stretch and keep their own
    // height.
    column->addLayout(previewRow, 4);
    column->addStretch(1);
    // The cast relies on the constructor having installed a QVBoxLayout as the page's layout. The
    // dashboard and the row of columns both have stretch 1 in it, but refresh() shows only one of
    // them at a time, so the one showing gets all the height below the title row.
    static_cast<QVBoxLayout*>(layout())->addWidget(dashboard_, 1);

    // The production tools sit at the end of the title row while the dashboard shows.
    tools_ = new QWidget(this);
    tools_->setObjectName(QStringLiteral("landingDashboardTools"));
    auto* tools = new QHBoxLayout(tools_);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(new VeskoToolbarButtons(nullptr, tools_));
    tools->addWidget(new DraftoraToolbarButton(ConnectionStatus::shared(), {}, tools_));
    tools->addWidget(new output::ToolbarRecordingControls(tools_));
    // The tools belong to the title row and not to dashboard_, so hiding the dashboard does not
    // hide them; refresh() has to treat the two separately.
    titleLayout_->addWidget(tools_, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// Independent of dashboard mode: the flag keeps its value while the dashboard shows, so going back
// brings up the panel that was open before.
void StudioLandingContent::setBriefing(bool briefing)
{
    if (briefing_ == briefing) return;
    briefing_ = briefing;
    refresh();
}

void StudioLandingContent::setDashboardMode(bool dashboardMode)
{
    if (dashboardMode_ == dashboardMode) return;
    dashboardMode_ = dashboardMode;
    // Must come before refresh(), which passes over the dashboard and its tools while their
    // pointers are null and would then leave the page empty below the title.
    if (dashboardMode_) makeDashboard();
    refresh();
}

// Only an absent message hides the frame; an empty string still counts as a message and shows the
// frame without words.
void StudioLandingContent::showRestartMessage(const std::optional<QString>& message)
{
    warningText_->setText(message.value_or(QString()));
    warning_->setVisible(message.has_value());
}

// Keeps the filter on one window at a time. It is removed from the old window before window_ is
// overwritten, since that pointer is the page's only record of where the filter sits. A null
// window just detaches it.
void StudioLandingContent::watchWindow(QWidget* window)
{
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool StudioLandingContent::eventFilter(QObject* watched, QEvent* event)
{
    // The window becoming the active one answers a pending camera-preview link once.
    if (watched == window_ && event->type() == QEvent::WindowActivate && ExternalLink::openLandingInDashboardMode) {
        setDashboardMode(true);
        // Without this reset, each later activation would force the dashboard open again after the
        // user had gone back to the columns.
        ExternalLink::openLandingInDashboardMode = false;
    }
    // The activation is passed on, not consumed, so the window still handles it in the usual way.
    return QWidget::eventFilter(watched, event);
}

// Works from the two flags alone, so calling it again changes nothing. The constructor calls it
// before any dashboard exists, which is why dashboard_ and tools_ are tested for null while the
// other widgets are not.
void StudioLandingContent::refresh()
{
    panels_->setCurrentWidget(briefing_ ? brief_ : getStarted_);
    left_->setVisible(!dashboardMode_);
    right_->setVisible(!dashboardMode_);
    // With both columns empty the row takes no room from the dashboard.
    mainRow_->parentWidget()->setVisible(!dashboardMode_);
    mainRow_->setContentsMargins(spacing, 0, spacing, dashboardMode_ ? 0 : spacing);
    chevron_->setVisible(dashboardMode_);
    // The title takes clicks only where it leads back.
    titleButton_->setAttribute(Qt::WA_TransparentForMouseEvents, !dashboardMode_);
    if (dashboard_) dashboard_->setVisible(dashboardMode_);
    if (tools_) tools_->setVisible(dashboardMode_);
}

} // namespace vantle
