#include "ui/logic/BrowseSearch.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class BrowseSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void tabsNameModrinthsTypes();
    void facets_data();
    void facets();
    void countLine_data();
    void countLine();
};

// A tab that asks for the wrong type lists the wrong kind of project.
void BrowseSearchTest::tabsNameModrinthsTypes()
{
    QCOMPARE(browseProjectTypes(),
             QStringList({u"modpack"_s, u"mod"_s, u"resourcepack"_s, u"datapack"_s, u"shader"_s}));
    QCOMPARE(browseProjectType(1), u"mod"_s);
    QCOMPARE(browseProjectType(5), QString());
    QCOMPARE(browseProjectType(-1), QString());
}

// Wrong facets show projects that don't run on the target: other loaders or game versions.
void BrowseSearchTest::facets_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("facets");
    QTest::newRow("mods") << u"mod"_s << u"1.21.1"_s
                          << uR"([["project_type:mod"],["categories:fabric"],["versions:1.21.1"]])"_s;
    QTest::newRow("resource packs have no loader")
        << u"resourcepack"_s << u"1.21.1"_s
        << uR"([["project_type:resourcepack"],["versions:1.21.1"]])"_s;
    QTest::newRow("data packs") << u"datapack"_s << u"1.20.1"_s
                                << uR"([["project_type:datapack"],["versions:1.20.1"]])"_s;
    QTest::newRow("shaders") << u"shader"_s << u"1.21.1"_s
                             << uR"([["project_type:shader"],["versions:1.21.1"]])"_s;
    QTest::newRow("modpacks make their own instance")
        << u"modpack"_s << u"1.21.1"_s << uR"([["project_type:modpack"],["categories:fabric"]])"_s;
    QTest::newRow("unknown game version") << u"mod"_s << QString()
                                          << uR"([["project_type:mod"],["categories:fabric"]])"_s;
    QTest::newRow("no type") << QString() << u"1.21.1"_s
                             << uR"([["project_type:"],["versions:1.21.1"]])"_s;
}

void BrowseSearchTest::facets()
{
    QFETCH(QString, type);
    QFETCH(QString, version);
    QFETCH(QString, facets);
    QCOMPARE(browseFacets(type, version), facets);
}

// The total must be readable at a glance even in the C locale, which leaves separators out, and
// reads as English does for one.
void BrowseSearchTest::countLine_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("line");
    QTest::newRow("mods") << u"mod"_s << qint64(12345) << u"1.21.1"_s
                          << u"12,345 results for Minecraft 1.21.1 on Modrinth"_s;
    QTest::newRow("empty version") << u"shader"_s << qint64(7) << QString()
                                   << u"7 results for Minecraft  on Modrinth"_s;
    QTest::newRow("modpacks") << u"modpack"_s << qint64(1234567) << u"1.21.1"_s
                              << u"1,234,567 Fabric modpacks on Modrinth"_s;
    QTest::newRow("one result") << u"mod"_s << qint64(1) << u"1.21.4"_s
                                << u"1 result for Minecraft 1.21.4 on Modrinth"_s;
    QTest::newRow("no results") << u"mod"_s << qint64(0) << u"1.21.4"_s
                                << u"0 results for Minecraft 1.21.4 on Modrinth"_s;
    QTest::newRow("one modpack") << u"modpack"_s << qint64(1) << u"1.21.1"_s
                                 << u"1 Fabric modpack on Modrinth"_s;
}

void BrowseSearchTest::countLine()
{
    QFETCH(QString, type);
    QFETCH(qint64, total);
    QFETCH(QString, version);
    QFETCH(QString, line);
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    QCOMPARE(browseCountLine(type, total, version), line);
    QLocale::setDefault(before);
}

QTEST_GUILESS_MAIN(BrowseSearchTest)
#include "tst_browsesearch.moc"
