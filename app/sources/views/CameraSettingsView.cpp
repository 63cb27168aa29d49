/*
 * Builds the settings panel of one camera and writes the user's choices into its source record and
 * the settings. An edit changes the record, whose change signal runs refresh(), and that redraws
 * the controls from the record, so changes made elsewhere show up as well. Single choices are
 * saved at once, while sliders and the key colour go through a timer that the destructor flushes.
 * Drops, hovering and clicks on the background and LUT zones arrive through eventFilter().
 */
#include "app/sources/views/CameraSettingsView.h"

#include "app/render/ChromaKeyFilter.h"
#include "app/shell/Presentation.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/VideoSourcesService.h"
#include "app/sources/CameraLayerControl.h"
#include "app/sources/views/ShaderControl.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

// Describes one slider: its label, the key handed to the control, its range and the field it
// edits.
struct Row {
    const char* title;
    const char* key;
    float minimum;
    float maximum;
    // A pointer to member, so the table can be constant and shared; rebuildRows() joins it with
    // the panel's own record.
    Published<float> SourceConfiguration::*value;
};

// The keying rows, then (after a divider) the picture adjustments.
constexpr Row kRows[] = {
    {"Similarity", "similarity", 0.f, 1.f, &SourceConfiguration::chromaKeySimilarity},
    {"Smoothness", "smoothness", 0.f, 1.f, &SourceConfiguration::chromaKeySmoothness},
    {"Spill Reduction", "spill", 0.f, 1.f, &SourceConfiguration::chromaKeySpill},
    {"Opacity", "opacity", 0.f, 1.f, &SourceConfiguration::opacity},
    {"Contrast", "contrast", -4.f, 4.f, &SourceConfiguration::contrast},
    {"Brightness", "brightness", -1.f, 1.f, &SourceConfiguration::brightness},
    {"Gamma", "gamma", -1.f, 1.f, &SourceConfiguration::gamma},
};
// Counts the leading entries of kRows that belong to keying, so it must change when such a row is
// added or moved.
constexpr int kKeyingRows = 3;

// 16:9 at 100 points high.
constexpr QSize kBackgroundZoneSize(178, 100);
// Also the least height when a failure message makes the zone grow.
constexpr int kLUTZoneHeight = 44;

