/*
 * Translates dotted symbol names into icon-theme names and draws them as icons or single-colour
 * pixmaps. At application start the program's own pictures join Qt's fallback icon paths, which
 * has to happen before a look-up can find them. A request then runs from tinted() through icon()
 * and themeNames() to the symbol table, and the first candidate name that Qt knows supplies the
 * picture. The table is built once and only read afterwards.
 */
#include "app/shell/SystemSymbol.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>

// Resources of a static library are registered by hand, outside any namespace.
static void registerShippedIcons()
{
    // Refers to the resource object explicitly, since a linker may otherwise drop it from a static
    // library and leave the icon path empty. The macro declares an external function, which inside
    // a namespace would be given the wrong scope and fail to link.
    Q_INIT_RESOURCE(ShellResources);
    const QString path = vantle::SystemSymbol::shippedIconsPath();
    // setFallbackSearchPaths() replaces the whole list, so the current paths are read first and
    // ours is added at the end, behind those already there. The check keeps the path from being
    // entered twice, as start-up functions run again if the process creates another application
    // object.
    QStringList paths = QIcon::fallbackSearchPaths();
    if (!paths.contains(path)) QIcon::setFallbackSearchPaths(paths << path);
}
// Every icon-theme look-up of the process, ours or a widget's own, finds the shipped
// pictures once the theme has none, so the program's icons never depend on which theme
// (if any) the desktop installs.
Q_COREAPP_STARTUP_FUNCTION(registerShippedIcons)

