// A plain-text editor in a process of its own, for the clipboard tests: it copies and
// pastes through the desktop's clipboard as any text editor does. Commands arrive one a
// line on standard input, texts travel as base64:
//   copy <text>   puts <text> into the editor, selects it all and copies it
//   paste         empties the editor, pastes, and answers "text <text>"
// Each command is answered with a line; the editor stays up (owning what it copied)
// until its input closes.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit editor;
    editor.show();
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        const QString command = QString::fromStdString(line);
        if (command.startsWith(QLatin1String("copy "))) {
            editor.setPlainText(QString::fromUtf8(QByteArray::fromBase64(command.mid(5).toLatin1())));
            editor.selectAll();
            editor.copy();
            std::cout << "copied" << std::endl;
        } else if (command == QLatin1String("paste")) {
            editor.clear();
            editor.paste();
            std::cout << "text " << editor.toPlainText().toUtf8().toBase64().toStdString() << std::endl;
        } else {
            std::cout << "unknown" << std::endl;
        }
    });
    return app.exec();
}