// Goes by the file name's extension alone and does not read the content: "photo.png" passes,
// "notes.txt" does not. An unknown extension yields the default type and is refused, as is an
// address that is not a local file.
bool namesImageFile(const QUrl& url)
{
    if (!url.isLocalFile()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QFileInfo(url.toLocalFile()), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() && type.name().startsWith(QLatin1String("image/"));
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Only the file picker filters by this list. Dropped files are judged by namesImageFile(), which
// lets other image types through too.
const QStringList& CameraSettingsView::backgroundImageExtensions()
{
    static const QStringList extensions{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                        QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("heic")};
    return extensions;
}

// The two remove buttons are children of their zones, and members are initialised in the order the
// class declares them, so each zone must be declared before its button. The settings are held by
// reference and must outlive the view, whose destructor may still save.
CameraSettingsView::CameraSettingsView(SourceSelection source, std::shared_ptr<SourceConfiguration> config,
                                       Settings& settings, bool dragOverChromaBackground, bool dragOverLUT,
                                       bool hoveringOverImage, QWidget* parent)
    : QWidget(parent),
      source_(std::move(source)),
      config_(std::move(config)),
      settings_(settings),
      dragOverChromaBackground_(dragOverChromaBackground),
      dragOverLUT_(dragOverLUT),
      hoveringOverImage_(hoveringOverImage),
      column_(new QVBoxLayout(this)),
      greenScreen_(new QCheckBox(QStringLiteral("Green Screen"), this)),
      backgroundZone_(new QLabel(this)),
      removeBackground_(new QPushButton(SystemSymbol::icon(QStringLiteral("trash")), QStringLiteral("Remove"), backgroundZone_)),
      keyColor_(new QPushButton(this)),
      reset_(new QPushButton(SystemSymbol::icon(QStringLiteral("arrow.counterclockwise")), QString(), this)),
      rowsBox_(new QWidget(this)),
      lutZone_(new QFrame(this)),
      lutLabel_(new QLabel(lutZone_)),
      removeLUT_(new QPushButton(SystemSymbol::icon(QStringLiteral("trash")), QString(), lutZone_))
{
    column_->setAlignment(Qt::AlignHCenter);

    greenScreen_->setIcon(SystemSymbol::icon(QStringLiteral("person.and.background.dotted")));
    // Connected to clicked, which setChecked() does not emit, so only the user's own action stores
    // and saves the switch.
    connect(greenScreen_, &QCheckBox::clicked, this, &CameraSettingsView::setGreenScreen);
    column_->addWidget(greenScreen_, 0, Qt::AlignHCenter);

    backgroundZone_->setFixedSize(kBackgroundZoneSize);
    backgroundZone_->setAlignment(Qt::AlignCenter);
    backgroundZone_->setScaledContents(true);   // stretched to the zone, never cropped
    backgroundZone_->setAcceptDrops(true);
    // Without this attribute the label gets no HoverEnter and HoverLeave, and the Remove button
    // would not appear.
    backgroundZone_->setAttribute(Qt::WA_Hover);
    backgroundZone_->installEventFilter(this);
    removeBackground_->setDefault(true);
    removeBackground_->adjustSize();
    // The button lies on the label without a layout, so it is centred by hand, after adjustSize()
    // has given it its size. A button 80 wide would start at (178 - 80) / 2 = 49.
    removeBackground_->move((kBackgroundZoneSize.width() - removeBackground_->width()) / 2,
                            (kBackgroundZoneSize.height() - removeBackground_->height()) / 2);
    connect(removeBackground_, &QPushButton::clicked, this, [this] { setBackgroundImage(std::nullopt); });
    column_->addWidget(backgroundZone_, 0, Qt::AlignHCenter);

    auto* keyRow = new QHBoxLayout;
    keyRow->setContentsMargins(0, 6, 0, 6);
    keyRow->addWidget(new QLabel(QStringLiteral("Key"), this));
    keyColor_->setFixedSize(40, 20);
    // The button shows only a colour, so assistive tools need a name for it.
    keyColor_->setAccessibleName(QStringLiteral("Key"));
    connect(keyColor_, &QPushButton::clicked, this, &CameraSettingsView::chooseKeyColor);
    keyRow->addWidget(keyColor_);
    keyRow->addStretch(1);
    reset_->setFlat(true);
    reset_->setToolTip(QStringLiteral("Reset"));
    reset_->setAccessibleName(QStringLiteral("Reset"));
    connect(reset_, &QPushButton::clicked, this, &CameraSettingsView::resetAdjustments);
    keyRow->addWidget(reset_);
    column_->addLayout(keyRow);

    auto* rows = new QVBoxLayout(rowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(rowsBox_);
    column_->addWidget(divider(this));

    lutZone_->setFixedHeight(kLUTZoneHeight);
    // Needed for the blue Window colour of the palette to be painted at all.
    lutZone_->setAutoFillBackground(true);
    QPalette blue = lutZone_->palette();
    blue.setColor(QPalette::Window, QColor(0, 122, 255));
    blue.setColor(QPalette::WindowText, Qt::white);
    lutZone_->setPalette(blue);
    lutZone_->setAcceptDrops(true);
    lutZone_->installEventFilter(this);
    auto* lutRow = new QHBoxLayout(lutZone_);
    lutRow->addStretch(1);
    lutRow->addWidget(lutLabel_);
    removeLUT_->setFlat(true);
    removeLUT_->setAccessibleName(QStringLiteral("Remove LUT"));
    connect(removeLUT_, &QPushButton::clicked, this, [this] {
        // Cleared before the removal, so that a redraw caused by the settings' change no longer
        // shows the old failure.
        lutFailure_.reset();
        settings_.removeLUT(source_.name());
    });
    lutRow->addWidget(removeLUT_);
    lutRow->addStretch(1);
    column_->addWidget(lutZone_);

    // Fires once per start; saveLater() starts it again at the next change.
    pendingSave_.setSingleShot(true);
    pendingSave_.setInterval(saveIntervalMs);
    connect(&pendingSave_, &QTimer::timeout, this, [this] { settings_.saveSources(); });

    // What the record and the settings say, now and after each of their changes.
    shownKeyColor_ = config_->chromaKey.wrappedValue;
    loadBackgroundImage();
    connect(config_.get(), &ObservableObject::changed, this, &CameraSettingsView::refresh);
    // Stored LUTs live in the settings and not in the record, so a change there redraws only the
    // LUT zone.
    connect(&settings_, &ObservableObject::changed, this, &CameraSettingsView::showLUT);
    // Runs when shownKeyColor_ already holds the record's key, so keyColorChanged() only paints
    // the button: opening the panel sends no shader value and starts no save.
    refresh();
}

CameraSettingsView::~CameraSettingsView()
{
    // The timer dies with the view, and a slider change still waiting for it would go unsaved.
    if (pendingSave_.isActive()) saveNow();
}

QFileDialog* CameraSettingsView::fileDialog() const { return fileDialog_; }
QColorDialog* CameraSettingsView::colorDialog() const { return colorDialog_; }

// Runs after each change of the record, slider steps included, so its parts avoid repeated work:
// rows are rebuilt only when the switch flips, the image is read again only for another address,
// and the key is sent on only when it differs.
void CameraSettingsView::refresh()
{
    {
        const QSignalBlocker quiet(greenScreen_);
        greenScreen_->setChecked(config_->chromaKeyEnabled.get());
    }
    rebuildRows(config_->chromaKeyEnabled.get());
    showBackgroundImage();
    keyColorChanged();
    showLUT();
}

void CameraSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The image file may have changed (or gone) while the panel was closed.
    loadBackgroundImage();
    showBackgroundImage();
}

void CameraSettingsView::rebuildRows(bool enabled)
{
    rowsBox_->setVisible(enabled);
    // A filled list means that the rows are built. If the switch is on and they exist, nothing is
    // done, so a slider being dragged is not replaced under the mouse.
    if (enabled == !rows_.empty()) return;
    if (!enabled) {
        // Gone at once: a hidden row must not push what changes next. Over a copy of the
        // list: each delete takes its child out of the box's own.
        const QObjectList children = rowsBox_->children();
        // The box's layout is among its children too; it is no widget and must stay for the next
        // build.
        for (QObject* child : children)
            if (child->isWidgetType()) delete child;
        // The pointers are dead now, and the empty list is what tells the next call to build
        // again.
        rows_.clear();
        return;
    }
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const Row& row = kRows[i];
        // Binds the control to the record's field itself, so there is no second copy of the value
        // to keep in step.
        auto* control = new ShaderControl(QString::fromLatin1(row.title), (*config_).*row.value,
                                          QString::fromLatin1(row.key), row.minimum, row.maximum,
                                          [this] { saveLater(); }, rowsBox_);
        rowsBox_->layout()->addWidget(control);
        rows_.push_back(control);
        // With three keying rows the divider follows index 2, Spill Reduction.
        if (i + 1 == kKeyingRows) rowsBox_->layout()->addWidget(divider(rowsBox_));
    }
}

// The record is changed and saved first, so that the LUT and layer updates below find the new
// state.
void CameraSettingsView::setGreenScreen(bool on)
{
    config_->chromaKeyEnabled = on;
    saveNow();
    VideoSourcesService::shared().updateMainCameraLUT();
    Presentation& presentation = Presentation::shared();
    SceneRendererService::shared().updateMainCameraLayer(presentation.layout(), presentation.showsPictureInPicture());
}

// No address removes the image. An address that does not name an image is ignored and leaves the
// present one in place.
void CameraSettingsView::setBackgroundImage(const std::optional<QUrl>& url)
{
    if (url && !namesImageFile(*url)) return;
    // The file is used where it lies; it is not copied.
    config_->backgroundImageURL = url;
    saveNow();
    VideoSourcesService::shared().updateMainCameraLUT();
}

void CameraSettingsView::loadBackgroundImage()
{
    const auto& url = config_->backgroundImageURL.get();
    // Remembered even if reading fails, so that a missing or broken file is not tried again at
    // each slider step. showEvent() does try again.
    loadedBackgroundURL_ = url;
    // An unreadable file gives a null image, which showBackgroundImage() treats like no image.
    backgroundImage_ = url && url->isLocalFile() ? QImage(url->toLocalFile()) : QImage();
}

void CameraSettingsView::showBackgroundImage()
{
    // Read again for another address; a slider step leaves the file alone.
    if (config_->backgroundImageURL.get() != loadedBackgroundURL_) loadBackgroundImage();
    if (backgroundImage_.isNull()) {
        backgroundZone_->setPixmap(QPixmap());
        backgroundZone_->setText(QStringLiteral("Background Image"));
    } else {
        backgroundZone_->setPixmap(QPixmap::fromImage(backgroundImage_));
    }
    backgroundZone_->setStyleSheet(QStringLiteral("QLabel { border: 1px dashed %1; border-radius: 5px; }")
                                       .arg(dragOverChromaBackground_ ? QStringLiteral("green") : QStringLiteral("grey")));
    // Offered only while the pointer is over the zone and there is a picture to remove.
    removeBackground_->setVisible(hoveringOverImage_ && !backgroundImage_.isNull());
}

void CameraSettingsView::chooseBackgroundImage()
{
    // A closed picker may linger until its deletion runs.
    if (fileDialog_ && fileDialog_->isVisible()) {
        fileDialog_->raise();
        return;
    }
    QStringList patterns;
    for (const QString& extension : backgroundImageExtensions()) patterns << QStringLiteral("*.") + extension;
    fileDialog_ = new QFileDialog(this, QStringLiteral("Background Image"));
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    fileDialog_->setFileMode(QFileDialog::ExistingFile);
    // Yields "Images (*.png *.jpg *.jpeg *.tiff *.webp *.heic)".
    fileDialog_->setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    // A cancelled picker selects nothing and changes nothing.
    connect(fileDialog_, &QFileDialog::fileSelected, this,
            [this](const QString& path) { setBackgroundImage(QUrl::fromLocalFile(path)); });
    // Returns at once; the choice arrives later through the signal.
    fileDialog_->open();
}

// Files that are no images are refused one by one: of "a.png", "notes.txt" and "b.jpg" the last
// one stays.
void CameraSettingsView::dropOnBackground(const QList<QUrl>& urls)
{
    // Each in turn: the last image dropped stays.
    for (const QUrl& url : urls)
        if (url.isLocalFile()) setBackgroundImage(url);
}

void CameraSettingsView::chooseKeyColor()
{
    if (colorDialog_ && colorDialog_->isVisible()) {
        colorDialog_->raise();
        return;
    }
    colorDialog_ = new QColorDialog(config_->chromaKey.wrappedValue, this);
    colorDialog_->setAttribute(Qt::WA_DeleteOnClose);
    colorDialog_->setWindowTitle(QStringLiteral("Key"));
    // The key follows the panel as the user picks, as the program picture does.
    connect(colorDialog_, &QColorDialog::currentColorChanged, this, &CameraSettingsView::setKeyColor);
    // Not modal, so the rest of the program stays usable while colours are tried.
    colorDialog_->show();
}

void CameraSettingsView::setKeyColor(const QColor& color)
{
    if (!color.isValid()) return;
    // QColor treats the same colour in HSV and in RGB as unequal, so it is brought to one form
    // before it is stored and compared. The key is also made opaque.
    QColor key = color.toRgb();
    key.setAlphaF(1.f);
    // The colour is no published field: the record's observers are told here.
    emit config_->willChange();
    config_->chromaKey = CodableColor(key);
    emit config_->changed();
}

// Called from refresh(), so it sees a new key however it got into the record. The button is
// painted each time, but the shader and the save are reached only if the colour differs from the
// last one seen.
void CameraSettingsView::keyColorChanged()
{
    const QColor key = config_->chromaKey.wrappedValue;
    keyColor_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid grey; }")
                                 .arg(key.isValid() ? key.name() : QStringLiteral("transparent")));
    if (key == shownKeyColor_) return;
    shownKeyColor_ = key;
    // An invalid colour is remembered and shown as transparent, but neither sent to the shader nor
    // saved from here.
    if (!key.isValid()) return;
    const QVector2D chroma = ChromaKeyFilter::chroma(key);
    CameraLayerControl::shared().setCameraShaderValue(QPointF(chroma.x(), chroma.y()), QStringLiteral("chroma_key"));
    // Picking yields a stream of colours, so the save is put off instead of being made for each.
    saveLater();
}

