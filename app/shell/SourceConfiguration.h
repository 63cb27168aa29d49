// The video configuration of one camera or video source: hidden from the pickers or
// not, chroma keying with an optional background image, picture adjustments, and the
// camera settings stored for a webcam-app camera. Shared by every holder; changes are
// persisted only when the settings save their sources.
#pragma once

#include "app/model/SourceSettings.h"
#include "app/shell/CodableColor.h"
#include "platform/core/Published.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class SourceConfiguration : public ObservableObject {
    Q_OBJECT
public:
    // Every field at its default.
    SourceConfiguration();

    // The standard green of the system colour list, the default key colour.
    static QColor standardGreen();

    Published<bool> isHidden;
    Published<bool> chromaKeyEnabled;
    Published<std::optional<QUrl>> backgroundImageURL;
    Published<std::optional<SourceSettings>> settings;
    Published<float> opacity;
    Published<float> contrast;
    Published<float> brightness;
    Published<float> gamma;
    CodableColor chromaKey;   // plain: changing it announces nothing
    Published<float> chromaKeySimilarity;
    Published<float> chromaKeySmoothness;
    Published<float> chromaKeySpill;

    // Restores the picture adjustments, the key colour and the three key numbers; the
    // hidden and keying flags, the background image and the camera settings stay.
    void reset();

    // Throws CodingError when a member cannot be written (an invalid key colour).
    Json toJson() const;
    // "isHidden" and "chromaKeyEnabled" are required; the other members fall back to
    // their defaults when missing or null, and a member of the wrong type fails the
    // whole object (CodingError). A key colour that cannot be read here (such as a
    // colour archive written by another system) leaves the standard green in place
    // rather than losing the rest of the configuration.
    static std::shared_ptr<SourceConfiguration> fromJson(const Json& json);
};

} // namespace vantle
