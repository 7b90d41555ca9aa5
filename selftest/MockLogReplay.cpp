/*
 * Picks a few printable game lines out of a launch check's log. Each line is trimmed, must carry
 * the game prefix, passes isReplayed(), and is stored without that prefix and with the test
 * player's name swapped.
 */
#include "selftest/MockLogReplay.h"

#include "ui/logic/SmokeLaunch.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString gamePrefix = u"GAME "_s;

bool isReplayed(const QString &line, const QString &payload)
{
    static const QRegularExpression timestamped(u"^GAME \\[\\d\\d:\\d\\d:\\d\\d\\] "_s);
    if (payload.startsWith(u"at "_s) || payload.startsWith(u"Caused by"_s))
        return false;
    if (!timestamped.match(line).hasMatch() && !payload.startsWith(u"com.mojang"_s))
        return false;
    return !line.contains(u"Reloading ResourceManager"_s);
}

} // namespace

QStringList replayedGameLines(QIODevice &log, const QString &playerName, int maxLines)
{
    const QString testPlayer = SmokeLaunch::offlineTestAccount().name;
    QTextStream stream(&log);
    stream.setEncoding(QStringConverter::Utf8);
    QStringList picked;
    QString line;
    // The size test comes first, so no further line is read once enough are picked, and a maxLines
    // of zero or less returns an empty list without touching the log.
    while (picked.size() < maxLines && stream.readLineInto(&line)) {
        line = line.trimmed();
        if (!line.startsWith(gamePrefix))
            continue;
        QString payload = line.mid(gamePrefix.size());
        if (!isReplayed(line, payload))
            continue;
        picked.append(payload.replace(testPlayer, playerName));
    }
    return picked;
}
