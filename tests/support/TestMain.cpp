// Shared main of the test executables: an application object (offscreen unless a display
// is chosen; a QApplication only for tests of views), a private user-defaults file, so
// tests never touch the user's settings, and the same faces and data folders on every
// machine whatever it has installed. The programs the tests start inherit all of it.
#ifdef VANTLE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include "platform/core/Sanitizers.h"
#include "platform/core/ThreadPriority.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The faces fonts-dejavu-core installs (scripts/setup-deps): every text the tests draw,
// and every reference picture, is made with them.
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu";
const char* const kFontFiles[] = {"DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                  "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf"};
const char* const kFamilies[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};

// A fontconfig configuration that knows those files alone, renders them as Debian does by
// default (antialiased, slight hinting, none below 7.5 pixels, synthetic oblique and bold)
// and sends the generic families to them. "monospace" goes to a proportional face on
// purpose, as on a desktop whose monospaced face declares no spacing: the product's
// monospaced text must find a fixed-pitch family all the same.
QByteArray fontConfiguration(const QString& cacheFolder)
{
    const QString folder = QString::fromLatin1(kFontFolder);
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n"
                                  "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                                  "  <selectfont>\n    <rejectfont><glob>%1/*</glob></rejectfont>\n    <acceptfont>\n")
                       .arg(folder, cacheFolder);
    for (const char* file : kFontFiles) text += QStringLiteral("      <glob>%1/%2</glob>\n").arg(folder, QLatin1String(file));
    text += QStringLiteral("    </acceptfont>\n  </selectfont>\n");

    const std::pair<const char*, const char*> spellings[] = {
        {"mono", "monospace"}, {"sans serif", "sans-serif"}, {"sans", "sans-serif"}, {"system ui", "system-ui"}};
    for (const auto& [written, generic] : spellings)
        text += QStringLiteral("  <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>%1</string></test>"
                               "<edit name=\"family\" mode=\"assign\" binding=\"same\"><string>%2</string></edit></match>\n")
                    .arg(QLatin1String(written), QLatin1String(generic));
    const std::pair<const char*, const char*> generics[] = {
        {"sans-serif", "DejaVu Sans"}, {"system-ui", "DejaVu Sans"}, {"serif", "DejaVu Serif"}, {"monospace", "DejaVu Sans"}};
    for (const auto& [generic, family] : generics)
        text += QStringLiteral("  <alias binding=\"same\"><family>%1</family><prefer><family>%2</family></prefer></alias>\n")
                    .arg(QLatin1String(generic), QLatin1String(family));
    // A family the machine lacks falls back to sans-serif.
    text += QStringLiteral(R"(  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <match target="pattern">
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
)");
    for (const char* family : kFamilies)
        text += QStringLiteral("  <match target=\"font\"><test name=\"family\"><string>%1</string></test>"
                               "<test compare=\"less\" name=\"pixelsize\"><double>7.5</double></test>"
                               "<edit name=\"hinting\"><bool>false</bool></edit></match>\n")
                    .arg(QLatin1String(family));
    text += QStringLiteral(R"(  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)");
    return text.toUtf8();
}

void useTestFonts(const QDir& home)
{
    for (const char* file : kFontFiles) {
        if (!QFileInfo::exists(QDir(QString::fromLatin1(kFontFolder)).filePath(QString::fromLatin1(file)))) {
            std::fprintf(stderr, "%s/%s is missing: the tests draw text with it (apt-get install fonts-dejavu-core)\n",
                         kFontFolder, file);
            break;
        }
    }
    const QString path = home.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fontConfiguration(home.filePath(QStringLiteral("fontconfig")))) < 0) {
        std::fprintf(stderr, "cannot write the tests' font configuration %s\n", qPrintable(path));
        std::exit(1);
    }
    file.close();
    setenv("FONTCONFIG_FILE", QFile::encodeName(path).constData(), 1);
}

// The data folders without those that hold an installed copy of the program: the tests use
// the build tree's data files and their own folders, never what is installed.
void hideInstalledData(const QDir& home)
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");   // the XDG default
    QStringList kept;
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (!QFileInfo(QDir(dir).filePath(QStringLiteral("vantle-kestrune"))).exists()) kept << dir;
    // An empty list would mean the default again.
    if (kept.isEmpty()) kept << home.filePath(QStringLiteral("no-data"));
    setenv("XDG_DATA_DIRS", QFile::encodeName(kept.join(u':')).constData(), 1);
}

// A test that draws on and captures an X display has one to itself. Under scripts/test,
// CTest grants it one of the displays started there ("id:<number>,slots:1"); run without
// that, it waits until no other such test holds the display in DISPLAY, and keeps it for
// as long as it runs (the lock goes with the process, and not to the programs it starts).
void takeOwnDisplay()
{
    if (!std::getenv("VANTLE_TEST_OWN_DISPLAY")) return;
    unsetenv("VANTLE_TEST_OWN_DISPLAY");
    if (const char* granted = std::getenv("CTEST_RESOURCE_GROUP_0_X_DISPLAYS")) {
        const std::string text(granted);
        const auto start = text.find("id:");
        const auto end = text.find(',', start);
        if (start != std::string::npos) {
            const std::string display = ":" + text.substr(start + 3, end == std::string::npos ? end : end - start - 3);
            setenv("DISPLAY", display.c_str(), 1);
            return;
        }
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    std::string name(display);
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string path = "/tmp/.vantle-test-display-" + std::to_string(getuid()) + "-" + name + ".lock";
    const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        std::fprintf(stderr, "cannot lock %s; this test may overlap another on the display\n", path.c_str());
}

} // namespace

#if defined(VANTLE_THREAD_SANITIZER)
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

// Qt starts a child process vfork-style, clone(CLONE_VM | CLONE_VFORK): the child runs in
// the parent's memory, on the parent thread's state, until it execs. ThreadSanitizer's
// clone interceptor takes every clone for a fork and does its after-fork bookkeeping in the
// child, so in a process with threads it lands on the launching thread itself: from the
// first QProcess on, that thread's locks and waits (pw_thread_loop_lock, say) no longer
// count as synchronisation, and the sanitizer's own locks are released twice. Such clones
// go straight to the C library, which is what they are: a vfork; any other clone still goes
// through the sanitizer. Defined here, in the executable, it comes before the sanitizer's.
extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    auto* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto sanitized = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    static const auto direct =
        reinterpret_cast<Clone>(dlsym(dlopen("libc.so.6", RTLD_NOLOAD | RTLD_LAZY), "clone"));
    const bool vforkLike = (flags & CLONE_VM) && (flags & CLONE_VFORK);
    return (vforkLike ? direct : sanitized)(function, stack, flags, argument, parentTid, tls, childTid);
}
#endif

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    takeOwnDisplay();
    QTemporaryDir temporary;
    const QDir home(temporary.path());
    setenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", home.filePath("cache").toLocal8Bit().constData(), 1);
    setenv("XDG_STATE_HOME", home.filePath("state").toLocal8Bit().constData(), 1);
    setenv("VANTLE_DEFAULTS_FILE", home.filePath("defaults.json").toLocal8Bit().constData(), 1);
    useTestFonts(home);
    hideInstalledData(home);
    // Frame threads stay at normal priority here: tests run many at once as root.
    vantle::ThreadPriority::setRaising(false);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