namespace vantle {

namespace {

// Each symbol's icon-theme names, best first; the last one is always a picture we ship.
// A symbol missing here falls back to the entry of its leading part ("xmark.circle.fill"
// to "xmark.circle", then "xmark").
const QHash<QString, QStringList>& symbolTable()
{
    // Built on the first call, so it does not depend on the order in which other files' statics
    // are set up, and C++ makes that first build thread-safe. A variant that means something
    // different needs its own entry: without "mic.slash", the shortening in themeNames() would
    // land on "mic" and show a live microphone for a muted one. If a key were listed twice, the
    // later entry would replace the earlier.
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("display"), {QStringLiteral("video-display")}},
        {QStringLiteral("desktopcomputer"), {QStringLiteral("video-display")}},
        {QStringLiteral("tv"), {QStringLiteral("video-display")}},
        {QStringLiteral("checkmark"), {QStringLiteral("object-select")}},
        {QStringLiteral("checkmark.circle"), {QStringLiteral("emblem-ok")}},
        {QStringLiteral("macwindow"), {QStringLiteral("window-new")}},
        {QStringLiteral("macwindow.on.rectangle"), {QStringLiteral("vantle-windows")}},
        {QStringLiteral("rectangle.on.rectangle"), {QStringLiteral("vantle-windows")}},
        {QStringLiteral("video"), {QStringLiteral("camera-video")}},
        {QStringLiteral("video.slash"), {QStringLiteral("vantle-camera-off")}},
        {QStringLiteral("web.camera"), {QStringLiteral("camera-web")}},
        {QStringLiteral("camera"), {QStringLiteral("camera-photo"), QStringLiteral("camera-video")}},
        {QStringLiteral("camera.metering.center.weighted.average"), {QStringLiteral("vantle-metering")}},
        {QStringLiteral("iphone"), {QStringLiteral("phone")}},
        {QStringLiteral("ipad"), {QStringLiteral("tablet")}},
        {QStringLiteral("mic"), {QStringLiteral("audio-input-microphone")}},
        {QStringLiteral("mic.slash"),
         {QStringLiteral("microphone-sensitivity-muted-symbolic"), QStringLiteral("microphone-disabled-symbolic"),
          QStringLiteral("microphone-disabled")}},
        {QStringLiteral("headphones"), {QStringLiteral("audio-headphones")}},
        {QStringLiteral("headphones.slash"), {QStringLiteral("vantle-headphones-off")}},
        {QStringLiteral("speaker"), {QStringLiteral("audio-volume-low")}},
        {QStringLiteral("speaker.wave.1"), {QStringLiteral("audio-volume-low")}},
        {QStringLiteral("speaker.wave.2"), {QStringLiteral("audio-volume-medium")}},
        {QStringLiteral("speaker.wave.3"), {QStringLiteral("audio-volume-high")}},
        {QStringLiteral("speaker.slash"), {QStringLiteral("audio-volume-muted")}},
        {QStringLiteral("music"), {QStringLiteral("audio-x-generic")}},
        {QStringLiteral("music.note"), {QStringLiteral("audio-x-generic")}},
        {QStringLiteral("music.quarternote.3"), {QStringLiteral("audio-x-generic")}},
        {QStringLiteral("waveform"), {QStringLiteral("vantle-waveform")}},
        {QStringLiteral("film"), {QStringLiteral("video-x-generic")}},
        {QStringLiteral("exclamationmark.triangle"), {QStringLiteral("dialog-warning")}},
        {QStringLiteral("exclamationmark.circle"), {QStringLiteral("dialog-warning")}},
        {QStringLiteral("exclamationmark.octagon"), {QStringLiteral("dialog-error")}},
        {QStringLiteral("questionmark.circle"), {QStringLiteral("dialog-question")}},
        {QStringLiteral("arrow.triangle.2.circlepath"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("arrow.counterclockwise"), {QStringLiteral("edit-undo")}},
        {QStringLiteral("arrow.uturn.backward"), {QStringLiteral("vantle-turn-backward")}},
        {QStringLiteral("arrow.uturn.forward"), {QStringLiteral("vantle-turn-forward")}},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), {QStringLiteral("view-fullscreen")}},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), {QStringLiteral("view-restore")}},
        {QStringLiteral("arrow.up.right.and.arrow.down.left.rectangle"), {QStringLiteral("go-next")}},
        {QStringLiteral("chevron.down"), {QStringLiteral("pan-down-symbolic"), QStringLiteral("go-down")}},
        {QStringLiteral("chevron.up"), {QStringLiteral("go-up")}},
        {QStringLiteral("chevron.left"), {QStringLiteral("go-previous")}},
        {QStringLiteral("chevron.right"), {QStringLiteral("go-next")}},
        {QStringLiteral("arrowtriangle.down"), {QStringLiteral("pan-down")}},
        {QStringLiteral("arrowtriangle.down.square"), {QStringLiteral("vantle-disclosure")}},
        {QStringLiteral("xmark"), {QStringLiteral("window-close")}},
        {QStringLiteral("xmark.circle"), {QStringLiteral("edit-clear")}},
        {QStringLiteral("plus"), {QStringLiteral("list-add")}},
        {QStringLiteral("minus"), {QStringLiteral("list-remove")}},
        {QStringLiteral("trash"), {QStringLiteral("user-trash")}},
        {QStringLiteral("play"), {QStringLiteral("media-playback-start")}},
        {QStringLiteral("pause"), {QStringLiteral("media-playback-pause")}},
        {QStringLiteral("playpause"), {QStringLiteral("media-playback-start")}},
        {QStringLiteral("stop"), {QStringLiteral("media-playback-stop")}},
        {QStringLiteral("square"), {QStringLiteral("media-playback-stop")}},
        {QStringLiteral("record"), {QStringLiteral("media-record")}},
        {QStringLiteral("forward"), {QStringLiteral("media-seek-forward")}},
        {QStringLiteral("backward"), {QStringLiteral("media-seek-backward")}},
        {QStringLiteral("forward.end"), {QStringLiteral("media-skip-forward")}},
        {QStringLiteral("backward.end"), {QStringLiteral("media-skip-backward")}},
        {QStringLiteral("forward.frame"), {QStringLiteral("vantle-frame-forward")}},
        {QStringLiteral("backward.frame"), {QStringLiteral("vantle-frame-backward")}},
        {QStringLiteral("gobackward"), {QStringLiteral("media-seek-backward")}},
        {QStringLiteral("circle"), {QStringLiteral("vantle-circle")}},
        {QStringLiteral("circle.fill"), {QStringLiteral("vantle-circle-filled")}},
        {QStringLiteral("circle.circle"), {QStringLiteral("vantle-circle-dot")}},
        {QStringLiteral("smallcircle.fill.circle"), {QStringLiteral("vantle-circle-dot")}},
        {QStringLiteral("rectangle"), {QStringLiteral("vantle-rectangle")}},
        {QStringLiteral("rectangle.fill.badge.checkmark"), {QStringLiteral("vantle-screen-shared")}},
        {QStringLiteral("rectangle.inset.filled"), {QStringLiteral("vantle-layout-full")}},
        {QStringLiteral("rectangle.bottomthird.inset.filled"), {QStringLiteral("vantle-layout-lower-third")}},
        {QStringLiteral("rectangle.topthird.inset.filled"), {QStringLiteral("vantle-layout-upper-third")}},
        {QStringLiteral("rectangle.lefthalf.inset.filled"), {QStringLiteral("vantle-layout-left")}},
        {QStringLiteral("rectangle.righthalf.inset.filled"), {QStringLiteral("vantle-layout-right")}},
        {QStringLiteral("rectangle.center.inset.filled"), {QStringLiteral("vantle-layout-center")}},
        {QStringLiteral("rectangle.stack.badge.plus"), {QStringLiteral("vantle-cards-add")}},
        {QStringLiteral("photo"), {QStringLiteral("image-x-generic")}},
        {QStringLiteral("photo.on.rectangle"), {QStringLiteral("vantle-images")}},
        {QStringLiteral("photo.stack"), {QStringLiteral("vantle-images")}},
        {QStringLiteral("photo.badge.plus"), {QStringLiteral("vantle-image-add")}},
        {QStringLiteral("folder"), {QStringLiteral("document-open-folder")}},
        {QStringLiteral("folder.badge.plus"), {QStringLiteral("folder-new")}},
        {QStringLiteral("doc"), {QStringLiteral("text-x-generic")}},
        {QStringLiteral("magnifyingglass"), {QStringLiteral("system-search")}},
        {QStringLiteral("person"), {QStringLiteral("avatar-default")}},
        {QStringLiteral("person.and.background.dotted"), {QStringLiteral("vantle-green-screen")}},
        {QStringLiteral("eye"), {QStringLiteral("view-visible")}},
        {QStringLiteral("text.cursor"), {QStringLiteral("insert-text")}},
        {QStringLiteral("text.badge.plus"), {QStringLiteral("vantle-text-add")}},
        {QStringLiteral("text.justify"), {QStringLiteral("format-justify-left")}},
        {QStringLiteral("t.square"), {QStringLiteral("vantle-text-box")}},
        {QStringLiteral("list.bullet"), {QStringLiteral("view-list-bullet")}},
        {QStringLiteral("list.bullet.rectangle"), {QStringLiteral("vantle-list-box")}},
        {QStringLiteral("quote.opening"), {QStringLiteral("vantle-quote")}},
        {QStringLiteral("character.bubble"), {QStringLiteral("vantle-speech")}},
        {QStringLiteral("staroflife"), {QStringLiteral("vantle-asterisk")}},
        {QStringLiteral("star"), {QStringLiteral("starred")}},
        {QStringLiteral("star.square.on.square"), {QStringLiteral("vantle-templates")}},
        {QStringLiteral("wand.and.stars"), {QStringLiteral("vantle-magic-wand")}},
        {QStringLiteral("paintbrush"), {QStringLiteral("vantle-brush")}},
        {QStringLiteral("point.fill.topleft.down.curvedto.point.fill.bottomright.up"), {QStringLiteral("vantle-laser")}},
        {QStringLiteral("link"), {QStringLiteral("insert-link")}},
        {QStringLiteral("keyboard"), {QStringLiteral("input-keyboard")}},
        {QStringLiteral("hands.clap"), {QStringLiteral("vantle-applause")}},
        {QStringLiteral("hand.raised"), {QStringLiteral("vantle-raised-hand")}},
        {QStringLiteral("powerplug"), {QStringLiteral("vantle-plug")}},
        {QStringLiteral("ant"), {QStringLiteral("vantle-bug")}},
        {QStringLiteral("timeline.selection"), {QStringLiteral("vantle-trim")}},
        {QStringLiteral("line.diagonal"), {QStringLiteral("vantle-slash")}},
    };
    return table;
}

} // namespace

