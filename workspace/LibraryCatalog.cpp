#include "workspace/LibraryCatalog.h"

#include <QFile>

namespace {

QString Slot(const QString &section, const QString &key) {
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

const QString ERROR_TEXT = QStringLiteral("Error");

} // namespace

CatalogIni::CatalogIni(const QString &path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        Parse(QString::fromUtf8(file.readAll()));
}

CatalogIni CatalogIni::FromText(const QString &text) {
    CatalogIni ini;
    ini.Parse(text);
    return ini;
}

void CatalogIni::Parse(const QString &text) {
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed(); // a CR of a CRLF line end too
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString slot = Slot(section, line.left(equals));
        if (!values.contains(slot))
            values.insert(slot, line.mid(equals + 1).trimmed());
    }
}

int CatalogIni::ReadInteger(const QString &section, const QString &key, int deflt) const {
    const auto found = values.constFind(Slot(section, key));
    if (found == values.constEnd())
        return deflt;
    bool ok = false;
    const int value = found->toInt(&ok);
    return ok ? value : deflt;
}

QString CatalogIni::ReadString(const QString &section, const QString &key,
                               const QString &deflt) const {
    return values.value(Slot(section, key), deflt);
}

QList<LibraryCategory> ReadSubroutineCatalog(const CatalogSource &catalog) {
    const QString CATEGORIES = QStringLiteral("Categories");
    const QString NUM = QStringLiteral("num");
    QList<LibraryCategory> categories;
    const int N = catalog.ReadInteger(CATEGORIES, NUM, 0);
    for (int i = 1; i <= N; ++i) {
        LibraryCategory category;
        category.name =
            catalog.ReadString(CATEGORIES, QLatin1Char('c') + QString::number(i), ERROR_TEXT);
        const int M = catalog.ReadInteger(category.name, NUM, 0);
        for (int j = 1; j <= M; ++j)
            category.entries << catalog.ReadString(
                category.name, QLatin1Char('s') + QString::number(j), ERROR_TEXT);
        categories << category;
    }
    return categories;
}

QStringList ReadPostmortemCatalog(const CatalogSource &catalog) {
    QStringList entries;
    // The count and the entries are spelled differently; letter case does not count.
    const int K =
        catalog.ReadInteger(QStringLiteral("Postmortem routines"), QStringLiteral("Num"), 0);
    for (int j = 0; j < K; ++j)
        entries << catalog.ReadString(QStringLiteral("Postmortem Routines"),
                                      QLatin1Char('f') + QString::number(j), ERROR_TEXT);
    return entries;
}

QString SubroutineCode(const QString &entry) {
    if (entry.size() < 3)
        return entry.trimmed();
    return entry.at(2) == QLatin1Char(' ') ? entry.left(2) : entry.left(3);
}

QString PostmortemCode(const QString &entry) {
    return entry.size() < 3 ? entry.trimmed() : entry.left(3);
}
