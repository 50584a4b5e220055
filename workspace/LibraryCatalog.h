// The two catalogues of the tapes folder: the subroutine library's categories and
// entries, and the post-mortem routines. Each is an INI file read through a small
// read-only interface, by the reader of the preferences file.
#pragma once

#include "settings/NivorIni.h"

#include <QList>
#include <QString>

// What the catalogues need of an INI reader: section and key names matched without
// regard to letter case, a missing key or an integer that cannot be read giving its
// default.
class CatalogSource {
  public:
    virtual ~CatalogSource() = default;
    virtual int ReadInteger(const QString &section, const QString &key, int deflt) const = 0;
    virtual QString ReadString(const QString &section, const QString &key,
                               const QString &deflt) const = 0;
};

// A catalogue file read through the preferences' INI reader, never written. A file
// that does not exist or cannot be read reads as empty; one that is there but was not
// read (too large, not a regular file) is noted for the start's message.
class CatalogIni : public CatalogSource {
  public:
    explicit CatalogIni(const QString &path);

    int ReadInteger(const QString &section, const QString &key, int deflt) const override {
        return ini.ReadInteger(section, key, deflt);
    }
    QString ReadString(const QString &section, const QString &key,
                       const QString &deflt) const override {
        return ini.ReadString(section, key, deflt);
    }

  private:
    NivorIni ini;
};

struct LibraryCategory {
    QString name;
    QStringList entries; // entry texts, in catalogue order
};

// The categories of the subroutine catalogue, in order; keys count from 1. Counts
// beyond FileLimits::CATALOG_CATEGORIES, or routines beyond CATALOG_ROUTINES in all,
// are cut there and noted.
QList<LibraryCategory> ReadSubroutineCatalog(const CatalogSource &catalog);
// The entry texts of the post-mortem catalogue, in order; keys count from 0; cut as above.
QStringList ReadPostmortemCatalog(const CatalogSource &catalog);

// A subroutine's code: the first two characters of its entry text and the third unless
// it is a blank. A text shorter than three characters is its own code, blanks trimmed.
QString SubroutineCode(const QString &entry);
// A post-mortem routine's code: the first three characters, a blank included.
QString PostmortemCode(const QString &entry);
