/*
 * Talks to the desktop through command-line tools: swaymsg's JSON tree is flattened into the list
 * of this process's windows, grim's output is loaded as an image, and a long-running wtype
 * supplies key events. The queries start a fresh program and block until it ends, and a failed
 * program yields an empty list or a null image. The keyboard instead runs beside the test, which
 * must process events to notice its keys.
 */
#include "tests/support/WaylandDesktop.h"

#include "tests/support/Prerequisites.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace vantle::test {
namespace {

// A program that cannot start, crashes, exits non-zero or outlasts the 30 seconds gives the same
// empty bytes, which the callers' parsers turn into an empty tree or a null image.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A loaded machine may take seconds to start a program.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

QRect rectOf(const QJsonObject& object)
{
    return QRect(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt(),
                 object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
}

// Walks the tree depth first. `floating` is handed down: below a floating_nodes list everything
// counts as floating, the tiled children of a floating container included.
void collect(const QJsonObject& node, bool floating, qint64 pid, QList<WaylandDesktop::Window>& found)
{
    if (node.contains(QStringLiteral("app_id")) && node.value(QStringLiteral("pid")).toInteger() == pid) {
        // The node's rect includes sway's title bar and border; the window's own area is
        // the content rectangle inside it.
        const QRect outer = rectOf(node.value(QStringLiteral("rect")).toObject());
        const QRect inner = rectOf(node.value(QStringLiteral("window_rect")).toObject());
        // window_rect is relative to rect, hence the shift: a rect at 100,50 with a window_rect at
        // 2,25 puts the content at 102,75 on the output.
        found.append({node.value(QStringLiteral("name")).toString(), inner.translated(outer.topLeft()), floating,
                      node.value(QStringLiteral("fullscreen_mode")).toInt() != 0});
    }
    for (const QJsonValue child : node.value(QStringLiteral("nodes")).toArray())
        collect(child.toObject(), floating, pid, found);
    for (const QJsonValue child : node.value(QStringLiteral("floating_nodes")).toArray())
        collect(child.toObject(), true, pid, found);
}

} // namespace

QString WaylandDesktop::missing()
{
    if (const QString programs = missingPrograms({QStringLiteral("swaymsg"), QStringLiteral("grim"), QStringLiteral("wtype")}); !programs.isEmpty())
        return programs;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) return {};
    return missingDriver(QStringLiteral("a Wayland desktop; scripts/test runs these tests under scripts/wayland-session"),
                         QStringLiteral("sway"));
}

QList<WaylandDesktop::Window> WaylandDesktop::windows()
{
    QList<Window> found;
    const QJsonDocument tree =
        QJsonDocument::fromJson(run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")}));
    collect(tree.object(), false, QCoreApplication::applicationPid(), found);
    return found;
}

std::optional<WaylandDesktop::Window> WaylandDesktop::window(const QString& title)
{
    for (const Window& window : windows())
        if (window.title == title) return window;
    return std::nullopt;
}

WaylandDesktop::Keyboard::Keyboard() : typist_(std::make_unique<QProcess>())
{
    QStringList arguments;
    // 3000 rounds with a 100 ms pause each last at least five minutes, so the input normally goes
    // on until the destructor kills wtype.
    for (int i = 0; i < 3000; ++i) arguments << QStringLiteral("-k") << QStringLiteral("Shift_L") << QStringLiteral("-s") << QStringLiteral("100");
    typist_->start(QStringLiteral("wtype"), arguments);
}

WaylandDesktop::Keyboard::~Keyboard()
{
    typist_->kill();
    typist_->waitForFinished(30000);
}

bool WaylandDesktop::Keyboard::waitUntilTyping()
{
    // On the application object the filter sees the key events of the whole process and passes
    // them on. It lives in this stack frame, so it has to be removed before returning.
    struct Watch : QObject {
        bool* typed;
        explicit Watch(bool* t) : typed(t) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) *typed = true;
            return QObject::eventFilter(watched, event);
        }
    } watch(&typed_);
    QCoreApplication::instance()->installEventFilter(&watch);
    // The wait also ends, with true, once wtype has stopped and no further key can come, so typed_
    // decides the result.
    const bool typing = QTest::qWaitFor([this] { return typed_ || typist_->state() == QProcess::NotRunning; }, 20000);
    QCoreApplication::instance()->removeEventFilter(&watch);
    return typing && typed_;
}

QImage WaylandDesktop::capture(const QRect& rect)
{
    // A rect at 10,20 of 300 by 200 becomes "10,20 300x200".
    const QString geometry = QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    QImage image;
    image.loadFromData(run(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-g"),
                                                    geometry, QStringLiteral("-")}),
                       "PPM");
    return image;
}

int WaylandDesktop::colourCount(const QImage& image, int limit)
{
    QSet<QRgb> colours;
    // In RGB32 each pixel is one QRgb, which lets the scan lines be read as such.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height() && colours.size() < limit; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && colours.size() < limit; ++x) colours.insert(line[x]);
    }
    return int(colours.size());
}

} // namespace vantle::test
