/*
 * Runs one creation request through Instances::create, which answers by its return value and two
 * out-parameters; qFatal aborts on failure, so created.id is read only after success.
 */
#include "OwnInstance.h"

#include "core/InstanceCreation.h"

using namespace Qt::StringLiterals;

QString makeOwnInstance(const QString &name, const QString &loaderVersion)
{
    Instances::NewInstance request;
    request.name = name;
    request.mcVersion = u"1.20.1"_s;
    request.loaderVersion = loaderVersion;
    Instances::Info created;
    QString error;
    if (!Instances::create(request, &created, &error))
        qFatal("cannot create %s: %s", qPrintable(name), qPrintable(error));
    return created.id;
}
