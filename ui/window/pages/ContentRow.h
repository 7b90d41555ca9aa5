#pragma once

#include "content/ContentEntry.h"
#include "ui/widgets/HoverRow.h"

#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QString>

#include <functional>

// One file of the content tab's list: its icon (Modrinth's picture when known, else the kind's
// tile), title and version, Update when Modrinth has a newer version, the switch that enables
// or disables it, and Remove. A disabled file is dimmed; while the game runs, or while the
// instance is still in the previous launcher's folder, nothing can be changed. The row only
// shows and asks: its actions are the tab's. GUI thread.
class ContentRow : public HoverRow
{
public:
    // What a row shows.
    struct Look {
        ContentEntry entry;
        QJsonObject meta;   // Modrinth's facts about the file; empty when unknown
        QJsonObject update; // the newer version; empty when none
        QString title;
        bool pending = false; // the instance is still in the previous launcher's folder
        bool running = false; // its game runs or is starting
        QString gameDir;
    };

    // What the row's buttons ask of the tab.
    struct Actions {
        std::function<void(const QString &url, std::function<void(const QImage &)> done)> loadImage;
        std::function<void(const QString &path, const QJsonObject &version)> update;
        std::function<void(const QString &path, bool on)> setEnabled;
        std::function<void(const QString &path, const QString &gameDir)> remove;
    };

    static constexpr int height = 60;

    // placeholder: the kind's tile, already dimmed for a disabled file.
    ContentRow(const Look &look, const QPixmap &placeholder, const Actions &actions,
               QWidget *parent = nullptr);

    // A disabled file's picture at half opacity (a label's pixmap takes none from a style sheet).
    static QPixmap halfFaded(const QPixmap &picture, bool fade);
};
