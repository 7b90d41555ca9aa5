/*
 * Caps the width of a text widget so that it ends before the moon's disc, through a child object
 * of the sky that filters the sky's resize events.
 */
#include "ui/widgets/MoonClearance.h"

#include "ui/widgets/NightSky.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

class MoonClearance : public QObject
{
public:
    MoonClearance(NightSky *sky, QWidget *texts)
        : QObject(sky)
        , m_sky(sky)
        , m_texts(texts)
    {
        sky->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sky && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit()
    {
        if (!m_texts || !m_sky->layout())
            return;
        constexpr int gap = 12;
        const QRectF moon = NightSky::moonDiscBounds(m_sky->size(), m_sky->cornerRadius);
        const int left = m_sky->layout()->contentsMargins().left();
        const int room = int(std::floor(moon.left())) - gap - left;
        // On an 800 by 400 sky with rounded corners and a left margin of 24 the disc starts at
        // 432, which leaves 396. The minimum size hint wins over a smaller room.
        m_texts->setMaximumWidth(std::max(room, m_texts->minimumSizeHint().width()));
    }

    NightSky *m_sky;
    QPointer<QWidget> m_texts;
};

} // namespace

void keepLeftOfMoon(NightSky *sky, QWidget *texts)
{
    new MoonClearance(sky, texts);
}
