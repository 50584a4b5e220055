// The preferences file: INI text kept line by line, so that lines it does not know
// survive a read and a write. Section and key names match in any letter case; a key
// written again keeps its place and its spelling, a new key goes to the end of its
// section, a new section to the end of the file, and no key is ever deleted.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class NivorIni {
  public:
    // A file that does not exist reads as empty.
    explicit NivorIni(const QString &path);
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

    // Writes the file whole or not at all (SafeWrite), making its folder if need be.
    // False with the system's reason in error when that failed.
    bool UpdateFile(QString &error);
    // UpdateFile, telling the user in an error box when it failed.
    bool UpdateFileOrReport(QWidget *parent);

  private:
    // The line of the section's header, or -1.
    int SectionLine(const QString &section) const;
    // The line of the key in the section starting after line header, or -1.
    int KeyLine(int header, const QString &key) const;
    bool Value(const QString &section, const QString &key, QString &value) const;

    QString Path;
    QStringList Lines;
    bool Changed = false;
};
