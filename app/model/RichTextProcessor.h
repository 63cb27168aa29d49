// Turns one piece of pasted rich text (HTML, the form Linux applications put on the
// clipboard) into card text: its characters and line breaks, with each picture as an
// image line. All other formatting is dropped. Made for one conversion.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vantle {

class RichTextProcessor {
public:
    struct ImageInfo {
        QString filename;                        // as named by its image line
        std::optional<QByteArray> fileWrapper;   // the picture file's bytes
    };
    // Picture bytes the clipboard carried beside the HTML, keyed by the image's source
    // text as it stands in the HTML.
    using Resources = std::map<QString, QByteArray>;
    // Chooses the file name a picture is stored under, given its preferred name.
    using NameChooser = std::function<QString(const QString& preferredName)>;

    RichTextProcessor(QString html, Resources resources = {});

    // Pictures come from `resources` or from "data:" URLs in the HTML; nothing is read
    // from files or the network, since pasted HTML is not trusted. A picture whose bytes
    // are not at hand adds nothing. A picture without a usable name is named by a new
    // UUID. `chooseName` gets that preferred name and returns the one to use.
    void process(const NameChooser& chooseName = {});

    const QString& markdown() const { return markdown_; }
    const std::vector<ImageInfo>& images() const { return images_; }

private:
    QString html_;
    Resources resources_;
    QString markdown_;
    std::vector<ImageInfo> images_;
};

} // namespace vantle
