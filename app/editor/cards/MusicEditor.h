// The editor of a card's music cue, under the music panel's action buttons: the music
// file of a start cue (added to the document's "Media" folder), the cue's volume (also
// heard at once on the music that is playing) and its fade time, and a note that the
// other actions work on the music already loaded. Nothing here is undoable. Main thread.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;

namespace vantle {

class Card;
class MusicControl;
class TarquelleDoc;

class MusicEditor : public QWidget {
    Q_OBJECT
public:
    static const QStringList& audioExtensions();
    static const QString& helpText();

    MusicEditor(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<MusicControl> musicControl,
                QWidget* parent = nullptr);

    // Adds the file at `url` to the document's media folder and makes it the cue's music.
    // The cue names the file the folder holds: a different file of the same name is kept
    // and the new one gets a name of its own. False, with nothing changed, when the file
    // cannot be read.
    bool importMusic(const QUrl& url);

    QPushButton* fileButton() const { return fileButton_; }   // "Select Music..." or "Change"
    QLabel* fileNameLabel() const { return fileName_; }
    QSlider* volumeSlider() const { return volume_; }   // 0 ... 130 (per cent)
    QLabel* volumeText() const { return volumeText_; }
    QSlider* fadeSlider() const { return fade_; }        // tenths of a second, 0 ... 50
    QLabel* fadeText() const { return fadeText_; }
    QLabel* help() const { return help_; }
    // Which rows show now (true also before the editor is first shown).
    bool showsFileRow() const;
    bool showsVolume() const;
    bool showsFadeTime() const;
    bool showsHelp() const;

private:
    void refresh();
    void chooseFile();

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<MusicControl> music_;
    QWidget* fileRow_;
    QLabel* fileIcon_;
    QLabel* fileName_;
    QPushButton* fileButton_;
    QWidget* levels_;
    QWidget* volumeRows_;
    QSlider* volume_;
    QLabel* volumeText_;
    QSlider* fade_;
    QLabel* fadeText_;
    QLabel* help_;
    bool refreshing_ = false;
};

} // namespace vantle