void CameraSettingsView::resetAdjustments()
{
    config_->reset();
    saveNow();
}

// Shows a failure first, otherwise whether a table is stored for this source. Both can hold at
// once, and then the text says that the earlier table remains and its remove button stays visible.
void CameraSettingsView::showLUT()
{
    const bool applied = settings_.storedLUT(source_.name()).has_value();
    if (lutFailure_) {
        // Said where the file was dropped, until the next drop; a table stored before stays.
        lutLabel_->setText(QStringLiteral("Could not load LUT: ") + *lutFailure_ +
                           (applied ? QStringLiteral("\nThe LUT applied before stays.") : QString()));
        lutLabel_->setWordWrap(true);
        lutZone_->setMinimumHeight(kLUTZoneHeight);
        // A fixed height sets minimum and maximum alike; lifting the maximum gives a wrapped
        // message room to grow. The other branch pins the height again.
        lutZone_->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        lutLabel_->setText(applied ? QStringLiteral("LUT Applied") : QStringLiteral("Drag LUT here"));
        lutLabel_->setWordWrap(false);
        lutZone_->setFixedHeight(kLUTZoneHeight);
    }
    removeLUT_->setVisible(applied);
}

void CameraSettingsView::dropLUT(const QList<QUrl>& urls)
{
    // A drop without addresses leaves the zone as it is, an earlier failure message included.
    if (urls.isEmpty()) return;
    lutFailure_.reset();
    showLUT();
    // Only the first; an item that names no file goes to the loader as a failure.
    const QUrl& first = urls.first();
    // The answer may come after the panel was closed, hence the guarded pointer. An answer without
    // a failure text empties lutFailure_, so the zone returns to its normal wording.
    VideoSourcesService::shared().loadCubeLUT(first.isLocalFile() ? std::optional(first) : std::nullopt, source_,
                                              [view = QPointer<CameraSettingsView>(this)](const std::optional<QString>& failure) {
                                                  if (!view) return;
                                                  view->lutFailure_ = failure;
                                                  view->showLUT();
                                              });
}

