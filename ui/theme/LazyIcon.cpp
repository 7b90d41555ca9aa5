/*
 * Makes icon pixmaps on demand and keeps them in two stages. A pixmap request takes the mode's
 * full-size source from made(), lets fitted() settle the size, then looks for a scaled copy in the
 * hash. Painting goes the same way, and size queries start at made() too, so merely asking for a
 * size already calls the factory for that mode.
 */
#include "ui/theme/LazyIcon.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

#include <array>
#include <memory>
#include <utility>

namespace {

class LazyIconEngine final : public QIconEngine
{
public:
    explicit LazyIconEngine(std::shared_ptr<const std::function<QPixmap(QIcon::Mode)>> make)
        : m_make(std::move(make))
    {
    }

    // The copy shares the factory and starts with the pixmaps made so far; what either engine
    // makes later is its own.
    QIconEngine *clone() const override { return new LazyIconEngine(*this); }

    // Answered without calling the factory, so a null check on the icon makes no pixmap.
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return fitted(made(mode).size(), size);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State) override
    {
        return {made(mode).size()};
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QPixmap &source = made(mode);
        // An empty request such as 0 x 0 gets the source unscaled, as does one the source already
        // fits.
        const QSize wanted = fitted(source.size(), size);
        if (wanted == source.size() || wanted.isEmpty())
            return source;
        // Buttons ask for the same size on every paint.
        const std::pair<int, QSize> key(int(mode), wanted);
        auto found = m_scaled.constFind(key);
        if (found == m_scaled.cend()) {
            QPixmap scaled = source.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(scale);
            found = m_scaled.insert(key, scaled);
        }
        return *found;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        // The request is in device pixels: a 20 x 20 rect at ratio 1.5 asks for 30 x 30.
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

private:
    LazyIconEngine(const LazyIconEngine &other) = default;

    // Shrinks but never enlarges: 48 x 24 in 24 x 24 gives 24 x 12, while 18 x 18 in 40 x 40 stays
    // as it is.
    static QSize fitted(QSize actual, const QSize &bounds)
    {
        if (actual.width() > bounds.width() || actual.height() > bounds.height())
            actual.scale(bounds, Qt::KeepAspectRatio);
        return actual;
    }

    const QPixmap &made(QIcon::Mode mode)
    {
        QPixmap &slot = m_made.at(std::size_t(mode));
        // Null marks a slot not made yet, so a factory that returns a null pixmap is called again
        // on the next request.
        if (slot.isNull())
            slot = (*m_make)(mode);
        return slot;
    }

    std::shared_ptr<const std::function<QPixmap(QIcon::Mode)>> m_make;
    std::array<QPixmap, 4> m_made; // by QIcon::Mode: Normal, Disabled, Active, Selected
    QHash<std::pair<int, QSize>, QPixmap> m_scaled;
};

} // namespace

QIcon lazyIcon(std::function<QPixmap(QIcon::Mode)> make)
{
    return QIcon(new LazyIconEngine(
        std::make_shared<const std::function<QPixmap(QIcon::Mode)>>(std::move(make))));
}
