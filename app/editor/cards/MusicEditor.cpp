/*
 * Builds the rows for one music cue and keeps them and the cue in step in both directions. Slider
 * moves write into the cue, and the cue's change signal runs refresh, which sets the rows from the
 * cue again; refreshing_ keeps that second direction from writing back. A chosen file goes through
 * importMusic, which puts it in the document's folder before the cue names it.
 */
#include "app/editor/cards/MusicEditor.h"

#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/CardImport.h"
#include "app/model/MusicControl.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SystemSymbol.h"
#include "platform/core/FileWrapper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>


namespace vantle {

const QStringList& MusicEditor::audioExtensions()
{
    static const QStringList extensions{"aif", "aiff", "aifc", "mp3", "m4a", "aac", "wav", "flac", "ogg", "oga", "opus"};
    return extensions;
}

const QString& MusicEditor::helpText()
{
    static const QString text = QStringLiteral(
        "Applies to currently loaded music. If nothing has been loaded with a 'start' action, this will have no effect");
    return text;
}

MusicEditor::MusicEditor(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                         std::shared_ptr<MusicControl> musicControl, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card)), music_(std::move(musicControl))
{
    auto* column = new QVBoxLayout(this);

    fileRow_ = new QWidget(this);
    auto* fileRow = new QHBoxLayout(fileRow_);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileIcon_ = new QLabel(fileRow_);
    fileIcon_->setPixmap(SystemSymbol::icon(QStringLiteral("waveform.path.ecg.rectangle.fill")).pixmap(16, 16));
    fileName_ = new QLabel(fileRow_);
    fileButton_ = new QPushButton(fileRow_);
    fileRow->addStretch();
    fileRow->addWidget(fileIcon_);
    fileRow->addWidget(fileName_);
    fileRow->addWidget(fileButton_);
    fileRow->addStretch();
    column->addWidget(fileRow_);

    levels_ = new QWidget(this);
    auto* levels = new QVBoxLayout(levels_);
    levels->setContentsMargins(0, 0, 0, 0);
    volumeRows_ = new QWidget(levels_);
    auto* volumeRows = new QVBoxLayout(volumeRows_);
    volumeRows->setContentsMargins(0, 0, 0, 0);
    auto* volumeRow = new QHBoxLayout;
    volume_ = new QSlider(Qt::Horizontal, volumeRows_);
    volume_->setRange(0, 130);
    volume_->setAccessibleName(tr("Volume"));
    volumeRow->addWidget(new QLabel(tr("Volume"), volumeRows_));
    volumeRow->addWidget(volume_);
    volumeRows->addLayout(volumeRow);
    volumeText_ = new QLabel(volumeRows_);
    volumeRows->addWidget(volumeText_);
    levels->addWidget(volumeRows_);
    auto* fadeRow = new QHBoxLayout;
    fade_ = new QSlider(Qt::Horizontal, levels_);
    fade_->setRange(0, 50);
    fade_->setAccessibleName(tr("Fade time"));
    fadeText_ = new QLabel(levels_);
    fadeRow->addWidget(new QLabel(tr("Fade time"), levels_));
    fadeRow->addWidget(fade_);
    fadeRow->addWidget(fadeText_);
    levels->addLayout(fadeRow);
    column->addWidget(levels_);

    help_ = new QLabel(helpText(), this);
    help_->setWordWrap(true);
    QFont font = help_->font();
    font.setItalic(true);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    help_->setFont(font);
    help_->setContentsMargins(0, 64, 0, 0);
    column->addWidget(help_);
    column->addStretch();

    connect(fileButton_, &QPushButton::clicked, this, &MusicEditor::chooseFile);
    // Percent to factor: slider 85 stores 0.85. The early return matters because refresh moves the
    // slider too: a cue volume of 0.333 sets it to 33, which would otherwise be written back as
    // 0.33 and sent to the playing music.
    connect(volume_, &QSlider::valueChanged, this, [this](int percent) {
        if (refreshing_) return;
        const float volume = float(percent) / 100.0f;
        music_->volume.set(volume);
        // Heard at once on the music that plays; with none loaded only the cue changes.
        QTimer::singleShot(0, this, [volume] {
            if (const auto& playing = MusicActor::shared().musicPlayer.get()) playing->fade(volume, 0);
        });
    });
    // The slider counts whole tenths, so position 5 stores 0.5 seconds. Moves made by refresh are
    // ignored, as for the volume.
    connect(fade_, &QSlider::valueChanged, this, [this](int tenths) {
        if (!refreshing_) music_->fadeTime.set(double(tenths) / 10.0);
    });
    connect(music_.get(), &ObservableObject::changed, this, &MusicEditor::refresh);
    refresh();
}

