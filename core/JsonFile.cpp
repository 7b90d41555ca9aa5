/*
 * Turns a whole file into a JSON object and back; every read failure collapses into the same empty
 * optional, while a write hands its outcome and error text through from the platform layer.
 */
#include "core/JsonFile.h"

#include "core/FileTree.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonObject> readJsonFile(const QString &path)
{
    QFile file(path);
    // The type check comes first because opening a pipe would wait for a writer.
    if (!FileTree::isRegularFile(path) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool writeJsonFile(const QString &path, const QJsonObject &object, Platform::FileAccess access,
                   QString *error)
{
    return Platform::writeFileAtomically(
        path, QJsonDocument(object).toJson(QJsonDocument::Indented), access, error);
}
