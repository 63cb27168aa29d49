/*
 * Builds a scrolling column of sections once, then keeps three of them current from the state
 * objects passed in. Each observed object's changed signal leads to one refresh method: two labels
 * are rewritten in place for the camera extension, while the camera and screen share rows are
 * deleted and made again. The constructor runs all three refreshes itself, because the signals
 * report later changes only. The audio view comes from a factory held for the whole process, which
 * has to be installed before a window is built.
 */
#include "app/services/views/DebugInfoWindow.h"

#include "app/audio/AudioState.h"
#include "app/link/VeskoCamera.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/CaptureSourceIcon.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "metrics/views/Quantaro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace vantle {

namespace {

// Holds the one factory of the process. The static inside the function is made at the first call,
// so it exists whenever a setter or a window asks for it; until something is installed it is an
// empty function, which tests false.
DebugInfoWindow::AudioSyncViewFactory& audioSyncViewFactory()
{
    static DebugInfoWindow::AudioSyncViewFactory factory;
    return factory;
}

// A plain section header and the layout of the section's rows beneath it.
QVBoxLayout* section(QVBoxLayout* list, const QString& header, const QString& name, QWidget* parent)
{
    auto* title = new QLabel(header, parent);
    title->setObjectName(name + QStringLiteral("Header"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    list->addWidget(title);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 0, 0, 12);
    list->addLayout(rows);
    return rows;
}

// Empties a section so that it can be filled again. takeAt() hands over the layout item but not
// the widget it shows, which belongs to its parent widget, so both are deleted here. Without the
// widget's deletion old labels would stay on screen, no longer laid out.
void clearRows(QVBoxLayout* rows)
{
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QLayout* layout = item->layout()) {
            // One level down is enough for what row() builds: a line holds widgets and a stretch,
            // whose widget() is null and harmless to delete. A layout nested deeper would leave
            // its widgets behind.
            while (QLayoutItem* inner = layout->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        // The widget goes first because it is reached through the item. For a line laid out by
        // row(), widget() is null and deleting the item deletes the line's layout itself.
        delete item->widget();
        delete item;
    }
}

// A row: a leading view, then a text, centred vertically.
QHBoxLayout* row(QVBoxLayout* rows, QWidget* leading, const QString& text, QWidget* parent)
{
    auto* line = new QHBoxLayout;
    line->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    if (leading) line->addWidget(leading, 0, Qt::AlignVCenter);
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("rowText"));
    line->addWidget(label, 0, Qt::AlignVCenter);
    line->addStretch();
    rows->addLayout(line);
    return line;
}

// Picks the symbol by running state: a running source gets the check mark, any other the
// struck-out camera.
QString symbolName(const SourceSelection& source)
{
    return source.isRunning() ? QStringLiteral("checkmark") : QStringLiteral("video.slash.circle.fill");
}

} // namespace

DebugInfoWindow::DebugInfoWindow(QWidget* parent)
    : DebugInfoWindow(DebugInfo::shared(), AudioState::shared(), VideoSourcesState::shared(),
                      ScreenCaptureState::shared(), parent)
{
}

