/*
 * Reads a Fabric mod's metadata out of its jar and judges whether the mod accepts a given game
 * version. readFromJar() tries a tolerant JSON parse first and falls back to searching the raw
 * text. rejectsMinecraft() then works on the stored alternatives, matching each constraint with a
 * pattern and passing the match to constraintHolds(), which relies on the numeric order of
 * compareDottedVersions().
 */
#include "mods/FabricModInfo.h"

#include "archive/ZipReader.h"
#include "mods/DottedVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString trimmedText(const QJsonValue &value)
{
    return value.toString().trimmed();
}

// Writes to info only after the text has parsed as an object, so on false pickFromText() starts
// from a blank record.
bool parseJson(const QByteArray &metadata, FabricModInfo &info)
{
    // Mod authors often leave raw line breaks inside strings, which strict JSON forbids.
    QByteArray relaxed = metadata;
    // Blanks may replace these bytes everywhere, because between JSON tokens they are whitespace
    // too.
    for (char &byte : relaxed) {
        if (byte == '\t' || byte == '\n' || byte == '\r')
            byte = ' ';
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(relaxed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;

    const QJsonObject root = document.object();
    info.id = trimmedText(root.value("id"_L1));
    info.version = trimmedText(root.value("version"_L1));
    for (const QJsonValue provided : root.value("provides"_L1).toArray())
        info.provides.append(trimmedText(provided));
    // Just the ids are kept; the version ranges they map to are dropped.
    info.breaks = root.value("breaks"_L1).toObject().keys();
    const QJsonValue minecraft = root.value("depends"_L1).toObject().value("minecraft"_L1);
    if (minecraft.isString()) {
        info.minecraft.append(minecraft.toString());
    } else {
        for (const QJsonValue entry : minecraft.toArray())
            info.minecraft.append(entry.toString());
    }
    // A value that is neither text nor a list sets this flag but leaves the list empty, which is
    // why rejectsMinecraft() tests both.
    info.hasMinecraftDep = !minecraft.isUndefined() && !minecraft.isNull();
    return true;
}

// A pattern without a match captures an empty text, so a missing id makes readFromJar() return
// false. The dependency fields keep their defaults, so a mod read this way is never rejected for
// its game version.
void pickFromText(const QByteArray &metadata, FabricModInfo &info)
{
    static const QRegularExpression idPattern(u"\"id\"\\s*:\\s*\"([^\"]+)\""_s);
    static const QRegularExpression versionPattern(u"\"version\"\\s*:\\s*\"([^\"]+)\""_s);
    const QString text = QString::fromUtf8(metadata);
    info.id = idPattern.match(text).captured(1).trimmed();
    info.version = versionPattern.match(text).captured(1).trimmed();
}

// The exclusive upper bound of "~" and "^": a part plus one, 1 when the part is no 32-bit number.
QString incremented(QStringView part)
{
    return QString::number(qint64(decimalInt32(part).value_or(0)) + 1);
}

bool constraintHolds(const QString &gameVersion, const QRegularExpressionMatch &constraint)
{
    const QString op = constraint.captured(1);
    const QString version = constraint.captured(2);
    const int c = compareDottedVersions(gameVersion, version);
    if (op.isEmpty() || op == "="_L1) {
        // The trailing ".x" lies outside the captured groups, so the match ends later than group 2
        // just when there is one. "1.21.x" captures "1.21" and accepts 1.21 and 1.21.4, but not
        // 1.210, since the prefix is tested with its dot.
        const bool wildcard = constraint.capturedEnd(0) > constraint.capturedEnd(2);
        if (wildcard)
            return gameVersion == version || gameVersion.startsWith(version + u'.');
        return c == 0;
    }
    if (op == ">="_L1)
        return c >= 0;
    if (op == "<="_L1)
        return c <= 0;
    if (op == ">"_L1)
        return c > 0;
    if (op == "<"_L1)
        return c < 0;
    // What is left is "~" or "^", with the version itself as the lower bound. "~1.20.1" stays
    // below 1.21, "^1.20.1" below 2, and "~1", having no second part, also below 2.
    const QList<QStringView> parts = QStringView(version).split(u'.');
    QString upper;
    if (op == "~"_L1 && parts.size() >= 2)
        upper = parts[0].toString() + u'.' + incremented(parts[1]);
    else
        upper = incremented(parts[0]);
    return c >= 0 && compareDottedVersions(gameVersion, upper) < 0;
}

} // namespace

bool FabricModInfo::readFromJar(const QString &jarPath, FabricModInfo &out)
{
    out = FabricModInfo();
    QByteArray metadata;
    if (!readZipEntry(jarPath, u"fabric.mod.json"_s, &metadata))
        return false;
    if (!parseJson(metadata, out))
        pickFromText(metadata, out);
    return !out.id.isEmpty();
}

bool FabricModInfo::readFromJar(const QString &jarPath, FabricModInfo *out)
{
    return readFromJar(jarPath, *out);
}

bool FabricModInfo::rejectsMinecraft(const QString &gameVersion) const
{
    if (!hasMinecraftDep || minecraft.isEmpty())
        return false;
    static const QRegularExpression constraintPattern(
        u"^(>=|<=|>|<|=|~|\\^)?(\\d+(?:\\.\\d+)*)(?:\\.[xX*])?$"_s);
    static const QRegularExpression blanks(u"\\s+"_s);
    // One alternative that holds is enough, while inside an alternative all constraints separated
    // by blanks must hold. With ">=1.20 <1.21" and "1.21.4" as alternatives, 1.21.4 fails the
    // first and passes the second, whereas 1.21.1 fails both and is rejected.
    for (const QString &alternative : minecraft) {
        const QString entry = alternative.trimmed();
        if (entry.isEmpty() || entry == "*"_L1)
            return false;
        bool accepted = true;
        for (const QString &constraint : entry.split(blanks, Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = constraintPattern.match(constraint);
            if (!match.hasMatch())
                return false; // not understood: never reject on it
            if (!constraintHolds(gameVersion, match)) {
                accepted = false;
                break;
            }
        }
        if (accepted)
            return false;
    }
    return true;
}