bool MusicEditor::showsFileRow() const { return !fileRow_->isHidden(); }
// isHidden tells only of a widget's own flag, not of its parents'. A start cue without a file
// hides levels_ but not volumeRows_, so both have to be asked.
bool MusicEditor::showsVolume() const { return !levels_->isHidden() && !volumeRows_->isHidden(); }
bool MusicEditor::showsFadeTime() const { return !levels_->isHidden(); }
bool MusicEditor::showsHelp() const { return !help_->isHidden(); }

// Sets all rows from the cue. A start cue without a file shows only the file row; with a file it
// adds volume and fade time. Resume and fade show volume, fade time and the help; pause and stop
// show fade time and the help. It must write nothing to the cue, since it runs on the cue's own
// change signal.
void MusicEditor::refresh()
{
    using Action = MusicControl::Action;
    refreshing_ = true;
    const Action action = music_->action.get();
    const bool start = action == Action::start;
    const auto& fileName = music_->fileName.get();
    // A file name left on a cue of another action does not count here, so it shows again once the
    // action is back to start.
    const bool hasFile = start && fileName;
    fileRow_->setVisible(start);
    fileIcon_->setVisible(hasFile);
    fileName_->setVisible(hasFile);
    fileName_->setText(hasFile ? *fileName : QString());
    fileButton_->setText(hasFile ? tr("Change") : tr("Select Music..."));
    levels_->setVisible(!start || hasFile);
    volumeRows_->setVisible(start || action == Action::resume || action == Action::fade);
    const float volume = music_->volume.get();
    // The slider stops at its range while the text shows the cue's real value: a volume of 1.5
    // puts the slider at 130 beside "150%", and the cue keeps 1.5 until the user moves the slider.
    volume_->setValue(qRound(volume * 100.0f));
    volumeText_->setText(QString::asprintf("%1.0f%%", double(volume) * 100.0));
    fade_->setValue(qRound(music_->fadeTime.get() * 10.0));
    fadeText_->setText(QString::asprintf("%1.1f s", music_->fadeTime.get()));
    help_->setVisible(!start);
    refreshing_ = false;
}

void MusicEditor::chooseFile()
{
    // The editor may be gone by the time a file is chosen, as the music panel deletes it when the
    // card's cue is removed or replaced. The QPointer is then null and the choice is dropped.
    OpenPanel::chooseFile(this, audioExtensions(), false, [self = QPointer<MusicEditor>(this)](std::optional<QUrl> chosen) {
        if (self && chosen) self->importMusic(*chosen);
    });
}

bool MusicEditor::importMusic(const QUrl& url)
{
    if (!doc_ || !doc_->container() || !url.isLocalFile()) return false;
    std::shared_ptr<FileWrapper> file;
    try {
        file = FileWrapper::read(url.toLocalFile());
    } catch (const std::exception&) {
        return false;   // unreadable: the cue stays as it is
    }
    // A folder is refused as well; only a regular file can become the cue's music.
    if (!file || !file->isRegularFile()) return false;
    FileWrapper& folder = *doc_->container();
    // The first of "song.mp3", "song 2.mp3", ... that is free or already holds these very
    // bytes: another file of the chosen name is never replaced, the same file never doubled.
    const QString name = CardImport::uniqueMediaName(CardImport::safeMediaName(url.fileName()), [&](const QString& candidate) {
        const auto existing = folder.child(candidate);
        return existing && !FileWrapper::sameContents(*existing, *file);
    });
    // The name found is either free or belongs to a file with the same bytes, so a file is added
    // only in the first case. If the folder refuses it, the cue is left as it was and never names
    // a file that was not stored.
    if (!folder.child(name) && !folder.setChild(name, file)) return false;
    music_->fileName.set(name);
    music_->originalURL = url;
    return true;
}

} // namespace vantle
