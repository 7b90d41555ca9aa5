#pragma once

#include "ui/widgets/BackgroundWork.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

// A picture a widget starts painting on a worker thread as soon as it knows what it will show
// (its size, its device pixel ratio, its state), and takes when it paints. The GUI thread builds
// and lays out the rest of the window meanwhile, so the first paint finds the picture done.
//
// take() hands the picture over only for the key it was started for, waiting for the worker if
// it is still painting (or painting it on the spot if no worker has begun); for any other key
// it gives nothing and the widget paints the plain way. Either way the picture is given out
// once. The paint function runs on another thread: it must own copies of everything it reads
// and must not touch widgets, pixmaps or fonts. GUI thread only.
template <typename Key, typename Picture = QImage>
class PreparedPicture
{
public:
    void start(const Key &key, std::function<Picture()> paint)
    {
        auto result = std::make_shared<std::optional<Picture>>();
        m_key = key;
        m_result = result;
        m_work = std::make_unique<BackgroundWork>(
            [result, paint = std::move(paint)] { *result = paint(); });
    }

    bool isStarted() const { return m_work != nullptr; }

    std::optional<Picture> take(const Key &key)
    {
        if (!m_work)
            return std::nullopt;
        std::optional<Picture> picture;
        if (m_key == key) {
            m_work->finish();
            picture = std::move(*m_result);
        }
        m_work.reset();
        m_result.reset();
        return picture;
    }

private:
    std::optional<Key> m_key;
    std::shared_ptr<std::optional<Picture>> m_result;
    std::unique_ptr<BackgroundWork> m_work;
};
