/*
 * Sets the environment first, then the data folder, and loads the settings last, so Settings::load
 * already works on the private folder; consoleLines drops empty lines.
 */
#include "WindowFixture.h"

#include "core/Paths.h"
#include "core/Settings.h"

#include <QTest>
#include <QTextDocument>

WindowFixture::WindowFixture(const QString &servicesBase, bool mock)
{
    environment.set("HALVORAN_SERVICES_BASE", servicesBase.toUtf8());
    if (mock)
        environment.set("HALVORAN_MOCK", "1");
    else
        environment.unset("HALVORAN_MOCK");
    QVERIFY(Paths::setDataDir(environment.dataDir()));
    Settings::load();
}

QStringList consoleLines(const QTextDocument *document)
{
    return document->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}
