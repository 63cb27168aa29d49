// The desktop's handler for the URL schemes a test names, while alive: every URL of those
// schemes the program asks the desktop to open (QDesktopServices::openUrl) is kept here,
// and no other program is started.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vantle::test {

class OpenedURLs : public QObject {
    Q_OBJECT
public:
    // `opened`, when given, is told of each URL as the desktop is asked to open it.
    explicit OpenedURLs(QStringList schemes, std::function<void(const QUrl&)> opened = {});
    ~OpenedURLs() override;

    QList<QUrl> urls;

public slots:
    void take(const QUrl& url);

private:
    QStringList schemes_;
    std::function<void(const QUrl&)> opened_;
};

} // namespace vantle::test
