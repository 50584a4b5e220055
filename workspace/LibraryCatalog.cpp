#include "workspace/LibraryCatalog.h"

namespace {

const QString ERROR_TEXT = QStringLiteral("Error");

} // namespace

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
