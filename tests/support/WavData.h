// The sample bytes of a WAV file as pw-record writes it: its "data" chunk, found by walking
// the RIFF chunks. A recorder stopped by a signal may leave the chunk's size unset (zero
// or "unknown"), and one cut short leaves fewer bytes than it says: then the rest of the
// file. Empty where there is no data chunk.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

namespace vantle::test {

inline QByteArrayView wavData(const QByteArray& file)
{
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArrayView id(file.constData() + at, 4);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        at += 8;
        if (id == "data") {
            const qsizetype rest = file.size() - at;
            const bool unset = size == 0 || size == 0xffffffffu || qsizetype(size) > rest;
            return QByteArrayView(file.constData() + at, unset ? rest : qsizetype(size));
        }
        at += qsizetype(size) + qsizetype(size & 1);
    }
    return {};
}

} // namespace vantle::test
