#include "app/SkinCapture.h"

#include <QtGlobal>

// The 3D skin view is not part of this build yet, so there is nothing to capture.
int runSkinCapture(const QString &, const QString &)
{
    qInfo("SKIN_CAPTURE %s", "FAIL");
    return 6;
}
