// Text from outside the process (a peer's reply, the argument of a URL command) as a log
// line may show it: bounded, so that a large reply does not fill the log, and with
// control characters escaped, so that a newline cannot forge a log line nor an escape
// sequence drive the terminal that shows the log.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vantle {

// The first `limit` characters of `text`, "…" after them when there were more. Newline,
// carriage return and tab are written \n, \r and \t, other control characters \xHH,
// invisible format characters and line separators \u{HHHH}, and a backslash \\.
QString logExcerpt(QStringView text, qsizetype limit = 200);
// The same of UTF-8 bytes, of which only the start is decoded.
QString logExcerpt(const QByteArray& utf8, qsizetype limit = 200);

} // namespace vantle
