#include "settings/NivorIni.h"

#include "files/SafeWrite.h"
#include "settings/NivorSeams.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>

namespace {

bool IsSection(const QString &line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString SectionName(const QString &line) {
    const QString trimmed = line.trimmed();
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// A key line's name, or an empty text for a blank line, a comment or other text.
QString KeyName(const QString &line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString trimmed = line.trimmed();
    if (equals < 0 || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return QString();
    return line.left(equals).trimmed();
}

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

NivorIni::NivorIni(const QString &path, qint64 maxBytes) : Path(path), MaxBytes(maxBytes) {
    QByteArray bytes;
    QString error;
    const FileLimits::ReadResult result = FileLimits::ReadRegularFile(path, maxBytes, bytes, error);
    if (result == FileLimits::ReadResult::NotAFile &&
        QFileInfo(path).canonicalFilePath() == QLatin1String("/dev/null"))
        return;
    if (result != FileLimits::ReadResult::Read) {
        if (result != FileLimits::ReadResult::Absent)
            UnreadReason = error;
        // A pipe would hold the writer until something read it, and a folder or device is
        // no place for settings.
        LeaveAsItIs = result == FileLimits::ReadResult::TooLarge ||
                      result == FileLimits::ReadResult::NotAFile;
        return;
    }
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the last line's end
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A line that is not UTF-8 is kept as its bytes, so that writing gives it back as it
        // was rather than one replacement character, three bytes, for each stray byte.
        const bool utf8 = QByteArrayView(line).isValidUtf8();
        Lines.append(utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line));
        KeptBytes.append(utf8 ? QByteArray() : line);
    }
}

// The program's writers save with UpdateFileOrReport; this catches a writer that did not.
NivorIni::~NivorIni() {
    QString error;
    if (Changed)
        UpdateFile(error);
}

int NivorIni::SectionLine(const QString &section) const {
    for (int i = 0; i < Lines.size(); ++i)
        if (IsSection(Lines[i]) && Same(SectionName(Lines[i]), section))
            return i;
    return -1;
}

int NivorIni::KeyLine(int header, const QString &key) const {
    for (int i = header + 1; i < Lines.size() && !IsSection(Lines[i]); ++i)
        if (Same(KeyName(Lines[i]), key))
            return i;
    return -1;
}

// Keys of a section whose name came before belong to no section that can be read.
void NivorIni::BuildIndex() const {
    Index.clear();
    QSet<QString> sections;
    QString section;
    bool readable = false;
    for (int i = 0; i < Lines.size(); ++i) {
        if (IsSection(Lines[i])) {
            section = SectionName(Lines[i]).toCaseFolded();
            readable = !sections.contains(section);
            sections.insert(section);
            continue;
        }
        const QString key = KeyName(Lines[i]);
        if (!readable || key.isEmpty())
            continue;
        const QString name = section + QLatin1Char('\n') + key.toCaseFolded();
        if (!Index.contains(name))
            Index.insert(name, i);
    }
    IndexBuilt = true;
}

bool NivorIni::Value(const QString &section, const QString &key, QString &value) const {
    if (!IndexBuilt)
        BuildIndex();
    const auto found =
        Index.constFind(section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded());
    if (found == Index.constEnd())
        return false;
    const QString &line = Lines[found.value()];
    value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
    return true;
}

QString NivorIni::ReadString(const QString &section, const QString &key, const QString &def) const {
    QString value;
    return Value(section, key, value) ? value : def;
}

int NivorIni::ReadInteger(const QString &section, const QString &key, int def) const {
    QString value;
    if (!Value(section, key, value))
        return def;
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok ? number : def;
}

bool NivorIni::ReadBool(const QString &section, const QString &key, bool def) const {
    QString value;
    if (!Value(section, key, value) || value.isEmpty())
        return def;
    return value.front() == QLatin1Char('1');
}

void NivorIni::WriteString(const QString &section, const QString &key, const QString &value) {
    Changed = true;
    IndexBuilt = false; // lines come and move
    int header = SectionLine(section);
    if (header < 0) {
        if (!Lines.isEmpty() && !Lines.last().trimmed().isEmpty())
            Lines.append(QString());
        Lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        Lines.append(key + QLatin1Char('=') + value);
        KeptBytes.resize(Lines.size());
        return;
    }
    const int line = KeyLine(header, key);
    if (line >= 0) {
        const QString &old = Lines[line];
        Lines[line] = old.left(old.indexOf(QLatin1Char('=')) + 1) + value;
        KeptBytes[line].clear(); // its key, which matched ours, is ASCII
        return;
    }
    // After the section's last line that is not blank: the blank line before the next
    // section stays where it is.
    int last = header;
    for (int i = header + 1; i < Lines.size() && !IsSection(Lines[i]); ++i)
        if (!Lines[i].trimmed().isEmpty())
            last = i;
    Lines.insert(last + 1, key + QLatin1Char('=') + value);
    KeptBytes.insert(last + 1, QByteArray());
}

void NivorIni::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void NivorIni::WriteBool(const QString &section, const QString &key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool NivorIni::UpdateFile(QString &error) {
    Changed = false; // a failed write is the caller's to report, not tried again at the end
    if (LeaveAsItIs)
        return true; // kept whole, as the start told
    QByteArray bytes;
    for (int i = 0; i < Lines.size(); ++i)
        bytes += (KeptBytes[i].isEmpty() ? Lines[i].toUtf8() : KeptBytes[i]) + '\n';
    // What the program writes it must read at its next start.
    if (bytes.size() > MaxBytes) {
        error = QStringLiteral("they would take %1 bytes, more than the %2 the program reads "
                               "at its start. The file is left as it was.")
                    .arg(bytes.size())
                    .arg(FileLimits::SizeText(MaxBytes));
        return false;
    }
    const std::filesystem::path path(QFile::encodeName(Path).toStdString());
    std::error_code made;
    if (path.has_parent_path()) // ~/.local may not exist yet
        std::filesystem::create_directories(path.parent_path(), made);
    std::string reason = made.message();
    if (!made && SafeWrite::WriteFile(path.string(), bytes.toStdString(), reason))
        return true;
    error = QString::fromLocal8Bit(reason);
    return false;
}

bool NivorIni::UpdateFileOrReport(QWidget *parent) {
    QString error;
    if (UpdateFile(error))
        return true;
    NivorSeams::ShowErrorBox(parent, QStringLiteral("Cannot save the preferences to ") + Path +
                                         QStringLiteral(": ") + error);
    return false;
}
