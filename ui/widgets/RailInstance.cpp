/*
 * Keeps copies of the instance fields it draws from, and turns two animated values, hover and
 * check, into the look of one rail button. New info or a newly decoded picture only empties the
 * cached pixmap and asks for a repaint; the next paint renders it again. The highlight, the icon
 * and the running dot are then painted in that order, each over the one before.
 */
#include "ui/widgets/RailInstance.h"

#include "core/InstanceRecord.h"
#include "core/Instances.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/InstanceIconPictures.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QPainter>


RailInstance::RailInstance(const Instances::Info &info, QWidget *parent)
    : QAbstractButton(parent)
    , instanceId(info.id)
    , m_mouse(this, {.hoverMs = 160})
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 48);
    setProperty(KeyboardFocusRing::radiusProperty, 14);
    setCheckable(true);
    setupAnimation(check, this, 220, QEasingCurve::OutCubic);
    applyInfo(info);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { animateTo(check, checked ? 1 : 0); });
    connect(&InstanceIconPictures::shared(), &InstanceIconPictures::pictureReady, this,
            [this](const QString &folder) {
                // The shared signal reaches this button for other folders too. The folder is
                // compared when the signal arrives, so after applyInfo() a picture for the
                // previous folder is ignored.
                if (folder != m_folder)
                    return;
                // A null pixmap is what makes icon() render again.
                m_icon = QPixmap();
                update();
            });
}

RailInstance::~RailInstance() = default;

void RailInstance::applyInfo(const Instances::Info &info)
{
    m_iconKey = resolveIconKey(info);
    m_name = info.name;
    m_folder = info.folder;
    m_icon = QPixmap();
    // The main instance counts as supported whatever its loader. For others the match is exact, so
    // an empty loader name dims the icon; the button stays clickable.
    m_unsupported = !(info.isMain || info.loader == QLatin1String("fabric") || info.loader == QLatin1String("vanilla"));

    // The tool tip is rich text: the name and version are escaped; the accessible name is plain.
    QString tip = QStringLiteral("<b>%1</b><br>%2").arg(info.name.toHtmlEscaped(),
                                                       Instances::displayVersion(info).toHtmlEscaped());
    if (info.pending)
        tip += QStringLiteral("<br><span style='color:%1'>%2</span>")
                   .arg(mutedTextColor.name(),
                        QObject::tr("From your old launcher · copied on first Play"));
    setToolTip(tip);
    setAccessibleName(info.name);
    update();
}

const QPixmap &RailInstance::icon()
{
    if (m_icon.isNull())
        m_icon = renderInstanceIcon(m_iconKey, m_name, 36, m_folder, 2);
    return m_icon;
}

void RailInstance::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double h = m_mouse.hover.value;
    const double c = check.value;
    const double w = width();
    const double ht = height();

    // Banded: the rounded highlight is enough spans for Qt to hand it to the thread pool, with
    // every frame of the hover and selection animations.
    if (c > 0.01 || h > 0.01) {
        paintInBands(painter, QRectF(rect()), [&] {
            painter.setPen(Qt::NoPen);
            painter.setBrush(
                mixColor(QColor(255, 255, 255, int(12 * h)), withAlpha(accentColor, 60), c));
            painter.drawRoundedRect(QRectF(1, 1, w - 2, ht - 2), 14, 14);
            if (c > 0.01) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(withAlpha(accentLightColor, int(200 * c)), 1.6));
                painter.drawRoundedRect(QRectF(1.5, 1.5, w - 3, ht - 3), 14, 14);
            }
        });
    }

    // At full hover the icon is 37.8 px wide and sits 1 px higher: left 5.1, top 4.1 in the 48 px
    // button. At rest it is 36 px with 6 px around it.
    const double f = 36 * (1 + 0.05 * h);
    painter.setOpacity(m_unsupported ? 0.45 : 1.0);
    const QPixmap &pixmap = icon();
    painter.drawPixmap(QRectF((w - f) / 2, (ht - f) / 2 - h, f, f), pixmap, QRectF(pixmap.rect()));
    // The running dot keeps its full colour on a dimmed instance.
    painter.setOpacity(1);

    if (running) {
        painter.setPen(QPen(QColor(0x16, 0x17, 0x1a), 2.5));
        painter.setBrush(successColor);
        painter.drawEllipse(QRectF(w - 15, ht - 15, 11, 11));
    }
}

