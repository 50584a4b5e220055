// The preferences file: INI text kept line by line, so that lines it does not know
// survive a read and a write. Section and key names match in any letter case; a key
// written again keeps its place and its spelling, a new key goes to the end of its
// section, a new section to the end of the file, and no key is ever deleted.
#pragma once

#include "settings/FileLimits.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

class NivorIni {
  public:
    // A file that does not exist reads as empty; so does one that is not a regular file
    // or is larger than maxBytes, and Unread() then says why.
    explicit NivorIni(const QString &path, qint64 maxBytes = FileLimits::PREFERENCES_BYTES);
    // Writes the file if anything was written to it since it was last written.
    ~NivorIni();
    NivorIni(const NivorIni &) = delete;
    NivorIni &operator=(const NivorIni &) = delete;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // An absent value, or one that is not a whole number, gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // An absent or empty value gives def; otherwise true exactly when it begins with "1".
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Writes the file whole or not at all (SafeWrite), making its folder if need be, and
    // only when it is no larger than the constructor reads.
    // False with the system's reason in error when that failed. A file too large to read
    // is left as it is, as the start told: writing it would lose what was not read. So is
    // one that is no regular file (a pipe, a folder), /dev/null apart.
    bool UpdateFile(QString &error);
    // UpdateFile, telling the user in an error box when it failed.
    bool UpdateFileOrReport(QWidget *parent);

    // Why a file that is there was not read (empty when it was read, or is absent, or is
    // /dev/null, which keeps no settings by design).
    QString Unread() const { return UnreadReason; }

  private:
    // The line of the section's header, or -1.
    int SectionLine(const QString &section) const;
    // The line of the key in the section starting after line header, or -1.
    int KeyLine(int header, const QString &key) const;
    bool Value(const QString &section, const QString &key, QString &value) const;
    // The line of each key, by section and key with letter case folded, as SectionLine and
    // KeyLine would find it: a file of many lines is read by many keys without a search each.
    void BuildIndex() const;

    QString Path;
    qint64 MaxBytes; // what is read; more is never written
    QStringList Lines;
    // For each line, its bytes when they are not UTF-8 and it was not written since.
    QList<QByteArray> KeptBytes;
    bool Changed = false;
    QString UnreadReason;
    bool LeaveAsItIs = false;
    mutable QHash<QString, int> Index;
    mutable bool IndexBuilt = false;
};
