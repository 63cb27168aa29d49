// The content of the "Slides" menu: the "Font" submenu (one entry per installed font
// family, however many foundries make it, a submenu of its member fonts when it has
// several, loaded the first time the submenu opens; the document's font is checked, or for
// a font that is not installed the family standing in for it) and the "Font Size" submenu ("Increase" ×1.1, "Decrease" ×0.9, "Reset"
// to 100). Every command sets the focused document's configuration with undo on that
// document's undo manager. Main thread.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace vantle {

class FocusedDocument;
class TarquelleDoc;

class SlideFontMenu : public QObject {
    Q_OBJECT
public:
    struct FontFamily {
        QString name;
        std::optional<QStringList> members;   // member font names; none for a one-member family
    };

    // Fills `menu`, which it is a child of.
    SlideFontMenu(QMenu& menu, FocusedDocument& document);

    QMenu* fontMenu() const { return font_; }
    QMenu* fontSizeMenu() const { return fontSize_; }
    QAction* increaseAction() const { return increase_; }
    QAction* decreaseAction() const { return decrease_; }
    QAction* resetAction() const { return reset_; }
    // None until the "Font" submenu was first shown.
    const std::optional<QList<FontFamily>>& fontFamilies() const { return fontFamilies_; }

    // The installed families with their member fonts' PostScript names, as fontconfig
    // has them, so that a stored name finds its face again.
    static QList<FontFamily> loadFontFamilies();

    // With undo: the undo step sets the value before, and registers the redo.
    static void setFontName(const std::shared_ptr<TarquelleDoc>& document, const QString& name);
    static void setFontSize(const std::shared_ptr<TarquelleDoc>& document, double size);

private:
    void fillFontMenu();
    void refreshChecks();
    void refreshReset();
    void followDocument();

    FocusedDocument& document_;
    QMenu* font_ = nullptr;
    QMenu* fontSize_ = nullptr;
    QAction* increase_ = nullptr;
    QAction* decrease_ = nullptr;
    QAction* reset_ = nullptr;
    std::optional<QList<FontFamily>> fontFamilies_;
    QMetaObject::Connection configuration_;
};

} // namespace vantle
