// The settings panel of one camera: the green-screen switch, the picture behind a keyed
// camera, the key colour, the keying and picture rows, and the camera's colour lookup
// table. Edits land in the source's configuration and are saved with the settings'
// sources; what the live picture must show at once is pushed to the camera layer. A dropped
// lookup table that cannot be applied is said in the table's zone until the next drop.
//
// Slider drags and the colour panel change the record many times a second, so their
// saves are gathered and written at most every half second (and when the panel closes);
// switches, buttons and drops save at once.
#pragma once

#include "app/shell/SourceSelection.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QColorDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantle {

class Settings;
class ShaderControl;
class SourceConfiguration;

class CameraSettingsView : public QWidget {
    Q_OBJECT
public:
    // How long slider and colour changes wait for their save.
    static constexpr int saveIntervalMs = 500;
    // The file types the background picker offers.
    static const QStringList& backgroundImageExtensions();

    CameraSettingsView(SourceSelection source, std::shared_ptr<SourceConfiguration> config, Settings& settings,
                       bool dragOverChromaBackground = false, bool dragOverLUT = false, bool hoveringOverImage = false,
                       QWidget* parent = nullptr);
    // Writes a save still waiting.
    ~CameraSettingsView() override;

    const SourceSelection& source() const { return source_; }
    const std::shared_ptr<SourceConfiguration>& config() const { return config_; }

    // Applies an image file as the picture behind the keyed camera (none removes it); a
    // file whose name gives no image type changes nothing.
    void setBackgroundImage(const std::optional<QUrl>& url);
    // The key colour picker's write; a colour with no sRGB form changes nothing.
    void setKeyColor(const QColor& color);

    // The view-local flags.
    bool dragOverChromaBackground() const { return dragOverChromaBackground_; }
    bool dragOverLUT() const { return dragOverLUT_; }
    bool hoveringOverImage() const { return hoveringOverImage_; }

    // The parts, top to bottom.
    QCheckBox* greenScreenSwitch() const { return greenScreen_; }
    QLabel* backgroundZone() const { return backgroundZone_; }
    QPushButton* removeBackgroundButton() const { return removeBackground_; }
    QPushButton* keyColorButton() const { return keyColor_; }
    QPushButton* resetButton() const { return reset_; }
    // The rows, in order; empty while the switch is off.
    const std::vector<ShaderControl*>& shaderControls() const { return rows_; }
    QFrame* lutZone() const { return lutZone_; }
    QLabel* lutLabel() const { return lutLabel_; }
    QPushButton* removeLUTButton() const { return removeLUT_; }
    // The open file picker or colour panel; none while closed.
    QFileDialog* fileDialog() const;
    QColorDialog* colorDialog() const;

    // Whether a gathered save is still to be written.
    bool isSavePending() const { return pendingSave_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setGreenScreen(bool on);
    void resetAdjustments();
    void chooseBackgroundImage();
    void chooseKeyColor();
    void dropOnBackground(const QList<QUrl>& urls);
    void dropLUT(const QList<QUrl>& urls);

    void refresh();
    void rebuildRows(bool enabled);
    void loadBackgroundImage();
    void showBackgroundImage();
    void showLUT();
    void keyColorChanged();
    void saveNow();
    void saveLater();

    const SourceSelection source_;
    const std::shared_ptr<SourceConfiguration> config_;
    Settings& settings_;
    bool dragOverChromaBackground_;
    bool dragOverLUT_;
    bool hoveringOverImage_;

    QVBoxLayout* column_;
    QCheckBox* greenScreen_;
    QLabel* backgroundZone_;
    QPushButton* removeBackground_;
    QPushButton* keyColor_;
    QPushButton* reset_;
    QWidget* rowsBox_;
    std::vector<ShaderControl*> rows_;
    QFrame* lutZone_;
    QLabel* lutLabel_;
    QPushButton* removeLUT_;
    QPointer<QFileDialog> fileDialog_;
    QPointer<QColorDialog> colorDialog_;

    std::optional<QUrl> loadedBackgroundURL_;
    QImage backgroundImage_;
    QColor shownKeyColor_;
    // Why the last dropped LUT file was not applied; cleared by the next drop or change.
    std::optional<QString> lutFailure_;
    QTimer pendingSave_;
};

} // namespace vantle
