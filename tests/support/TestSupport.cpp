#include "tests/support/TestSupport.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QThread>

namespace vantle::test {

QString fixturePath(const QString& name)
{
    return QDir(QStringLiteral(VANTLE_FIXTURES_DIR_STR)).filePath(name);
}

QByteArray readFixture(const QString& name)
{
    QFile f(fixturePath(name));
    // A fixture that cannot be opened looks the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool spinUntil(const std::function<bool()>& done, int maxMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds even with maxMs
    // 0.
    while (!done()) {
        if (t.elapsed() > maxMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void spinEvents()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool writeProgram(const QString& path, const QString& script)
{
    QFile program(path);
    if (!program.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray text = script.toUtf8();
    const bool written = program.write(text) == text.size();
    // Closed first because Linux refuses to run a file still open for writing.
    program.close();
    return written && program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Replaces PATH rather than extending it, for the whole process, so nested scopes must end in
// reverse order.
OnlyOnPath::OnlyOnPath(const QString& folder) : saved_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder)); }

OnlyOnPath::~OnlyOnPath() { qputenv("PATH", saved_); }

bool dropURLs(QObject* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the events and their data can live on the stack.
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

LogCapture::LogCapture()
{
    setLogSink([this](const QString& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

// The sink captures `this`, so it is removed before the members go.
LogCapture::~LogCapture() { setLogSink(nullptr); }

bool LogCapture::contains(const QString& text) const
{
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.contains(text)) return true;
    return false;
}

int LogCapture::count(const QString& text) const
{
    std::lock_guard lock(mutex_);
    // Counts matching lines, not occurrences within them.
    return int(lines_.filter(text).size());
}

QString LogCapture::unsafeLine(qsizetype limit) const
{
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_) {
        // With limit 80, a line of 200 comes back as its first 80 characters and "... (200
        // characters)"; one of exactly 80 goes on to the control check, which tabs and newlines
        // fail too.
        if (l.size() > limit) return l.left(limit) + QStringLiteral("... (%1 characters)").arg(l.size());
        for (const QChar c : l)
            if (c.category() == QChar::Other_Control) return l;
    }
    return {};
}

} // namespace vantle::test
