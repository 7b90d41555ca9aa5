/*
 * Turns raw project data into short card texts. Counts are scaled by size, dates are parsed and
 * then compared as UTC days, and categories are filtered before they become chips. The functions
 * share only fixed tables and keep no state.
 */
#include "ui/logic/ResultCardTexts.h"

#include <QCoreApplication>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxChips = 4;

QString text(const char *source)
{
    return QCoreApplication::translate("QObject", source);
}

// Every result is filtered by loader and platform already, so these say nothing about it.
const QSet<QString> &loaderAndPlatformNames()
{
    static const QSet<QString> names{
        u"fabric"_s,   u"forge"_s,    u"neoforge"_s,   u"quilt"_s,     u"bukkit"_s,
        u"paper"_s,    u"spigot"_s,   u"purpur"_s,     u"folia"_s,     u"velocity"_s,
        u"bungeecord"_s, u"waterfall"_s, u"sponge"_s,  u"datapack"_s,  u"iris"_s,
        u"optifine"_s, u"minecraft"_s, u"vanilla"_s,   u"canvas"_s,
    };
    return names;
}

// Rounding comes after the choice of decimals, so 1234 gives "1.2k", 9999 gives "10.0k" and 999999
// gives "1000k".
QString scaled(qint64 count, double unit, qint64 oneDecimalBelow, QChar suffix)
{
    return QString::number(double(count) / unit, 'f', count < oneDecimalBelow ? 1 : 0) + suffix;
}

QDateTime parseModrinthDate(const QString &isoText)
{
    QDateTime parsed = QDateTime::fromString(isoText, Qt::ISODateWithMs);
    // Second try for text the first parse rejects: the first 19 characters, up to the seconds, are
    // kept and read as UTC, which drops any fraction or offset.
    if (!parsed.isValid())
        parsed = QDateTime::fromString(
            (isoText.size() >= 20 ? isoText.left(19) : isoText) + u'Z', Qt::ISODate);
    return parsed;
}

} // namespace

QString formatCompactCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    if (count < 1000000)
        return scaled(count, 1000.0, 10000, u'k');
    return scaled(count, 1000000.0, 10000000, u'M');
}

QString formatRelativeDays(const QString &isoText, const QDateTime &now)
{
    const QDateTime when = parseModrinthDate(isoText);
    if (!when.isValid())
        return {};
    // daysTo compares dates, not hours: 23:59 to 00:01 is one day. Both sides are in UTC so that
    // they share the same midnights.
    const qint64 days = when.toUTC().daysTo(now.toUTC());
    if (days <= 0)
        return text("today");
    if (days == 1)
        return text("yesterday");
    if (days <= 30)
        return text("%1 days ago").arg(days);
    if (days < 60)
        return text("1 month ago");
    // 60 days gives 2 months and 364 days gives 12.
    if (days < 365)
        return text("%1 months ago").arg(days / 30);
    if (days < 730)
        return text("1 year ago");
    return text("%1 years ago").arg(days / 365);
}

QStringList categoryChips(const QJsonArray &categories)
{
    QStringList chips;
    for (const QJsonValue &value : categories) {
        // Counts kept chips, so skipped names do not use up a place.
        if (chips.size() == maxChips)
            break;
        const QString category = value.toString();
        if (category.isEmpty() || loaderAndPlatformNames().contains(category))
            continue;
        QString chip = category;
        chip.replace(u'-', u' ');
        chip[0] = chip.at(0).toUpper();
        chips.append(chip);
    }
    return chips;
}
