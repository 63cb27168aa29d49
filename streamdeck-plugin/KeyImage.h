// Key pictures of the plug-in: 72 x 72 PNG images sent as "data:image/png;base64," URLs.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vantle {

class KeyImage {
public:
    static constexpr int size = 72;
    static QString dataURLPrefix();   // "data:image/png;base64,"

    // The base picture with the white symbol ("speaker.fill" or "speaker.3.fill") scaled
    // by 0.7 and moved so that a symbol point p lands on 0.7 * (p + (0, 70)) in the
    // 72 x 72 key. Nothing for a null base picture or an unknown symbol.
    static std::optional<QString> buildIcon(const QImage& base, const QString& symbolName);
    // The symbol in white on transparent, symbol-sized (nothing for an unknown name).
    static std::optional<QImage> symbol(const QString& symbolName);
    static QString dataURL(const QImage& image);
    // The built-in pictures of the "erase-tool", "lasso-tool" and "laser-pointer" keys.
    static std::optional<QString> builtInToolImage(const QString& command);
};

} // namespace vantle
