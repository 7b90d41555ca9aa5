#include "ui/logic/GameConsoleLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

bool writeTextFile(const QString &path, const QByteArray &content)
{
    // A save file writes to a link's target; the link itself is what gets replaced here.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    QSaveFile file(path);
    // Text mode: each line end becomes the platform's own.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // A full disk shows at the flush, which commit() would not report.
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool writeGameConsoleLogs(const QString &logsDir, int runNumber, const QStringList &lines,
                          const QStringList &secrets, QString *error)
{
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    if (lines.isEmpty())
        text = u"\n"_s;
    for (const QString &secret : secrets) {
        if (!secret.isEmpty())
            text.replace(secret, u"<redacted>"_s);
    }

    const QFileInfo folder(logsDir);
    if (folder.isSymLink() || !QDir().mkpath(logsDir)) {
        if (error)
            *error = u"Couldn't use the logs folder %1"_s.arg(QDir::toNativeSeparators(logsDir));
        return false;
    }
    const QByteArray content = text.toUtf8();
    QStringList failed;
    for (const QString &name :
         {u"game-console.log"_s, u"game-console-%1.log"_s.arg(runNumber)}) {
        const QString path = logsDir + u'/' + name;
        if (!writeTextFile(path, content))
            failed.append(QDir::toNativeSeparators(path));
    }
    if (!failed.isEmpty() && error)
        *error = u"Couldn't write %1"_s.arg(failed.join(u", "_s));
    return failed.isEmpty();
}
