// Reads the text of a cube file piece by piece, as it comes from the file, so that a large
// table is never held as text: UTF-8 bytes (or text) are split into lines at every line
// break (a carriage return and a line feed each end a line), the first line starting with
// "LUT_3D_SIZE" gives N (its second space-separated piece, a decimal integer) and every
// later line of exactly three numbers (pieces split at spaces; pieces that are not numbers
// are dropped) is a row, each value times 255 truncated to a byte. What it reads is outside
// input: every failure throws CodingError with the reason, and a table it gives is whole
// (exactly N³ entries of red, green, blue and 255, 1 <= N <= LookupTable::kLargestDimension).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace vantle {

class CubeParser {
public:
    // The longest line read: title, domain and comment lines are short, rows shorter still.
    static constexpr qsizetype kLongestLine = 64 * 1024;
    // The largest file read: the rows of a 256³ table at 48 bytes each (three values of ten
    // decimals with a carriage return and a line feed), and 1 MiB of other lines.
    static constexpr qint64 kLargestFileSize = qint64(256) * 256 * 256 * 48 + 1024 * 1024;

    struct Table {
        QByteArray data;
        int dimension = 0;
    };

    // The next piece of the file's bytes; a character may be split between two pieces.
    void addBytes(QByteArrayView utf8);
    // The next piece of the file's text.
    void addText(QStringView text);
    // The table, once the whole file was added. Throws when there is no size line, N is
    // not an integer in 1...256, a value is not a finite number in the byte range (value x
    // 255 in (-1, 256)), the row count is not N³ or the bytes were not UTF-8.
    Table finish();

private:
    void addLine(QStringView line);
    void addRow(QStringView line);

    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pendingLine_;           // the text after the last line break so far
    qint64 lineNumber_ = 0;
    qint64 dimension_ = 0;
    qint64 entries_ = 0;
    qint64 rows_ = 0;
    QByteArray data_;
};

} // namespace vantle