// The four objects are kept as references, so each must outlive the window.
DebugInfoWindow::DebugInfoWindow(DebugInfo& debugInfo, AudioState& audioState, VideoSourcesState& videoSourcesState,
                                 ScreenCaptureState& screenCaptureState, QWidget* parent)
    : QWidget(parent),
      debugInfo_(debugInfo),
      audioState_(audioState),
      videoSourcesState_(videoSourcesState),
      screenCaptureState_(screenCaptureState)
{
    setObjectName(QStringLiteral("DebugInfoWindow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the content follow the width and height of the scroll area instead of staying at its
    // own size hint.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(16, 16, 16, 16);

    QVBoxLayout* camera = section(list, tr("Camera Extension"), QStringLiteral("cameraExtension"), content);
    auto* clientsRow = new QHBoxLayout;
    clientsRow->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    clientsRow->addWidget(new QLabel(tr("Clients"), content), 0, Qt::AlignVCenter);
    clients_ = new QLabel(content);
    clients_->setObjectName(QStringLiteral("clients"));
    QFont caption = clients_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    clients_->setFont(caption);
    clientsRow->addWidget(clients_, 0, Qt::AlignVCenter);
    clientsRow->addStretch();
    camera->addLayout(clientsRow);
    auto* activeRow = new QHBoxLayout;
    activeRow->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    active_ = new QLabel(content);
    active_->setObjectName(QStringLiteral("virtualCameraActive"));
    // refreshCameraExtension() writes the answer in bold tags, so the format is fixed instead of
    // being guessed from the text.
    active_->setTextFormat(Qt::RichText);
    activeRow->addWidget(active_, 0, Qt::AlignVCenter);
    // What the answer rests on: whether the helper runs, and whether anything reads it.
    helperState_ = new QLabel(content);
    helperState_->setObjectName(QStringLiteral("virtualCameraState"));
    helperState_->setFont(caption);
    activeRow->addWidget(helperState_, 0, Qt::AlignVCenter);
    activeRow->addStretch();
    camera->addLayout(activeRow);

    // These two row layouts are kept as members because their refreshes empty and refill them; the
    // headers stay outside them and survive.
    cameraRows_ = section(list, tr("Active Cameras"), QStringLiteral("activeCameras"), content);
    screenShareRows_ = section(list, tr("Active Screen Shares"), QStringLiteral("activeScreenShares"), content);

    QVBoxLayout* resources = section(list, tr("Resource usage"), QStringLiteral("resourceUsage"), content);
    auto* chartRow = new QHBoxLayout;
    chartRow->setAlignment(Qt::AlignVCenter);
    metrics_ = new Quantaro(Quantaro::Style::normal, content);
    chartRow->addWidget(metrics_, 0, Qt::AlignVCenter);
    resources->addLayout(chartRow);

    QVBoxLayout* audio = section(list, tr("Audio Sync"), QStringLiteral("audioSync"), content);
    // Asked once, here: a factory installed later does not reach this window. An empty factory or
    // a null view leaves the header alone.
    if (const auto& factory = audioSyncViewFactory())
        if (QWidget* view = factory(audioState_)) {
            // Makes the view a child of the content, so it is deleted with the window.
            view->setParent(content);
            audio->addWidget(view);
        }
    // Takes up spare height at the bottom, so that short sections stay together at the top.
    list->addStretch();

    // With the window as receiver, Qt drops these connections when it is destroyed.
    connect(&debugInfo_, &ObservableObject::changed, this, &DebugInfoWindow::refreshCameraExtension);
    connect(&videoSourcesState_, &ObservableObject::changed, this, &DebugInfoWindow::refreshCameras);
    connect(&screenCaptureState_, &ObservableObject::changed, this, &DebugInfoWindow::refreshScreenShares);
    refreshCameraExtension();
    refreshCameras();
    refreshScreenShares();
}

QSize DebugInfoWindow::sizeHint() const { return {1100, 820}; }

void DebugInfoWindow::setAudioSyncViewFactory(AudioSyncViewFactory factory)
{
    // Replaces the earlier factory; windows already open keep the view they have.
    audioSyncViewFactory() = std::move(factory);
}

QString DebugInfoWindow::clientsText(const std::vector<std::int32_t>& processIdentifiers)
{
    QStringList numbers;
    for (std::int32_t pid : processIdentifiers) numbers << QString::number(pid);
    return QLatin1Char('[') + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void DebugInfoWindow::refreshCameraExtension()
{
    clients_->setText(clientsText(debugInfo_.virtualCameraClientProcessIdentifiers.get()));
    const bool active = debugInfo_.virtualCameraActive();
    // The translated words are escaped because the label reads rich text: a "<" in a translation
    // would otherwise be taken for markup. The bold tags are added after escaping, so they still
    // work.
    active_->setText(tr("Virtual camera active? ").toHtmlEscaped() + QStringLiteral("<b>") +
                     (active ? tr("YES") : tr("NO")).toHtmlEscaped() + QStringLiteral("</b>"));
    helperState_->setText(stateText(debugInfo_.virtualCameraConnected.get(), debugInfo_.virtualCameraActiveStreamCount.get()));
}

QString DebugInfoWindow::stateText(bool connected, int activeStreams)
{
    // The connection is tested first, so a count left over from before is ignored: (false, 3)
    // reads as not connected, (true, 0) as connected with no reader, (true, 3) as "3 readers".
    if (!connected) return tr("(the camera helper is not connected)");
    if (activeStreams < 1) return tr("(the camera helper is connected; nothing reads the camera)");
    if (activeStreams == 1) return tr("(the camera helper is connected; 1 reader)");
    return tr("(the camera helper is connected; %1 readers)").arg(activeStreams);
}

void DebugInfoWindow::refreshCameras()
{
    clearRows(cameraRows_);
    for (const SourceSelection& source : videoSourcesState_.activeSources.get()) {
        // The symbol is also the receiver of the connection made below for a camera that can be
        // observed. Clearing the rows deletes the symbol and the connection with it, so repeated
        // refreshes do not pile up connections. The connection is queued because its slot deletes
        // and remakes these rows, which should happen after the camera has finished announcing its
        // change.
        auto* symbol = new QLabel(this);
        symbol->setObjectName(QStringLiteral("symbol"));
        const QString name = symbolName(source);
        symbol->setProperty("symbolName", name);
        symbol->setPixmap(SystemSymbol::icon(name).pixmap(16, 16));
        // When the icon gives no picture, a text sign takes its place so the state can still be
        // read.
        if (symbol->pixmap().isNull()) symbol->setText(source.isRunning() ? QStringLiteral("✓") : QStringLiteral("⊘"));
        // The line carries the source's id as object name, so one camera's row can be found among
        // the others.
        row(cameraRows_, symbol, source.displayName(), this)->setObjectName(source.id());
        // A webcam-app camera says when it stops or starts running.
        if (const auto& camera = source.veskoCameraObject())
            if (auto* observable = dynamic_cast<ObservableObject*>(camera.get()))
                connect(observable, &ObservableObject::changed, symbol, [this] { refreshCameras(); },
                        Qt::QueuedConnection);
    }
}

void DebugInfoWindow::refreshScreenShares()
{
    // Cleared before the type is checked, so old rows go even when there is no capture to list.
    clearRows(screenShareRows_);
    auto* capture = dynamic_cast<ScreenCapture*>(&screenCaptureState_);
    if (!capture) return;   // the stand-in captures nothing
    for (const ScreenCapture::StreamPtr& stream : capture->streams.get()) {
        // The list may hold null pointers; they get no row.
        if (!stream) continue;
        const QString name = stream->name();
        QWidget* icon = CaptureSourceIcon::iconView(screenCaptureState_, name);
        icon->setParent(this);
        row(screenShareRows_, icon, name, this);
    }
}

} // namespace vantle
