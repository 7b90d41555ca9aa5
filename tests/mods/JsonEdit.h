#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// root with the member at path ("release/epoch", "mods/0/file": object keys and array indexes
// separated by "/") set to value, or removed when value is undefined. Missing objects on the
// way are created.
QJsonObject withJsonValue(const QJsonObject &root, const QString &path, const QJsonValue &value);
