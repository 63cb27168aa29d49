// The second control of the document tab's "Design System" section: the document's slide
// font, chosen by font name from the installed families (a family of one face is one
// item, a larger one a submenu of its faces), and the font size, stepped by 0.9 and 1.1
// or reset to 100. The font button names the document's font, and for a font that is not
// installed the family shown in its place. Writes straight into the configuration, without undo. The family list
// is loaded once, on the event loop turn after the picker is first shown. Main thread.
#pragma once

#include "app/render/SlideFont.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace vantle {

class FontManager;
class TarquelleDocConfiguration;

class SlideFontPicker : public QWidget {
    Q_OBJECT
public:
    // A family and, for a family of more than one face (or none), its face names.
    using FontFamily = QPair<QString, std::optional<QStringList>>;
    using FontFamilies = QList<FontFamily>;

    static constexpr double decreaseFactor = 0.9;
    static constexpr double increaseFactor = 1.1;
    static constexpr double resetSize = 100;
    // Steps stop here, so a size can neither vanish nor grow past what a slide can lay out.
    static constexpr double minimumSize = SlideFont::minimumSize;
    static constexpr double maximumSize = SlideFont::maximumSize;

    SlideFontPicker(std::shared_ptr<TarquelleDocConfiguration> config, FontManager& fonts, QWidget* parent = nullptr);
    ~SlideFontPicker() override;

    // The families as the menu lists them; families the font system describes only in
    // part are left out.
    static FontFamilies loadFontFamilies(const FontManager& fonts);

    // None until the first load finished.
    const std::optional<FontFamilies>& fontFamilies() const { return fontFamilies_; }
    // Loads now when not yet loaded (otherwise this happens after the picker is shown).
    void loadNow();

    QToolButton* fontMenuButton() const { return fontButton_; }
    QMenu* fontMenu() const { return menu_; }
    QProgressBar* progressIndicator() const { return progress_; }
    QLabel* sizeLabel() const { return size_; }
    QToolButton* decreaseButton() const { return decrease_; }
    QToolButton* increaseButton() const { return increase_; }
    QToolButton* resetButton() const { return reset_; }

    // The size row's text: the size truncated toward zero.
    static QString sizeText(double size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Whether the loaded families hold a face of that name.
    bool isListed(const QString& name) const;
    void rebuildMenu();
    void setFontName(const QString& name);
    void scale(double factor);

    std::shared_ptr<TarquelleDocConfiguration> config_;
    FontManager& fonts_;
    std::optional<FontFamilies> fontFamilies_;
    bool loadStarted_ = false;
    QProgressBar* progress_ = nullptr;
    QToolButton* fontButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QLabel* size_ = nullptr;
    QToolButton* decrease_ = nullptr;
    QToolButton* increase_ = nullptr;
    QToolButton* reset_ = nullptr;
};

} // namespace vantle
