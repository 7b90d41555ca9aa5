/*
 * Rebuilds a JSON tree with one value changed: every container on the path is copied, edited and
 * put back into its parent's copy, so the caller's tree stays as it was.
 */
#include "JsonEdit.h"

#include <QJsonArray>
#include <QStringList>

namespace {

QJsonValue edited(const QJsonValue &node, QStringList path, const QJsonValue &value)
{
    const QString step = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // A step that is not a number reads as 0. An index must already exist, since arrays,
        // unlike objects, are not grown here.
        const int index = step.toInt();
        if (path.isEmpty() && value.isUndefined())
            array.removeAt(index);
        else
            array.replace(index, path.isEmpty() ? value : edited(array.at(index), path, value));
        return array;
    }
    QJsonObject object = node.toObject();
    if (path.isEmpty() && value.isUndefined())
        object.remove(step);
    else
        object.insert(step, path.isEmpty() ? value : edited(object.value(step), path, value));
    return object;
}

} // namespace

QJsonObject withJsonValue(const QJsonObject &root, const QString &path, const QJsonValue &value)
{
    return edited(root, path.split(u'/'), value).toObject();
}
