/*
 * Reads and writes small text files of key=value lines. Readers get the lines from readLines and
 * search them with value, while readCfgValue does both for a single key; writers hand a complete
 * text to writeText.
 */
#include "core/CfgFile.h"

#include "core/FileTree.h"

#include "platform/Platform.h"

#include <QFile>
#include <QObject>

using namespace Qt::StringLiterals;

QString readCfgValue(const QString &path, const QString &key)
{
    return CfgFile::value(CfgFile::readLines(path).value_or(QStringList()), key);
}

namespace CfgFile {

QString value(const QStringList &lines, const QString &key)
{
    // With "=" in the prefix, the key "name" does not match "nameExtra=1", while "name=a=b" gives
    // "a=b".
    const QString prefix = key + u'=';
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(prefix))
            return trimmed.mid(prefix.size()).trimmed();
    }
    return {};
}

std::optional<QStringList> readLines(const QString &path, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<QStringList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!FileTree::isRegularFile(path))
        return fail(QObject::tr("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(file.errorString());
    // Text mode has already dropped the carriage returns. A final line feed leaves an empty last
    // element.
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

QString cleanValue(const QString &value)
{
    QString cleaned = value;
    cleaned.replace(u'\r', u' ').replace(u'\n', u' ');
    return cleaned.trimmed();
}

bool writeText(const QString &path, const QString &text, QString *error)
{
#ifdef Q_OS_WIN
    // Expects bare line feeds: a "\r\n" already in the text would become "\r\r\n".
    const QByteArray bytes = QString(text).replace(u"\n"_s, u"\r\n"_s).toUtf8();
#else
    const QByteArray bytes = text.toUtf8();
#endif
    return Platform::writeFileAtomically(path, bytes, Platform::FileAccess::Default, error);
}

} // namespace CfgFile
