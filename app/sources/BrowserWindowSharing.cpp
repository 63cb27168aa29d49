/*
 * Asks the desktop for its default browser once per process and passes web pages to it. The first
 * look-up starts the tool, later ones join the waiting list, and answerAll() serves them together
 * when the run ends, fails to start or is killed at the time limit. From then on each look-up is
 * answered from the kept result.
 */
#include "app/sources/BrowserWindowSharing.h"

#include "app/control/DesktopOpener.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace vantle {

std::optional<QString> BrowserWindowSharing::identifierFromAnswer(const QByteArray& answer)
{
    // The tool's answer ends in a newline, which would hide the suffix. An answer of just
    // ".desktop" is left empty by the chop and gives nothing.
    QString id = QString::fromUtf8(answer).trimmed();
    if (id.endsWith(QLatin1String(".desktop"))) id.chop(8);
    // One desktop-entry id, nothing else: no path, no blanks.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char(' '))) return std::nullopt;
    return id;
}

namespace {

struct BrowserLookUp {
    // The outer optional tells whether a run has ended, the inner one whether it named a browser.
    // A failed run is therefore kept too and not tried again.
    std::optional<std::optional<QString>> answer;   // once known
    QPointer<QProcess> running;
    std::vector<std::pair<QPointer<QObject>, BrowserWindowSharing::BrowserAnswer>> waiting;
};

BrowserLookUp& lookUp()
{
    static BrowserLookUp state;
    return state;
}

void answerAll(std::optional<QString> identifier)
{
    BrowserLookUp& state = lookUp();
    // Set before the callbacks run, so one that asks again goes through the timer instead of
    // adding to the waiting list.
    state.answer = identifier;
    auto waiting = std::move(state.waiting);
    state.waiting.clear();
    for (auto& [context, done] : waiting)
        if (context) done(identifier);
}

} // namespace

void BrowserWindowSharing::lookUpDefaultBrowser(QObject* context, BrowserAnswer done, int timeoutMs)
{
    BrowserLookUp& state = lookUp();
    if (state.answer) {
        // Known already: answered on the event loop all the same, as the first asks are.
        QTimer::singleShot(0, context, [done = std::move(done), answer = *state.answer] { done(answer); });
        return;
    }
    // Queued before the check for a run, so that a call made meanwhile is answered by that run.
    state.waiting.emplace_back(context, std::move(done));
    if (state.running) return;

    auto* process = new QProcess(qApp);
    state.running = process;
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    // A killed process still sends finished(), but as a crash exit, so the waiting callers get
    // nothing.
    QObject::connect(limit, &QTimer::timeout, process, [process] { process->kill(); });
    QObject::connect(process, &QProcess::finished, process, [process](int exitCode, QProcess::ExitStatus status) {
        const bool answered = status == QProcess::NormalExit && exitCode == 0;
        const auto identifier = answered ? identifierFromAnswer(process->readAllStandardOutput().left(4096)) : std::nullopt;
        process->deleteLater();
        answerAll(identifier);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        // A tool that never started sends no finished(); one that was killed does.
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        answerAll(std::nullopt);
    });
    process->start(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    limit->start(timeoutMs);
}

bool BrowserWindowSharing::open(const QUrl& url)
{
    // Only web pages go to the browser: anything else would run whatever handles it.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return false;
    return DesktopOpener::open(url);
}

QPointer<QWindow> BrowserWindowSharing::keepOurWindowInFront(const std::function<void()>& work)
{
    // Guarded, since the window may be destroyed while `work` runs; the result is then null.
    QPointer<QWindow> ours = QGuiApplication::focusWindow();
    work();
    if (ours) ours->requestActivate();
    return ours;
}

} // namespace vantle
