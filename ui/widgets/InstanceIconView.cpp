/*
 * Keeps one rendered icon between paints and drops it when the shared picture cache reports this
 * folder, so the next paint renders it again.
 */
#include "ui/widgets/InstanceIconView.h"

#include "ui/widgets/InstanceIconPictures.h"
#include "ui/widgets/InstanceIcons.h"

#include <QPainter>

InstanceIconView::InstanceIconView(const QString &iconKey, const QString &instanceName,
                                   const QString &instanceFolder, int size, QWidget *parent)
    : QWidget(parent)
    , m_iconKey(iconKey)
    , m_name(instanceName)
    , m_folder(instanceFolder)
{
    setFixedSize(size, size);
    connect(&InstanceIconPictures::shared(), &InstanceIconPictures::pictureReady, this,
            [this](const QString &folder) {
                if (folder != m_folder)
                    return;
                m_pixmap = QPixmap();
                update();
            });
}

InstanceIconView::~InstanceIconView() = default;

void InstanceIconView::paintEvent(QPaintEvent *)
{
    // While the instance's own picture is decoding this gives the plain tile, kept until
    // pictureReady clears it.
    if (m_pixmap.isNull())
        m_pixmap = renderInstanceIcon(m_iconKey, m_name, width(), m_folder, 2);
    QPainter painter(this);
    // The icon is rendered at ratio 2 (size 40 asks for 80 pixels), so screens of other ratios
    // scale it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_pixmap);
}
