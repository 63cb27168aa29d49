// The list of recently opened scripts on the landing window: one row per document with
// its thumbnail and name, a click opens it, the context menu shows its folder. It draws
// the observed RecentScripts as they were last refreshed.
#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vantle {

class RecentScripts;

class RecentScriptsList : public QWidget {
    Q_OBJECT
public:
    explicit RecentScriptsList(RecentScripts& recentScripts, QWidget* parent = nullptr);

    RecentScripts& recentScripts() const { return recentScripts_; }
    // The row of each URL, in list order.
    QList<QWidget*> rows() const { return rows_; }
    // Shown while the document controller has no recent documents, whatever the rows.
    QLabel* emptyHint() const { return emptyHint_; }

    // The file name without its last extension: "Talk.v2.vantle" shows as "Talk.v2".
    static QString title(const QUrl& url);
    static const QString showInFolderTitle;   // "&Show in Finder..."

    // What the row's actions do.
    static void open(const QUrl& url);
    static void showInFolder(const QUrl& url);

private:
    void rebuild(const QList<QUrl>& urls);
    QWidget* makeRow(const QUrl& url);

    RecentScripts& recentScripts_;
    QVBoxLayout* rowsLayout_;
    QList<QWidget*> rows_;
    QLabel* emptyHint_;
};

} // namespace vantle
