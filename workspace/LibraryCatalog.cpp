/*
 * Turns a catalogue into lists of entry texts and takes the short routine code off the front of an
 * entry. The reading functions first ask Count how many entries a section claims, then fetch that
 * many numbered keys in order. A key that is missing still yields an entry, with the text "Error",
 * so the length of a list follows the count and not the keys found.
 */
#include "workspace/LibraryCatalog.h"

#include "settings/FileLimits.h"

namespace {

const QString ERROR_TEXT = QStringLiteral("Error");

// A count as the catalogue gives it, cut to what a sane catalogue holds; a count that
// was cut is noted.
int Count(const CatalogSource &catalog, const QString &section, const QString &key, int limit) {
    const int claimed = catalog.ReadInteger(section, key, 0);
    if (claimed > limit && claimed > 0)
        FileLimits::Note(QStringLiteral("The library catalogue's section \"") + section +
                         QStringLiteral("\" claims ") + QString::number(claimed) +
                         QStringLiteral(" entries: only the first ") + QString::number(limit) +
                         QStringLiteral(" are shown."));
    // A missing, unreadable or negative count gives 0, so the section simply has no entries.
    return qBound(0, claimed, limit);
}

} // namespace

CatalogIni::CatalogIni(const QString &path) : ini(path, FileLimits::CATALOG_BYTES) {
    if (!ini.Unread().isEmpty())
        FileLimits::Note(QStringLiteral("The library catalogue ") + path +
                         QStringLiteral(" was not read (") + ini.Unread() +
                         QStringLiteral("): its routines are not in the Library menu."));
}

QList<LibraryCategory> ReadSubroutineCatalog(const CatalogSource &catalog) {
    const QString CATEGORIES = QStringLiteral("Categories");
    const QString NUM = QStringLiteral("num");
    QList<LibraryCategory> categories;
    const int N = Count(catalog, CATEGORIES, NUM, FileLimits::CATALOG_CATEGORIES);
    // The places left are shared by all categories: with 10 left, a category claiming 12 gets 10,
    // and a later one claiming any gets none and is noted.
    int room = FileLimits::CATALOG_ROUTINES;
    for (int i = 1; i <= N; ++i) {
        LibraryCategory category;
        // The name is also the section in which the category's own count and entries are looked
        // up.
        category.name =
            catalog.ReadString(CATEGORIES, QLatin1Char('c') + QString::number(i), ERROR_TEXT);
        const int M = Count(catalog, category.name, NUM, room);
        // M is at most room, so room never falls below zero and stays a valid upper bound for
        // Count.
        room -= M;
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
    const int K = Count(catalog, QStringLiteral("Postmortem routines"), QStringLiteral("Num"),
                        FileLimits::CATALOG_ROUTINES);
    for (int j = 0; j < K; ++j)
        entries << catalog.ReadString(QStringLiteral("Postmortem Routines"),
                                      QLatin1Char('f') + QString::number(j), ERROR_TEXT);
    return entries;
}

QString SubroutineCode(const QString &entry) {
    if (entry.size() < 3)
        return entry.trimmed();
    // "A1 Name" gives "A1" and "A12 Name" gives "A12".
    return entry.at(2) == QLatin1Char(' ') ? entry.left(2) : entry.left(3);
}

QString PostmortemCode(const QString &entry) {
    // "A1 Name" gives "A1 " with its blank, which stays in the file name built from the code.
    return entry.size() < 3 ? entry.trimmed() : entry.left(3);
}
