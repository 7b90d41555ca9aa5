#include "app/SkinCapture.h"

#include "ui/widgets/SkinView.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace {

// Each yaw is also the number in its file name.
constexpr int captureYaws[] = {0, 45, 90, 135, 180, 216, 270, 315};

} // namespace

int runSkinCapture(const QString &prefix, const QString &skinPath)
{
    SkinView view; // never shown
    view.resize(300, 420);
    if (!skinPath.isEmpty()) {
        const QImage skin(skinPath);
        if (!skin.isNull())
            view.setSkin(skin, false); // the view keeps its default for an unusable image
    }

    bool allSaved = true;
    for (const int yaw : captureYaws) {
        view.freezeAt(yaw);
        QImage image(qRound(2.0 * view.width()), qRound(2.0 * view.height()),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(0x18, 0x16, 0x28));
        view.render(&image, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        // A failed save still lets the other yaws be written.
        if (!image.save(u"%1-%2.png"_s.arg(prefix, QString::number(yaw))))
            allSaved = false;
    }
    qInfo("SKIN_CAPTURE %s", allSaved ? "OK" : "FAIL");
    return allSaved ? 0 : 6;
}