// The ":/" prefix makes this a path in Qt's resource system rather than on disk, so it leads to
// pictures only once the resources have been registered. It must match the prefix the icons are
// stored under there.
QString SystemSymbol::shippedIconsPath() { return QStringLiteral(":/vantle/icons"); }

// Lists the table's own keys alone, not the longer names that resolve by shortening. QHash keeps
// no fixed order, so a caller that shows or compares the list has to sort it.
QStringList SystemSymbol::knownSymbols() { return symbolTable().keys(); }

// Tries the full name first, then drops one trailing part at a time until the table has an entry.
// "xmark.circle.fill" is not listed, but "xmark.circle" is, so the result is "edit-clear" followed
// by "xmark.circle.fill". An unlisted name such as "foo.bar" is tried as "foo" too and then
// returned alone. The result therefore has at least one element.
QStringList SystemSymbol::themeNames(const QString& symbolName)
{
    const auto& table = symbolTable();
    // Cuts at the last dot: position 12 in "xmark.circle.fill", then 5 in "xmark.circle". With no
    // dot left lastIndexOf() gives -1, which is raised to 0, so the name becomes empty and the
    // loop ends.
    for (QString name = symbolName; !name.isEmpty(); name.truncate(std::max<qsizetype>(name.lastIndexOf(u'.'), 0))) {
        const auto found = table.find(name);
        // Continuing still runs the loop's shortening step, so the next round tests the shorter
        // name.
        if (found == table.end()) continue;
        // A copy, because the table is shared by all callers and the append below must not alter
        // it.
        QStringList names = *found;
        // The name as asked for, not the shortened one, goes last. A theme that has an icon under
        // that very name can thus still serve it when none of the mapped names is found.
        names.append(symbolName);
        return names;
    }
    return {symbolName};
}

