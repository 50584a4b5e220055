/*
 * Converts tapes between file bytes and window text. Reading settles an encoding, which the other
 * functions need back to rebuild the same bytes. Saving and feeding the reader share one encoder,
 * so byte offsets the reader reports can be mapped back to columns.
 */
#include "workspace/TapeFile.h"

#include "files/SafeWrite.h"
#include "settings/FileLimits.h"
#include "simulator/NivorInOut.h"

#include <QFile>
#include <QStringDecoder>

QString DecodeTape(const QByteArray &bytes, TapeEncoding &encoding) {
    // Line ends and the byte-order mark follow the reader's own rule for a file.
    const QByteArray lines =
        QByteArray::fromStdString(NivorInOut::TapeTextFromFile(bytes.toStdString()));
    // Stateless makes a sequence cut off at the end an error, so such a file falls through to
    // Latin-1 rather than losing its last bytes.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(lines);
    if (!utf8.hasError()) {
        encoding =
            bytes.startsWith("\xEF\xBB\xBF") ? TapeEncoding::Utf8WithBom : TapeEncoding::Utf8;
        return text;
    }
    // Bytes that are not UTF-8 are kept one character each rather than replaced, so
    // that saving can give them back.
    encoding = TapeEncoding::Latin1;
    return QString::fromLatin1(lines);
}

QByteArray EncodeTape(const QString &text, TapeEncoding encoding) {
    return encoding == TapeEncoding::Latin1 ? text.toLatin1() : text.toUtf8();
}

// Call this before encoding edited text: é (U+00E9) leaves Latin-1 in place, but € (U+20AC) would
// be lost in it.
TapeEncoding EncodingFor(const QString &text, TapeEncoding encoding) {
    if (encoding == TapeEncoding::Latin1)
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return TapeEncoding::Utf8;
    return encoding;
}

std::string ReaderText(const QString &text, TapeEncoding encoding) {
    return NivorInOut::TapeTextFromFile(EncodeTape(text, encoding).toStdString());
}

int ColumnOfByte(const QString &line, int byte, TapeEncoding encoding) {
    if (encoding == TapeEncoding::Latin1)
        return static_cast<int>(qBound(qsizetype(0), qsizetype(byte), line.size()));
    int bytes = 0;
    for (int i = 0; i < line.size(); ++i) {
        const char16_t unit = line.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < line.size() &&
                          QChar::isLowSurrogate(line.at(i + 1).unicode());
        // In "aé€" the characters take 1, 2 and 3 bytes, so byte 4 lies in the third: column 2. An
        // unpaired surrogate counts 3, the length of the replacement character toUtf8 writes.
        const int length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : pair ? 4 : 3;
        if (byte < bytes + length)
            return i;
        bytes += length;
        if (pair)
            ++i;
    }
    return static_cast<int>(line.size());
}

bool ReadTapeFile(const QString &path, QString &text, TapeEncoding &encoding, QString &error,
                  qint64 maxBytes) {
    QByteArray bytes;
    // On failure text and encoding keep their former values.
    if (FileLimits::ReadRegularFile(path, maxBytes, bytes, error) != FileLimits::ReadResult::Read)
        return false;
    text = DecodeTape(bytes, encoding);
    return true;
}

bool WriteTapeFile(const QString &path, const QString &text, TapeEncoding encoding,
                   QString &error) {
    QByteArray bytes;
    if (encoding == TapeEncoding::Utf8WithBom)
        bytes = "\xEF\xBB\xBF";
    // Empty text gets no LF, otherwise an empty tape would be saved as one blank line.
    if (!text.isEmpty())
        bytes += EncodeTape(text + QLatin1Char('\n'), encoding);
    std::string reason;
    if (SafeWrite::WriteFile(QFile::encodeName(path).toStdString(), bytes.toStdString(), reason))
        return true;
    error = QString::fromLocal8Bit(reason);
    return false;
}
