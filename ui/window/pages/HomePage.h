#pragma once

#include "core/InstanceRecord.h"
#include "ui/window/pages/HomeSideColumn.h"

#include <QImage>
#include <QWidget>

#include <functional>

class BackgroundInstanceList;
class PlayButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SkinView;

// The home page: the hero with the selected instance's Play button and the player's skin, the
// grid of recent instances, the news card, and the side column beside them.
//
// Reaches the window only through its Host and the side column's. GUI thread.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    struct Host {
        std::function<void()> play;
        std::function<void()> showInstanceSwitcher;
        std::function<void(const QString &page)> showPage;
        // A tile of the grid was clicked.
        std::function<void(const QString &id)> openInstance;
        // The instance the grid marks as the current one.
        std::function<QString()> currentId;
    };

    HomePage(Host host, HomeSideColumn::Host side, const QImage &newsImage,
             QWidget *parent = nullptr);
    ~HomePage() override;

    // The hero's tag and the Play button's tool tip name the selected instance.
    void showSelected(const Instances::Info &current);
    // Lists the instances in the background; the grid keeps what it shows until they are in.
    void refreshInstances();
    // Fills the grid from a listing the caller has just read.
    void showInstances(const QList<Instances::Info> &listed);

    PlayButton *playButton() const { return m_playButton; }
    SkinView *skinView() const { return m_skinView; }
    HomeSideColumn *sideColumn() const { return m_sideColumn; }

private:
    QWidget *buildHero(QWidget *parent);
    QWidget *buildNewsCard(QWidget *parent, const QImage &image);

    Host m_host;
    HomeSideColumn *m_sideColumn = nullptr;
    QLabel *m_heroTag = nullptr;
    QPushButton *m_viewLibrary = nullptr;
    PlayButton *m_playButton = nullptr;
    SkinView *m_skinView = nullptr;
    QVBoxLayout *m_gridLayout = nullptr;
    BackgroundInstanceList *m_listing = nullptr;
};