QIcon SystemSymbol::icon(const QString& symbolName)
{
    // The order of the list decides: "camera" takes "camera-photo" where it exists and
    // "camera-video" only otherwise. Checking each name first lets the search go on to the next
    // one instead of settling for an empty icon.
    for (const QString& name : themeNames(symbolName))
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    // A null icon produces a null pixmap, which is the case tinted() tests for.
    return {};
}

QPixmap SystemSymbol::tinted(const QString& symbolName, int size, const QColor& colour, qreal scale)
{
    // The size is in logical pixels and the scale is the device pixel ratio: size 16 at scale 2
    // asks for up to 32 x 32 real pixels.
    QPixmap pixmap = icon(symbolName).pixmap(QSize(size, size), scale);
    // A painter cannot be started on a null pixmap, so an unknown symbol returns here and the
    // caller gets the null pixmap.
    if (pixmap.isNull()) return pixmap;
    // Pixmaps share their data until one is changed. Starting the painter detaches this one, so a
    // copy held in the icon cache keeps its own colours.
    QPainter painter(&pixmap);
    // Keeps the icon's shape and replaces its colour: each pixel takes the fill colour weighted by
    // the alpha already there. Clear pixels stay clear and a half-transparent edge becomes
    // half-transparent colour. The default mode would cover the icon with a solid rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // rect() counts real pixels while the painter works in logical ones, so at scale 2 the
    // rectangle reaches past the pixmap's edges. The excess is clipped and the whole picture is
    // covered.
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

} // namespace vantle
