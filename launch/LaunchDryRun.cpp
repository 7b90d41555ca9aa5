/*
 * Writes a launch to the log for inspection: text built from the Java path and arguments passes
 * through one masking step, and long classpaths are checked entry by entry and then shortened.
 */
#include "launch/LaunchDryRun.h"

#include "platform/Platform.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

void logDryRun(const QString &javaPath, const QStringList &arguments, const QString &accessToken)
{
    const auto masked = [&accessToken](QString text) {
        // Replacing an empty string would insert the placeholder between all characters, so an
        // empty token is skipped.
        if (!accessToken.isEmpty())
            text.replace(accessToken, u"<token>"_s);
        return text;
    };
    qInfo("DRYRUN java=%s", qPrintable(masked(javaPath)));

    QStringList shown = arguments;
    int missing = 0;
    // Stops one short of the end, so a trailing "-cp" without a value is never read past.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "-cp"_L1 && arguments[i] != "-classpath"_L1)
            continue;
        const QStringList entries = arguments[i + 1].split(Platform::pathListSeparator());
        for (const QString &entry : entries) {
            if (!QFileInfo::exists(entry)) {
                qInfo("DRYRUN missing-cp %s", qPrintable(masked(entry)));
                ++missing;
            }
        }
        qInfo("DRYRUN cp-entries=%d missing=%d", int(entries.size()), missing);
        shown[i + 1] = u"<classpath>"_s;
    }
    for (QString &argument : shown)
        argument = masked(argument);
    qInfo("DRYRUN args %s", qPrintable(shown.join(u' ')));
}
