/*
 * Reads and writes the wallet file inside a game folder. Both writers end in
 * writeGameWalletConfigObject(), so path and format are settled in one place.
 */
#include "services/GameWalletConfig.h"

#include "core/PlayerUuid.h"
#include "services/OwnerOnlyFile.h"
#include "services/StoreApi.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QString canonicalUuid(const Account &account)
{
    // Dashes are stripped from a copy first, so dashed and undashed forms of one uuid give the
    // same key.
    return dashedPlayerUuid(QString(account.uuid).remove(u'-'));
}

QString gameWalletConfigPath(const QString &gameFolder)
{
    return gameFolder + u"/config/halvoran-wallet.json"_s;
}

QJsonObject readGameWalletConfig(const QString &gameFolder)
{
    QFile file(gameWalletConfigPath(gameFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that fails to parse gives a null document, whose object is empty, so callers need no
    // separate error path.
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeGameWalletConfig(const QString &gameFolder, const QString &token, const QString &uuid,
                           QString *error)
{
    const QJsonObject config{
        {"token"_L1, token},
        {"base"_L1, storeApiBase()},
        {"from"_L1, u"launcher"_s},
        {"uuid"_L1, uuid},
    };
    return writeGameWalletConfigObject(gameFolder, config, error);
}

bool writeGameWalletConfigObject(const QString &gameFolder, const QJsonObject &config,
                                 QString *error)
{
    return writeFileAtomic(gameWalletConfigPath(gameFolder),
                           QJsonDocument(config).toJson(QJsonDocument::Compact), error);
}