void CameraSettingsView::saveNow()
{
    // This save covers whatever was waiting, so the timer need not fire as well.
    pendingSave_.stop();
    settings_.saveSources();
}

void CameraSettingsView::saveLater()
{
    // Not restarted by later changes: a long drag still saves every interval.
    if (!pendingSave_.isActive()) pendingSave_.start();
}

// Handles events for the two zones, which are plain widgets with no handlers of their own here.
// Returning true ends an event's handling; anything else goes on to the zone.
bool CameraSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    const bool background = watched == backgroundZone_;
    if (!background && watched != lutZone_) return QWidget::eventFilter(watched, event);
    // One set of drag cases serves both zones; the reference picks the flag that belongs to the
    // watched one.
    bool& dragging = background ? dragOverChromaBackground_ : dragOverLUT_;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        // Left unaccepted, so a drag without addresses cannot be dropped here.
        if (!enter->mimeData()->hasUrls()) return false;
        // Qt delivers the later Drop only to a widget that accepted the drag when it entered.
        enter->acceptProposedAction();
        dragging = true;
        if (background) showBackgroundImage();
        return true;
    }
    case QEvent::DragLeave:
        dragging = false;
        if (background) showBackgroundImage();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // No DragLeave follows a Drop, so the flag has to be cleared here or the border would stay
        // green.
        dragging = false;
        // Taken in every case, whatever the items turn out to be.
        drop->acceptProposedAction();
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (background) {
            // Redrawn before the files are handled, because a refused file changes nothing in the
            // record and would bring no refresh.
            showBackgroundImage();
            dropOnBackground(urls);
        } else {
            dropLUT(urls);
        }
        return true;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        if (!background) break;
        hoveringOverImage_ = event->type() == QEvent::HoverEnter;
        showBackgroundImage();
        // Not consumed: the label still gets its own hover handling.
        break;
    case QEvent::MouseButtonRelease:
        // Acts on the release of the left button only; other buttons keep the label's default
        // behaviour.
        if (background && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            chooseBackgroundImage();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
